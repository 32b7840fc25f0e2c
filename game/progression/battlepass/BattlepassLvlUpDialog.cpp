/*
 * Builds the level purchase dialog and runs one purchase from the counter to the answer. Opening
 * it reads the level and experience from the profile and sets the counter's range; each change of
 * the counter recalculates the price. A click sends the request and turns the button off, and the
 * answer is written to the profile and broadcast as "ItemsCubesUpdate", which turns the button on
 * again and closes the dialog.
 */
#include "game/progression/battlepass/BattlepassLvlUpDialog.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tools.h"
#include "game/progression/battlepass/DialogShell.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/data/GameParamsScript.h"
#include "game/progression/answers/PassAnswers.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {

using engine::ui::Tools;

BattlepassLvlUpDialog& BattlepassLvlUpDialog::Build(engine::SceneObject& parent) {
  return Fill(MakeProgressionDialog(parent, kName, 700, 420));
}

BattlepassLvlUpDialog& BattlepassLvlUpDialog::Fill(engine::SceneObject& o) {
  auto& d = o.AddComponent<BattlepassLvlUpDialog>();
  d._lvlLabel = &Tools::AddWidget<engine::ui::Label>(o, "lvl", 4);
  d._expLabel = &Tools::AddWidget<engine::ui::Label>(o, "exp", 4);
  d._priceLabel = &Tools::AddWidget<engine::ui::Label>(o, "price", 4);
  auto& bar = Tools::AddWidget<engine::ui::Sprite>(o, "fill", 3);
  bar.set_type(engine::ui::SpriteType::Filled);
  d._fillSprite = &bar;
  d._buyButton = &MakeProgressionButton(o, "buy");
  d._buyButton->onClick.Add(engine::ui::Callback(&d, "OnLevelUpClick", [&d] { d.OnLevelUpClick(); }));
  engine::SceneObject& counter = Tools::AddChild(o, "counter");
  auto& c = counter.AddComponent<IncDecButton>();
  c._countLabel = &Tools::AddWidget<engine::ui::Label>(counter, "count", 4);
  c._incButton = &MakeProgressionButton(counter, "plus");
  c._decButton = &MakeProgressionButton(counter, "minus");
  c.HideMaxCount = true;
  d._lvlCounter = &c;
  return d;
}

// With levels at 0, 100, 250, 450 and 700 and an experience of 500, the level is 4, the base 450
// and the need 700, so the text is "50/250" and the bar stands at 0.2.
void BattlepassLvlUpDialog::OnEnable() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  const int level = gps->GetNextBattlepassCard(false);
  const int need = gps->BPCardExp(level), base = gps->BPCardExp(level - 1);
  // A span of 0 (the last level, or two levels at one experience) shows a full bar.
  if (_fillSprite)
    _fillSprite->set_fillAmount(need > base ? static_cast<float>(gps->battlepassExp - base) / static_cast<float>(need - base)
                                            : 1.0f);
  // The same figures as the menu's level bar: the experience inside the level and its span.
  if (_expLabel) _expLabel->set_text(engine::Format("{0}/{1}", gps->battlepassExp - base, need - base));
  if (_lvlLabel) _lvlLabel->set_text(std::to_string(level));
  if (!_lvlCounter) return;
  const SeasonConfigObj* season = gps->CurrentSeason();
  const int levels = season != nullptr ? static_cast<int>(season->cards.size()) : 0;
  _lvlCounter->set_MinCount(1);
  // Limits the purchase to the levels left in the season: 5 cards at level 4 leave 1.
  _lvlCounter->set_MaxCount(levels - level);
  _lvlCounter->SetCount(1);
  Recount();
  // Subscribed after SetCount, so the first price comes from the direct Recount above. The id is
  // kept because OnDisable needs it to remove the handler.
  countChangedId_ = _lvlCounter->OnCountChanged.Add([this] { Recount(); });
}

// Pairs with the subscription in OnEnable; without it each opening would leave one more handler on
// the counter.
void BattlepassLvlUpDialog::OnDisable() {
  if (_lvlCounter) _lvlCounter->OnCountChanged.Remove(countChangedId_);
  countChangedId_ = 0;
}

void BattlepassLvlUpDialog::Recount() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || !_lvlCounter) return;
  _additionalLevels = _lvlCounter->Count();
  if (_lvlLabel)
    _lvlLabel->set_text(engine::Format("{0}[33cc33]+{1}[-]", gps->GetNextBattlepassCard(false), _additionalLevels));
  const SeasonConfigObj* season = gps->CurrentSeason();
  const float multiplier = season != nullptr ? season->ExpPriceMultiplier() : 1.0f;
  // Rounds up to whole gold: 3 levels at 1.25 cost 375, and 1 level at 0.333 costs 34, not 33.
  _currentPrice = static_cast<float>(static_cast<int>(std::ceil(multiplier * static_cast<float>(_additionalLevels * 100))));
  if (_priceLabel) _priceLabel->set_text(std::to_string(static_cast<int>(_currentPrice)));
}

void BattlepassLvlUpDialog::OnLevelUpClick() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  // The comparison is strict, so a balance equal to the price is enough.
  if (_currentPrice > gps->playerMoney3) {
    if (const auto* showGold = Shop::Hook(Shop::links().showGold, "showGold")) (*showGold)();
    return;
  }
  // Stays off while the request is under way, so a second click cannot buy again.
  if (_buyButton) _buyButton->set_isEnabled(false);
  // Copied by value because the counter may move, or the dialog be gone, before the answer
  // arrives.
  const int levels = _additionalLevels;
  // Gold is not taken here: the answer carries the balance.
  gps->Request(ToInt(ServerRequestCode::LvlUpBattlepass), {{"deltaexp", std::to_string(levels * 100)}},
               [levels](const std::string& answer) { OnAnswer(answer, levels); },
               false);
}

void BattlepassLvlUpDialog::OnAnswer(const std::string& answer, int levels) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  const auto parsed = ParseLevelUpAnswer(answer);
  // Returns before the broadcast, so an unreadable answer leaves the profile as it was and the
  // dialog open.
  if (!parsed) {
    engine::Log::Error("BattlepassLvlUpDialog: level purchase answer is not \"exp;gold\", nothing applied: " + answer);
    return;
  }
  gps->battlepassExp = parsed->exp;
  gps->playerMoney3 = parsed->gold;
  gps->SendAnalyticsEvent("battle_pass", {{"buy_lvl_cnt", engine::Value(std::to_string(levels))}}, true);
  // Runs after the new experience is stored and before the broadcast, so that listeners find the
  // cards already refreshed.
  gps->RefreshBattlepassCards();
  Vexel::SendMonoMessage("ItemsCubesUpdate");
}

void BattlepassLvlUpDialog::ItemsCubesUpdate() {
  if (_buyButton) _buyButton->set_isEnabled(true);
  if (gameObject().activeSelf())
    if (auto* modal = gameObject().GetComponent<ModalChild>()) modal->Close(0);
}

ENGINE_MESSAGES_TABLE(BattlepassLvlUpDialog, ItemsCubesUpdate)

}  // namespace vexel
