/*
 * Shows the daily task as condition rows with a summary row at the end, and claims the conditions
 * one by one. Awake finds the rows and the task once; Refresh fills the rows from the TaskDayli3
 * object and the task's score, in which bit i marks condition i as claimed. A press goes to Claim,
 * which sends the score with that bit added, and onScore books the answer. Disabling the box saves
 * the daily object.
 */
#include "game/progression/tasks/screens/DailyTaskBox.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/progression/tasks/TaskBase.h"
#include "game/progression/tasks/TaskSubTasks.h"
#include "game/progression/tasks/TaskTexts.h"
#include "game/progression/tasks/screens/TaskClaim.h"
#include "game/progression/tasks/screens/TaskWidgets.h"
#include "game/progression/tasks/screens/UISubTaskItem.h"
#include "game/ui/frame/HotMarker.h"

namespace vexel {

using engine::ui::Tools;

namespace {

std::string PrizeAt(data::TaskDesc& t, size_t k) {
  const std::vector<FastInventarCnt>& table = t.bonusFic();
  return k < table.size() ? std::to_string(table[k].cnt) : std::string();
}

}  // namespace

DailyTaskBox& DailyTaskBox::Build(engine::SceneObject& parent) {
  engine::SceneObject& o = Tools::AddChild(parent, "daily");
  // The rows come before the box because Awake collects them, and the summary comes last because
  // Refresh and Claim treat the final item as the summary. The box does not exist yet here, so the
  // callback looks it up when a row is pressed.
  for (int i = 0; i <= kConditions; ++i)
    UISubTaskItem::Build<UISubTaskItem>(o, i < kConditions ? "row" + std::to_string(i) : std::string("summary"),
                                        [&o](UISubTaskItem& row) {
                                          if (auto* box = o.GetComponent<DailyTaskBox>()) box->Claim(row);
                                        });
  auto& box = o.AddComponent<DailyTaskBox>();
  box.timerLabel = &Tools::AddWidget<engine::ui::Label>(o, "timerLabel", 4);
  return box;
}

void DailyTaskBox::Awake() {
  for (UISubTaskItem* row : gameObject().GetComponentsInChildren<UISubTaskItem>(true)) items.emplace_back(row);
  if (const ObjectsHolderScript* oh = Vexel::OH.get())
    for (const auto& t : oh->tasks)
      if (t && t->grp_id == data::TaskDesc::DAILY) {
        taskDesc = t;
        break;
      }
  if (!taskDesc) gameObject().SetActive(false);
}

void DailyTaskBox::OnEnable() {
  HotMarker::ToggleMark("daily", false);
  Refresh();
}

void DailyTaskBox::Refresh() {
  if (!taskDesc || items.size() < 2) return;
  auto* daily = dynamic_cast<TaskDayli3*>(TaskBase::Get(taskDesc));
  if (daily == nullptr) return;
  const size_t entries = taskDesc->bonusFic().size();
  int claimedRows = 0;
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    if (!items[i] || i >= daily->subtask.size()) continue;
    const data::SubTaskDesc& sub = daily->subtask[i];
    // With a score of 5, binary 101, rows 0 and 2 are claimed and the summary shows 2/3.
    const bool claimed = (taskDesc->score & (1 << i)) != 0;
    claimedRows += claimed ? 1 : 0;
    items[i]->Show(TaskDialogBase::ConditionText(sub, false), sub, taskui::IntAt(taskDesc->progress, i),
                   PrizeAt(*taskDesc, PrizeIndex(i, entries)), claimed);
  }
  UISubTaskItem& summary = *items.back();
  taskui::SetText(summary.ProgressTask, std::to_string(claimedRows) + "/3");
  taskui::SetText(summary.PriseTask, entries > 0 ? PrizeAt(*taskDesc, entries - 1) : std::string());
  taskui::SetFill(summary.progressSprite, static_cast<float>(claimedRows), 3.0f);
  taskui::Show(summary.complete, claimedRows > 2);
  taskui::Show(summary.progress, claimedRows <= 2);
  taskui::ShowWidget(summary.btn, false);
}

