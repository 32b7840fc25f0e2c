// libFuzzer target for what the battle tasks read from the back end: the first
// byte picks the progress answer of 301 (JSON), a task's parameters (the ";"
// text) as the kinds and the texts read them, or a reported progress as the
// back end checks it against a stored one (the two texts split at the first
// "|").
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/data/TaskBox.h"
#include "game/progression/tasks/TaskBase.h"
#include "game/progression/tasks/TaskTexts.h"
#include "servers/backend/TaskStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  using vexel::data::TaskBox;
  switch (data[0] % 3) {
    case 0: {
      auto task = std::make_shared<vexel::data::TaskDesc>();
      task->progress = TaskBox::parseTaskParams("1;2;3");
      vexel::TaskBase::OnProgressAnswer(task, std::string(text));
      (void)TaskBox::EncodeProgress(task->progress);
      break;
    }
    case 1: {
      vexel::data::TaskDesc task;
      task.config = TaskBox::parseTaskParams(text);
      for (size_t i = 0; i < task.config.size(); ++i) {
        (void)vexel::TaskBase::IntAt(task.config, i);
        (void)vexel::TaskBase::GroupParam(task.config[i]);
        if (const auto* entry = std::get_if<std::string>(&task.config[i]))
          if (const auto sub = vexel::data::SubTaskDesc::Parse(*entry)) {
            (void)vexel::TaskDialogBase::ConditionText(*sub, true);
            (void)vexel::TaskDialogBase::ConditionText(*sub, false);
            (void)vexel::TaskDialogBase::Daily3ConditionText(*sub);
          }
      }
      for (int type = 0; type <= 13; ++type) {
        task.type = static_cast<vexel::data::TaskType>(type);
        (void)vexel::TaskDialog::GetTaskDesc(task);
      }
      break;
    }
    default: {
      const size_t bar = text.find('|');
      const std::string_view stored = bar == std::string_view::npos ? std::string_view() : text.substr(0, bar);
      const std::string_view reported = bar == std::string_view::npos ? text : text.substr(bar + 1);
      (void)servers::backend::AcceptedProgress(stored, reported, 100);
      break;
    }
  }
  return 0;
}
