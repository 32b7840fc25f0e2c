/*
 * Shows one contract as a row with its condition, progress, time left and reward, and claims that
 * reward. Build creates a widget group for each kind of reward, and SetParams fills the row and
 * reveals the group that fits. Update then keeps the countdown going while its label is visible. A
 * tap goes through onBtn to the server, and onScore books what the answer grants, tells the other
 * screens and refills the row.
 */
#include "game/progression/tasks/screens/UIContractTaskItem.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/data/GameParamsScript.h"
#include "game/progression/tasks/TaskTexts.h"
#include "game/progression/tasks/screens/TaskClaim.h"
#include "game/progression/tasks/screens/TaskWidgets.h"
#include "game/progression/tasks/screens/TasksMenu.h"

namespace vexel {

using engine::ui::Tools;

// The reward groups are all created up front, so a row can later be refilled with a different kind
// of reward without building widgets again.
UIContractTaskItem& UIContractTaskItem::Build(engine::SceneObject& parent, const std::string& name) {
  auto& row = UISubTaskItem::Build<UIContractTaskItem>(parent, name, [](UIContractTaskItem& r) { r.onBtn(); });
  engine::SceneObject& o = row.gameObject();
  const auto group = [&o](const char* n) { return engine::Ref<engine::SceneObject>(&Tools::AddChild(o, n)); };
  row.silverGo = group("silverGo");
  row.silverLabel = &Tools::AddWidget<engine::ui::Label>(*row.silverGo, "silverLabel", 4);
  row.goldGo = group("goldGo");
  row.goldLabel = &Tools::AddWidget<engine::ui::Label>(*row.goldGo, "goldLabel", 4);
  row.AvatarGo = group("AvatarGo");
  row.ico = &Tools::AddWidget<engine::ui::Sprite>(*row.AvatarGo, "ico", 4);
  row.skinGo = group("skinGo");
  auto& skin = row.skinGo->AddComponent<WeaponSkinItem>();
  skin.itemTexture = &Tools::AddWidget<engine::ui::TextureWidget>(*row.skinGo, "itemTexture", 4);
  skin.nameLabel = &Tools::AddWidget<engine::ui::Label>(*row.skinGo, "nameLabel", 4);
  skin.rareSprite = &Tools::AddWidget<engine::ui::Sprite>(*row.skinGo, "rareSprite", 4);
  skin.collectionIcon = &Tools::AddWidget<engine::ui::TextureWidget>(*row.skinGo, "collectionIcon", 4);
  skin.stattrackLabel = &Tools::AddWidget<engine::ui::Label>(*row.skinGo, "stattrackLabel", 4);
  row.wSkinItem = &skin;
  row.itemsGo = group("itemsGo");
  row.itemsNameLabel = &Tools::AddWidget<engine::ui::Label>(*row.itemsGo, "itemsNameLabel", 4);
  row.itemsLabel = &Tools::AddWidget<engine::ui::Label>(*row.itemsGo, "itemsLabel", 4);
  row.itemsTex = &Tools::AddWidget<engine::ui::TextureWidget>(*row.itemsGo, "itemsTex", 4);
  row.timerLabel = &Tools::AddWidget<engine::ui::Label>(o, "timerLabel", 4);
  return row;
}

// Puts the row in one of three states. With a target of 10, a progress of 7 shows the progress and
// timer; 10 or more hides both, as the reward can be claimed; a score other than 0 shows the
// complete mark. A null task is stored, but the widgets stay as they were.
void UIContractTaskItem::SetParams(const data::SubTaskDesc& s, const std::shared_ptr<data::TaskDesc>& t) {
  _st = s;
  _td = t;
  if (!t) return;
  SetDate(t->endDate);
  // Hides what an earlier fill may have shown, since the switch below only turns a group on.
  for (const auto& g : {silverGo, goldGo, AvatarGo, skinGo, itemsGo}) taskui::Show(g, false);
  const int p = taskui::IntAt(t->progress, 0);
  const std::vector<FastInventarCnt>& rewards = t->bonusFic();
  const bool claimable = t->score == 0 && p >= s.target;
  Show(TaskDialogBase::ConditionText(s, true), s, p, rewards.empty() ? std::string() : std::to_string(rewards[0].cnt),
       t->score != 0);
  taskui::Show(progress, t->score == 0 && !claimable);
  taskui::ShowWidget(timerLabel, t->score == 0 && !claimable);
  taskui::Show(complete, t->score != 0);
  // Comes after the state widgets are set, so a contract without a reward still shows its
  // progress.
  if (rewards.empty()) return;
  const FastInventarCnt& r = rewards[0];
  // Num is the item's id within its type: a sprite name for avatars, an index for items, a skin id
  // for weapon skins. Only the first reward is shown; types without a case leave every group
  // hidden.
  const int n = r.fi.Num;
  switch (r.fi.Type) {
    case InventarType::avatar:
      taskui::Show(AvatarGo, true);
      if (ico) ico->set_spriteName(std::to_string(n));
      break;
    case InventarType::items:
      taskui::Show(itemsGo, true);
      taskui::SetText(itemsNameLabel, Localize::At(Localize::gameItemsNames, n));
      taskui::SetText(itemsLabel, engine::Format("x{0}", r.cnt));
      if (itemsTex) {
        itemsTex->set_mainTexture(Vexel::RM->gameItemsTex.Item(n));
        // Set on every fill, so a row that showed an enlarged item goes back to 1 for the next
        // one.
        const float scale = n <= 2 ? 1.5f : 1.0f;
        itemsTex->transform().set_localScale(engine::Vector3(scale, scale, scale));
      }
      break;
    case InventarType::weaponSkin:
      taskui::Show(skinGo, true);
      _itemId = n;
      if (wSkinItem) {
        wSkinItem->itemId = n;
        wSkinItem->Invalidate();
      }
      break;
    case InventarType::money:
      taskui::Show(silverGo, true);
      taskui::SetText(silverLabel, std::to_string(r.cnt));
      break;
    case InventarType::coin:
      taskui::Show(goldGo, true);
      taskui::SetText(goldLabel, std::to_string(r.cnt));
      break;
    default: break;
  }
}

// Takes seconds; a time already past reads as zero. 3725 gives 1, 2 and 5 for hours, minutes and
// seconds, while 90061 is over a day and gives 1 day, 1 hour and 1 minute, with the seconds
// dropped.
std::string UIContractTaskItem::TimerText(std::int64_t remaining) {
  if (remaining < 0) remaining = 0;
  const std::int64_t h = remaining / 3600 % 24, m = remaining / 60 % 60, sec = remaining % 60, d = remaining / 86400;
  if (d < 1) return Localize::Format("ui_timer", remaining / 3600, m, sec);
  return Localize::Format("ui_timerformatdays", d, h, m);
}

void UIContractTaskItem::Update() {
  if (!timerLabel || !timerLabel->gameObject().activeSelf()) return;
  const std::int64_t remaining = _dateE - data::TaskBox::ServerLocalNow();
  const int sec = static_cast<int>(remaining % 60);
  // Runs every frame, but the text is rebuilt only when the seconds figure changes.
  if (sec == _sec) return;
  _sec = sec;
  timerLabel->set_text(TimerText(remaining));
}

// A contract whose score is already set is not claimed again. The answer goes to onScore.
void UIContractTaskItem::onBtn() {
  if (!_td || _td->score != 0) return;
  TaskClaim::SendFor(*this, ToInt(ServerRequestCode::Score), _td, TaskClaim::kSingleScore, &UIContractTaskItem::onScore,
                     &UIContractTaskItem::Refill);
  Refill();
}

// An answer that does not parse adds nothing to the player's goods, but the screens are still told
// to refresh and the row is refilled.
void UIContractTaskItem::onScore(const std::string& answer) {
  const std::optional<ClaimAnswer> a = ClaimAnswer::Parse(answer);
  if (a) {
    if (a->money) TaskClaim::AddMoney(*a->money);
    if (const auto bonus = TaskClaim::CodeAndCount(a->bonus, 1)) TaskClaim::Grant(bonus->fi, bonus->cnt);
    TaskClaim::AddSecondCurrency(a->gift);
  }
  // Sent after the goods are added, so listeners that redraw on it read the new amounts.
  TaskClaim::Broadcast("InvalidateTasks");
  TaskClaim::Broadcast("ItemsCubesUpdate");
  Refill();
  TasksMenu::SubmitAnalytics("contract_complete");
}

// Opens the skin only when SetParams has stored a positive id from a weapon skin reward. The
// screen is reached through a hook, and a hook that is not set is logged.
void UIContractTaskItem::OnClick() {
  if (_itemId <= 0) return;
  const TaskScreenLinks& links = TaskScreenLinks::links();
  if (links.showSkin) links.showSkin(_itemId);
  else engine::Log::MissingHook("TaskScreenLinks", "showSkin");
}

// Grants the first reward straight from the task's own data, whereas onScore goes by the server's
// answer. The broadcasts go out even if the reward list is empty.
void UIContractTaskItem::GiveBonuse() {
  if (!_td) return;
  const std::vector<FastInventarCnt>& rewards = _td->bonusFic();
  if (!rewards.empty()) TaskClaim::Grant(rewards[0].fi, rewards[0].cnt);
  TaskClaim::Broadcast("InvalidateTasks");
  TaskClaim::Broadcast("ItemsCubesUpdate");
}

}  // namespace vexel
