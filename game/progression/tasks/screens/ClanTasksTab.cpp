/*
 * Lists the clan's tasks, one row per task, and lets a row claim its reward. Invalidate destroys
 * the rows and builds them anew from the profile's clan group, both on enabling and when a
 * requested list arrives. In between, Update rewrites just the timers, once a second. A claim goes
 * out from the row through TaskClaim, and the answer comes back to the row's onScore, which passes
 * it to TaskCard.
 */
#include "game/progression/tasks/screens/ClanTasksTab.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Tools.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/progression/battlepass/DialogShell.h"
#include "game/progression/tasks/TaskTexts.h"
#include "game/progression/tasks/screens/TaskCard.h"
#include "game/progression/tasks/screens/TaskClaim.h"
#include "game/progression/tasks/screens/TaskWidgets.h"
#include "game/ui/shop/pages/BigOfferShop.h"

namespace vexel {

using engine::ui::Tools;

namespace {

ClanTaskItem& MakeRow(engine::SceneObject& parent, const std::string& name) {
  engine::SceneObject& o = Tools::AddChild(parent, name);
  Tools::AddWidget<engine::ui::Widget>(o, "background", 1).SetDimensions(600, ClanTasksTab::kRowHeight);
  auto& row = o.AddComponent<ClanTaskItem>();
  row.IcoSprite = &Tools::AddWidget<engine::ui::Sprite>(o, "IcoSprite", 3);
  // Pointers to the row's members let one loop create these labels and store each in its own
  // field.
  for (auto [label, n] : {std::pair{&row.timerLabel, "timerLabel"}, {&row.textLabel, "textLabel"},
                          {&row.rewardLabel, "rewardLabel"}, {&row.completeLabel, "completeLabel"},
                          {&row.participateTaskLabel, "participateTaskLabel"}})
    *label = &Tools::AddWidget<engine::ui::Label>(o, n, 4);
  row.progress = &Tools::AddChild(o, "progress");
  row.progressLabel = &Tools::AddWidget<engine::ui::Label>(*row.progress, "progressLabel", 4);
  row.filledSpriteProgress = &Tools::AddWidget<engine::ui::Sprite>(*row.progress, "filledSpriteProgress", 3);
  row.rewardIcoTx = &Tools::AddWidget<engine::ui::TextureWidget>(o, "rewardIcoTx", 3);
  auto& button = MakeProgressionButton(o, "getRewardButton");
  button.onClick.Add(engine::ui::Callback(&row, "onGetRewardButton", [&row] { row.onGetRewardButton(); }));
  row.getRewardButton = &button;
  return row;
}

}  // namespace

// ---- row

void ClanTaskItem::Refresh() {
  // OnEnable calls this too, and MakeRow adds the component before Invalidate assigns the task, so
  // there may be none yet.
  if (!taskDesc) return;
  const data::TaskDesc& t = *taskDesc;
  // A reached task that is not completed yet shows one of two things: with myprogress 0 the
  // participate label, with myprogress 1 or more the claim button.
  const bool ready = t.isFinished() && !t.isCompleted();
  taskui::ShowWidget(participateTaskLabel, ready && t.myprogress < 1);
  taskui::ShowWidget(getRewardButton, ready && t.myprogress > 0);
  taskui::ShowWidget(completeLabel, t.score > 0);
  taskui::Show(progress, t.score < 1);
  if (IcoSprite) IcoSprite->set_spriteName(t.ico);
}

void ClanTaskItem::Start() {
  Refresh();
  if (!taskDesc || taskDesc->bonusFic().empty()) return;
  const FastInventarCnt& r = taskDesc->bonusFic()[0];
  // The count goes into the texture choice divided by 500 in whole numbers: 499 gives 0, 1200
  // gives 2.
  if (rewardIcoTx) rewardIcoTx->set_mainTexture(Vexel::RM->getTextureByFI(static_cast<int>(r.fi.Type), r.fi.Num, r.cnt / 500));
  taskui::SetText(rewardLabel, (r.fi.Type == InventarType::money ? "" : "x") + std::to_string(r.cnt));
}

void ClanTaskItem::onGetRewardButton() {
  if (!taskDesc || !TaskClaim::Claimable(*taskDesc)) return;
  TaskClaim::SendFor(*this, ToInt(ServerRequestCode::Score), taskDesc, TaskClaim::kStoryScore, &ClanTaskItem::onScore,
                     &ClanTaskItem::Refresh);
  Refresh();
}

void ClanTaskItem::onScore(const std::string& answer) {
  Refresh();
  if (taskDesc) TaskCard::ApplyAnswer(*this, answer, taskDesc->id);
}

// ---- page

ClanTasksTab& ClanTasksTab::Build(engine::SceneObject& parent) {
  engine::SceneObject& o = Tools::AddChild(parent, "clantasks");
  auto& tab = o.AddComponent<ClanTasksTab>();
  tab.container = &Tools::AddChild(o, "container");
  return tab;
}

void ClanTasksTab::OnEnable() {
  if (data::TaskBox::FindStory(data::TaskDesc::CLAN_TASK).story.empty()) {
    if (ServerScript* ss = Vexel::SS.get()) {
      // The reference is tested when the answer arrives, so one that comes after the tab has been
      // destroyed is dropped.
      engine::Ref<ClanTasksTab> self(this);
      ss->Request(ToInt(ServerRequestCode::ClanTaskReload), {},
                  ServerCallback([self](const std::string& answer) {
                    if (self) self->onClanTask(answer);
                  }),
                  false);
    }
  }
  // Draws what the profile holds now; a valid answer to the request draws again.
  Invalidate();
}

void ClanTasksTab::onClanTask(const std::string& answer) {
  const std::optional<nlohmann::json> list = engine::ParseJson(answer);
  if (!list || !list->is_array()) {
    engine::Log::Error("ClanTasksTab: the clan's task list is no JSON array");
    return;
  }
  // The list must be in the task box before Invalidate runs, which reads the group back from
  // there.
  data::TaskBox::append(*list);
  data::TaskBox::ActivateTasks();  // the clan's tasks count from the next match on
  Invalidate();
}

// expire is in seconds since the clock's epoch: an expire of 1000 at time 940 leaves 60 seconds.
// Past the expiry the difference is negative and goes to FormatExpire as it is.
std::string ClanTasksTab::TimerText(const data::TaskDesc& task) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  return BigOfferShop::FormatExpire(std::chrono::seconds(task.expire) - now);
}