int DailyTaskBox::SecondsToMidnight(std::int64_t serverLocalNow) {
  const std::int64_t day = 86400;
  // Rounds down for negative times too, where plain division would round towards zero: -1 belongs
  // to day -1 and has 1 second left. Midnight itself gives a full 86400, so the result runs from 1
  // to 86400.
  const std::int64_t today = serverLocalNow >= 0 ? serverLocalNow / day : (serverLocalNow - day + 1) / day;
  return static_cast<int>((today + 1) * day - serverLocalNow);
}

void DailyTaskBox::Update() {
  const int remaining = SecondsToMidnight(data::TaskBox::ServerLocalNow());
  // Frames within the same second stop here. 3725 seconds left are shown as 1 hour, 2 minutes and
  // 5 seconds.
  if (remaining % 60 == _sec) return;
  _sec = remaining % 60;
  taskui::SetText(timerLabel, Localize::T("ui_dailytaskTimer") +
                                  Localize::Format("ui_timer", remaining / 3600, remaining / 60 % 60, remaining % 60));
}

void DailyTaskBox::Claim(UISubTaskItem& pressed) {
  if (!taskDesc) return;
  // The row's place among the items is the condition's index. The summary lies outside the loop,
  // so a press on it falls through to the warning.
  for (size_t i = 0; i + 1 < items.size() && i < static_cast<size_t>(kConditions); ++i) {
    if (items[i].get() != &pressed) continue;
    const std::optional<data::SubTaskDesc> sub = data::SubTaskDesc::Parse(taskui::TextAt(taskDesc->config, i));
    const int p = taskui::IntAt(taskDesc->progress, i);
    if (!sub || p < sub->target) {
      engine::Log::Info(engine::Format("Task target not achieved cur {0}, target {1}", p, sub ? sub->target : 0));
      return;
    }
    // The whole mask is sent: with a score of 1, claiming row 1 sends 3, which keeps the earlier
    // claim.
    TaskClaim::SendFor(*this, ToInt(ServerRequestCode::Task), taskDesc, taskDesc->score | (1 << i),
                       &DailyTaskBox::onScore, &DailyTaskBox::Refresh);
    return;
  }
  // A press that matched no row claims nothing.
  engine::Log::Warning("DailyTaskBox: a claim that matches no condition row is not sent");
}

void DailyTaskBox::onScore(const std::string& answer) {
  const std::optional<ClaimAnswer> a = ClaimAnswer::Parse(answer);
  // Runs before the checks, so the rows are redrawn even when the answer cannot be read.
  Refresh();
  if (!a || !taskDesc) return;
  if (a->money) TaskClaim::AddMoney(*a->money);
  if (!a->giftText.empty())
    for (const FastInventarCnt& g : FastInventar::ParseMultiple(a->giftText, true)) TaskClaim::Grant(g.fi, g.cnt);
  TaskClaim::Broadcast("InvalidateTasks");
  TaskClaim::Broadcast("ItemsCubesUpdate");
  int claimed = 0;
  // The limit of 31 keeps the shifted bit within the positive range of a 32-bit int.
  for (size_t i = 0; i < taskDesc->config.size() && i < 31; ++i)
    if (!taskui::TextAt(taskDesc->config, i).empty() && (taskDesc->score & (1 << i)) != 0) ++claimed;
  TaskClaim::SubmitAnalytics("tasks_complete", engine::Format("{0}/3_daily_complete", claimed));
}

void DailyTaskBox::OnDisable() {
  // The cast gives null for a missing or different task object, and then nothing is saved.
  if (auto* daily = dynamic_cast<TaskDayli3*>(TaskBase::Get(taskDesc))) daily->Save();
}

}  // namespace vexel
