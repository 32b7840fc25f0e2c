/*
 * Fills a card with one daily condition, or hides it when there is none; On attaches the view and
 * its widgets on first use, so Fill can be called repeatedly on the same card.
 */
#include "game/progression/tasks/screens/PauseTaskView.h"

#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/progression/tasks/TaskTexts.h"
#include "game/progression/tasks/screens/TaskWidgets.h"

namespace vexel {

using engine::ui::Tools;

PauseTaskView& PauseTaskView::On(engine::SceneObject& card) {
  if (auto* v = card.GetComponent<PauseTaskView>()) return *v;
  auto& v = card.AddComponent<PauseTaskView>();
  v._descriptionLabel = &Tools::AddWidget<engine::ui::Label>(card, "description", 4);
  v._progressLabel = &Tools::AddWidget<engine::ui::Label>(card, "progress", 4);
  v._progressSprite = &Tools::AddWidget<engine::ui::Sprite>(card, "progressSprite", 3);
  return v;
}

void PauseTaskView::Fill(const data::SubTaskDesc* task, int progress) {
  if (task == nullptr) {
    _task.reset();
    gameObject().SetActive(false);
    return;
  }
  _task = *task;
  _taskProgress = progress;
  gameObject().SetActive(true);
  taskui::SetText(_descriptionLabel, TaskDialogBase::ConditionText(*task, false));
  // A negative progress is shown as a met condition: with target 5, -1 becomes 5, while
  // _taskProgress keeps the -1.
  const int p = progress < 0 ? task->target : progress;
  // Text and bar share this fraction: 3 of 5 shows "3/5", and from 1 on the completed text
  // replaces the count.
  const float part = taskui::Fraction(static_cast<float>(p), static_cast<float>(task->target));
  taskui::SetText(_progressLabel, part < 1 ? std::to_string(p) + "/" + std::to_string(task->target)
                                           : Localize::T("ui_taskcardcomplete"));
  if (_progressSprite) _progressSprite->set_fillAmount(part);
}

}  // namespace vexel