void ClanTasksTab::Invalidate() {
  for (const auto& row : rows)
    if (row) engine::Object::Destroy(&row->gameObject());
  // Emptied before the container test, so that no references to destroyed rows stay behind.
  rows.clear();
  if (!container) return;
  const float pitch = static_cast<float>(kRowHeight + 5);
  const data::TaskStoryDesc group = data::TaskBox::FindStory(data::TaskDesc::CLAN_TASK);
  for (size_t i = 0; i < group.story.size(); ++i) {
    const auto& t = group.story[i];
    if (!t) continue;
    ClanTaskItem& row = MakeRow(*container, "clantask" + std::to_string(t->id));
    // The place follows the index in the story: with a pitch of 105 the third entry is at -210,
    // and an empty entry leaves a gap.
    row.transform().set_localPosition(engine::Vector3(0, -static_cast<float>(i) * pitch, 0));
    row.taskDesc = t;
    taskui::SetText(row.textLabel, TaskDialog::GetTaskDesc(*t));
    const float done = taskui::FloatAt(t->progress, 0), target = taskui::FloatAt(t->config, 0);
    taskui::SetText(row.progressLabel, engine::Format("{0}/{1}", done, target));
    taskui::SetFill(row.filledSpriteProgress, done, target);
    taskui::SetText(row.timerLabel, TimerText(*t));
    row.Refresh();
    rows.emplace_back(&row);
  }
}

void ClanTasksTab::Update() {
  // _sec starts at -1, so the first call writes the timers; later frames within the same second
  // stop here.
  const int second = static_cast<int>(std::floor(engine::Time::time()));
  if (second == _sec) return;
  _sec = second;
  for (const auto& row : rows)
    if (row && row->taskDesc) taskui::SetText(row->timerLabel, TimerText(*row->taskDesc));
}

}  // namespace vexel
