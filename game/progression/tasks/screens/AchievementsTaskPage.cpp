/*
 * Shows the achievements in items of three stages and handles the claim of a stage. On enabling,
 * Groups cuts the profile's task list into threes and sorts them; Rebuild creates the items on the
 * first pass and later only refills them. A pressed slot sends its claim through TaskClaim and
 * hands the answer to the page, which books the rewards, redraws and reports. The order is worked
 * out in OnEnable alone, so a claim does not move the items until the page is enabled again.
 */
#include "game/progression/tasks/screens/AchievementsTaskPage.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/progression/battlepass/DialogShell.h"
#include "game/progression/tasks/TaskTexts.h"
#include "game/progression/tasks/screens/TaskClaim.h"
#include "game/progression/tasks/screens/TaskMenuConfig.h"
#include "game/progression/tasks/screens/TaskWidgets.h"
#include "game/progression/tasks/screens/TasksMenu.h"
#include "game/ui/frame/HotMarker.h"

namespace vexel {

using engine::ui::Tools;
using taskui::IntAt;

namespace {

// The text to find must not be empty, since an empty one is found at every position and the loop
// would never end. The search goes on behind the inserted text, so a replacement is not scanned
// again: four underscores, with three replaced by one, end as two.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

}  // namespace

// ---- slot

void AchievementsItemSlot::Start() {
  for (engine::Transform* t = transform().parent(); t != nullptr && !_taskPage; t = t->parent())
    _taskPage = t->gameObject().GetComponent<AchievementsTaskPage>();
}

void AchievementsItemSlot::onBtn() {
  if (!_td || _td->score != 0) return;
  TaskClaim::SendFor(*this, ToInt(ServerRequestCode::Score), _td, TaskClaim::kSingleScore, &AchievementsItemSlot::onScore,
                     &AchievementsItemSlot::Refresh);
  Refresh();
}

void AchievementsItemSlot::Refresh() {
  if (_taskPage) _taskPage->Rebuild();
}

void AchievementsItemSlot::onScore(const std::string& answer) {
  if (_taskPage) _taskPage->onStageScore(answer, *this);
}

// ---- page

AchievementsTaskPage& AchievementsTaskPage::Build(engine::SceneObject& parent) {
  engine::SceneObject& o = Tools::AddChild(parent, "achievements");
  auto& page = o.AddComponent<AchievementsTaskPage>();
  page.grid = &Tools::AddChild(o, "grid");
  return page;
}

// Expects the three stages of an achievement to follow one another among the achievements of the
// list; other tasks in between are skipped. A trailing group of fewer than three is dropped, so
// seven achievements give two groups.
std::vector<AchievementsGrroupStruct> AchievementsTaskPage::Groups(const std::vector<std::shared_ptr<data::TaskDesc>>& list) {
  std::vector<AchievementsGrroupStruct> out;
  AchievementsGrroupStruct current;
  int c = 0;
  for (size_t p = 0; p < list.size(); ++p) {
    const auto& t = list[p];
    if (!t || t->grp_id != data::TaskDesc::ACHIEVEMENTS) continue;
    current.tasks[static_cast<size_t>(c % 3)] = t;
    // The sort key is the position in the whole list, negated for a finished stage. In a list of
    // six achievements with the fifth finished, the second group gets -4 and goes before the
    // first, which has 0. Of several finished stages the last sets the key; an unfinished second
    // or third stage leaves it alone.
    if (t->isFinished()) current.index = -static_cast<int>(p);
    else if (c % 3 == 0) current.index = static_cast<int>(p);
    if (++c % 3 == 0) {
      out.push_back(current);
      current = AchievementsGrroupStruct{};
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
  return out;
}

void AchievementsTaskPage::OnEnable() {
  HotMarker::ToggleMark("achievment", false);
  const ObjectsHolderScript* oh = Vexel::OH.get();
  _achievementsGrroupStructs = oh != nullptr ? Groups(oh->tasks) : std::vector<AchievementsGrroupStruct>{};
  Rebuild();
}

AchievementsTaskItem& AchievementsTaskPage::MakeItem(size_t g) {
  engine::SceneObject& o = Tools::AddChild(*grid, "achievement" + std::to_string(g));
  o.transform().set_localPosition(engine::Vector3(0, -200.0f * static_cast<float>(g), 0));
  auto& item = o.AddComponent<AchievementsTaskItem>();
  item.titleLable = &Tools::AddWidget<engine::ui::Label>(o, "titleLable", 4);
  item.desc = &Tools::AddWidget<engine::ui::Label>(o, "desc", 4);
  item.tex = &Tools::AddWidget<engine::ui::TextureWidget>(o, "tex", 3);
  for (size_t s = 0; s < 3; ++s) {
    engine::SceneObject& so = Tools::AddChild(o, "stage" + std::to_string(s));
    auto& slot = so.AddComponent<AchievementsItemSlot>();
    slot.score = &Tools::AddChild(so, "score");
    slot.progressFill = &Tools::AddWidget<engine::ui::Sprite>(*slot.score, "progressFill", 3);
    slot.progressLabel = &Tools::AddWidget<engine::ui::Label>(*slot.score, "progressLabel", 4);
    slot.reward = &Tools::AddChild(so, "reward");
    slot.rewardLabel = &Tools::AddWidget<engine::ui::Label>(*slot.reward, "rewardLabel", 4);
    slot.complite = &Tools::AddChild(so, "complite");
    auto& button = MakeProgressionButton(so, "btn");
    button.onClick.Add(engine::ui::Callback(&slot, "onBtn", [&slot] { slot.onBtn(); }));
    slot.btn = &button.gameObject();
    slot._taskPage = this;
    item.achievementsItemSlots[s] = &slot;
  }
  return item;
}

void AchievementsTaskPage::Rebuild() {
  if (!grid) return;
  // Read before the loop, because the first item added makes the list non-empty; tested inside it,
  // no group after the first would get an item.
  const bool reuse = !_itemsList.empty();
  for (size_t g = 0; g < _achievementsGrroupStructs.size(); ++g) {
    if (!reuse) _itemsList.emplace_back(&MakeItem(g));
    if (g >= _itemsList.size() || !_itemsList[g]) continue;
    const AchievementsGrroupStruct& group = _achievementsGrroupStructs[g];
    int done = 0;
    bool earlier = false;
    for (int s = 0; s < 3; ++s) {
      const auto& t = group.tasks[static_cast<size_t>(s)];
      if (!t) continue;
      if (t->isCompleted()) ++done;
      // done already counts this stage. With none completed, the first stage alone is in progress;
      // with one completed, the second alone. With two completed, the second and third both pass
      // because done is 2, but the third is filled last, so its description stays, and the
      // completed second keeps its bar hidden.
      const bool inProgress = !(done <= 1 && (t->isCompleted() || earlier));
      earlier = earlier || inProgress;
      FillStage(*_itemsList[g], s, t, inProgress, done);
    }
  }
}

void AchievementsTaskPage::FillStage(AchievementsTaskItem& item, int s, const std::shared_ptr<data::TaskDesc>& t,
                                     bool inProgress, int done) {
  AchievementsItemSlot* slot = item.achievementsItemSlots[static_cast<size_t>(s)].get();
  if (slot == nullptr) return;
  slot->_td = t;
  slot->_stage = s;
  const std::vector<FastInventarCnt>& rewards = t->bonusFic();
  // The third stage's reward is shown as a title and not as a count, and this stage also fills the
  // item's shared title and picture. By now done covers the whole group, 0 to 3, and picks the
  // picture.
  if (s == 2) {
    const GameParamsScript* gps = Vexel::GPS.get();
    const std::string title =
        gps != nullptr && !rewards.empty() ? gps->GetTitul(rewards[0].fi.Num, gps->playerLevelIndex) : std::string();
    taskui::SetText(item.titleLable, title);
    item.picture = done;
    const auto& pictures = Vexel::RM->progressAchievementsTex;
    if (item.tex && done >= 0 && static_cast<size_t>(done) < pictures.size()) item.tex->set_mainTexture(pictures[static_cast<size_t>(done)]);
    taskui::SetText(slot->rewardLabel, Localize::Format("task_titul", title));
  } else {
    taskui::SetText(slot->rewardLabel, rewards.empty() ? std::string() : std::to_string(rewards[0].cnt));
  }
  const std::optional<data::SubTaskDesc> sub = data::SubTaskDesc::Parse(taskui::TextAt(t->config, 0));
  const int target = sub ? sub->target : 0;
  // desc is shared by the three slots, so a stage that is not in progress must leave it alone.
  if (inProgress && sub) taskui::SetText(item.desc, TaskDialogBase::ConditionText(*sub, false));
  // A progress of -1 stands for a reached target: with a target of 50 it shows as 50/50, and the
  // claim button appears while the score is 0.
  const int p = IntAt(t->progress, 0) == -1 ? target : IntAt(t->progress, 0);
  taskui::Show(slot->btn, t->score == 0 && p >= target);
  taskui::Show(slot->reward, t->score == 0);
  taskui::Show(slot->complite, t->score != 0);
  taskui::Show(slot->score, inProgress && !t->isCompleted());
  taskui::SetText(slot->progressLabel, std::to_string(p) + "/" + std::to_string(target));
  taskui::SetFill(slot->progressFill, static_cast<float>(p), static_cast<float>(target));
}

std::string AchievementsTaskPage::AnalyticsKey(const std::string& name) {
  std::string s = name;
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Lower-casing comes first because the dropped suffixes are spelt in lower case, and the variant
  // with a leading blank goes before the bare one so that no blank is left to become an
  // underscore. "Gold Cup - 2(Clone)" turns into gold_cup___2 and ends as
  // achievements_complete_gold_cup_2.
  for (const char* drop : {"(clone)", " (decupgobj)", "(decupgobj)"}) ReplaceAll(s, drop, "");
  for (const char* blank : {" ", "-", "\u2116"}) ReplaceAll(s, blank, "_");
  ReplaceAll(s, "___", "_");
  return "achievements_complete_" + s;
}

// An answer that does not parse books nothing, yet the broadcasts and the redraw still run.
void AchievementsTaskPage::onStageScore(const std::string& answer, AchievementsItemSlot& slot) {
  const std::optional<ClaimAnswer> a = ClaimAnswer::Parse(answer);
  std::optional<int> rewardNumber;
  if (a) {
    if (a->money) TaskClaim::AddMoney(*a->money);
    if (a->task) {
      const auto [identifier, progress] = TaskMenuConfig::current().GetTaskProgressAndIdentificator(*a->task);
      const auto& platform = data::TaskBox::hooks().progressAchievement;
      if (identifier.empty() || progress <= 0 || progress > 100)
        engine::Log::Error("Wrong taskId or config not filled. TaskId: " + std::to_string(*a->task));
      else if (platform) platform(identifier, progress);
      else engine::Log::MissingHook("TaskBox", "progressAchievement");
    }
    if (const auto bonus = TaskClaim::CodeAndCount(a->bonus, 1)) {
      TaskClaim::Grant(bonus->fi, bonus->cnt);
      rewardNumber = bonus->fi.Num;
    }
    TaskClaim::AddSecondCurrency(a->gift);
  }
  TaskClaim::Broadcast("InvalidateTasks");
  TaskClaim::Broadcast("ItemsCubesUpdate");
  Rebuild();
  // The number from the answer wins; without one, the first reward of the claimed task is used. It
  // indexes the avatars, so a number outside them or an empty entry ends here with no analytics.
  if (!rewardNumber && slot._td && !slot._td->bonusFic().empty()) rewardNumber = slot._td->bonusFic()[0].fi.Num;
  const InventoryScript* is = Vexel::IS.get();
  if (!rewardNumber || is == nullptr || *rewardNumber < 0 || static_cast<size_t>(*rewardNumber) >= is->avatars.size() ||
      !is->avatars[static_cast<size_t>(*rewardNumber)])
    return;
  TasksMenu::SubmitAnalytics(AnalyticsKey(is->avatars[static_cast<size_t>(*rewardNumber)]->name),
                             engine::Format("stage_{0}", slot._stage + 1));
}

}  // namespace vexel
