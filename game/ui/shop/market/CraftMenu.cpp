/*
 * Trades kCopies weapon skin copies of one rarity and case type for a new skin. Show fills the
 * grid with one cell per owned copy, the cells' toggles report to onCraftItem, and a full
 * selection enables the button. onCraftButton takes the copies off the profile before the request
 * goes out and keeps the undo data in taken_ and cleared_. Success and failure both end in
 * onCrafted, which either books the new skin or puts everything back. A non-empty taken_ also
 * marks a craft that is still waiting for its answer.
 */
#include "game/ui/shop/market/CraftMenu.h"

#include <algorithm>
#include <utility>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/BoxCollider.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/shop/widgets/MarketAnswers.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/MoneyCounter.h"

namespace vexel {

// The menu is found through the parents, so a cell stores no pointer to it; outside a CraftMenu a
// click does nothing.
void CraftItem::onToggleClick() {
  if (CraftMenu* menu = gameObject().GetComponentInParent<CraftMenu>()) menu->onCraftItem(*this);
}

CraftItem& CraftItem::Make(engine::SceneObject& parent, std::string name) {
  auto& frame = engine::ui::Tools::AddWidget<engine::ui::Widget>(parent, std::move(name), 3);
  frame.SetDimensions(180, 180);
  // Besides taking the clicks, this collider is what onCraftItem switches off once the selection
  // is full; it skips cells that have none.
  engine::ui::Tools::AddWidgetCollider(frame.gameObject());
  engine::SceneObject& o = frame.gameObject();
  auto& cell = o.AddComponent<CraftItem>();
  cell.ico = &market::Place<engine::ui::TextureWidget>(o, "ico", 0, 10, 160, 120, 4);
  cell.nameLabel = &market::PlaceLabel(o, "name", 0, -70);
  cell.rareSprite = &market::Place<engine::ui::Sprite>(o, "rare", 0, -86, 180, 8, 4);
  auto& toggle = o.AddComponent<engine::ui::Toggle>();
  cell.checkmark = &toggle;
  CraftItem* self = &cell;
  toggle.onChange.Add(engine::ui::Callback(self, "onToggleClick", [self] { self->onToggleClick(); }));
  return cell;
}

CraftMenu& CraftMenu::Build(engine::SceneObject& tab) {
  auto& m = tab.AddComponent<CraftMenu>();
  m.grid = &market::PlaceGrid(tab, "cells", -450, 150, 190, 5);
  m.craftCountLabel = &market::PlaceLabel(tab, "count", 0, -250);
  auto& w = market::Place(tab, "craftButton", 300, -250, 200, 70, 6);
  engine::ui::Tools::AddWidgetCollider(w.gameObject());
  auto& button = w.gameObject().AddComponent<engine::ui::Button>();
  CraftMenu* self = &m;
  button.onClick.Add(engine::ui::Callback(self, "onCraftButton", [self] { self->onCraftButton(); }));
  auto& price = w.gameObject().AddComponent<PriceButton>();
  price.text = &market::PlaceLabel(w.gameObject(), "price", 0, 0);
  price.set_isGold(true);
  m.priceBtn = &price;
  MoneyCounter::Build(tab, -400, -250);  // the craft is paid in silver
  return m;
}

// An unknown rarity or a missing inventory gives 0 instead of reading past the price table.
int CraftMenu::Price(int rarity) const {
  const InventoryScript* is = Vexel::IS.get();
  return is != nullptr && rarity >= 0 && rarity < static_cast<int>(is->craftPrice.size())
             ? is->craftPrice[static_cast<size_t>(rarity)]
             : 0;
}

void CraftMenu::OnEnable() {
  // Rebuilds the grid from the current counts when the tab comes back, which also drops the
  // earlier selection.
  if (_skinId >= 0) Show(_skinId);
}

void CraftMenu::Show(int referenceSkin) {
  // The selection refers to the cells removed below, so it is emptied with them.
  _items.clear();
  // Locked until a full selection is made. The price of rarity 0 is shown until the reference skin
  // gives the real one at the end.
  if (priceBtn) {
    priceBtn->set_isEnabled(false);
    priceBtn->set_value(Price(0));
  }
  if (grid)
    for (engine::Transform* t : grid->transform().children()) {
      t->gameObject().SetActive(false);
      engine::Object::Destroy(&t->gameObject());
    }
  // Stored before the early return below, so OnEnable can try the same skin again when the profile
  // was not there yet.
  _skinId = referenceSkin;
  const WSkinDescObj* r = WeaponSkins::Get(referenceSkin);
  const GameParamsScript* gps = Vexel::GPS.get();
  if (r == nullptr || gps == nullptr || !grid) return;
  for (const auto& entry : WeaponSkins::allWeaponSkins()) {
    const WSkinDescObj* s = entry.get();
    if (s == nullptr || s->group != WeaponUpgradeGroup::skin || s->rareType != r->rareType || !s->HasCollection() ||
        !s->IsCaseTypeSame(*r))
      continue;
    // More than kCopies of one skin can never be chosen, so further cells would be useless.
    const int copies = std::min(gps->WeaponsSkinsCount[s->id], static_cast<int>(kCopies));
    for (int k = 0; k < copies; ++k) {
      CraftItem& cell = CraftItem::Make(grid->gameObject(), "copy" + std::to_string(s->id) + "_" + std::to_string(k));
      cell.Bind(s->id, nullptr);
      cell.Show();
    }
  }
  if (priceBtn) priceBtn->set_value(Price(static_cast<int>(r->rareType)));
  if (craftCountLabel) craftCountLabel->set_text("0/10");
  grid->Reposition();
}

void CraftMenu::onCraftItem(CraftItem& cell) {
  const bool on = cell.checkmark && cell.checkmark->value();
  // Looking the cell up first keeps the list free of duplicates when a toggle reports the same
  // state twice.
  const auto at = std::find_if(_items.begin(), _items.end(), [&](const auto& c) { return c.get() == &cell; });
  if (on && at == _items.end()) _items.emplace_back(&cell);
  if (!on && at != _items.end()) _items.erase(at);
  const bool full = _items.size() >= kCopies;
  if (grid)
    for (engine::Transform* t : grid->transform().children()) {
      auto* c = t->gameObject().GetComponent<CraftItem>();
      auto* collider = t->gameObject().GetComponent<engine::ui::BoxCollider>();
      if (c == nullptr || collider == nullptr) continue;
      // With a full selection only chosen cells stay clickable, so one can still be taken out;
      // doing so opens all the others again.
      const bool chosen = c->checkmark && c->checkmark->value();
      collider->set_enabled(!full || chosen);
    }
  if (craftCountLabel) craftCountLabel->set_text(std::to_string(_items.size()) + "/10");
  if (priceBtn) priceBtn->set_isEnabled(full);
}

void CraftMenu::onCraftButton() {
  if (_items.size() != kCopies || !taken_.empty()) return;  // one craft at a time
  GameParamsScript* gps = Vexel::GPS.get();
  const WSkinDescObj* r = WeaponSkins::Get(_skinId);
  ServerScript* ss = Vexel::SS.get();
  if (gps == nullptr || r == nullptr || ss == nullptr) return;
  // Checked before anything is taken, so turning back here needs no undo.
  if (gps->playerMoney < Price(static_cast<int>(r->rareType))) {
    MainMenu::ShowBucks();
    return;
  }
  std::string items;
  _uniqueItemsIds.clear();
  for (const auto& cell : _items) {
    if (!cell) continue;
    const int id = cell->skinId();
    // One code per copy, so a skin chosen twice appears twice: "a;a;b".
    items += (items.empty() ? "" : ";") + WeaponSkins::GetCustomCodeById(id);
    // The count is read afresh for each cell, so two cells of one skin lower it by two. taken_
    // keeps both entries for the way back, while the set holds the id once for the setup check.
    gps->WeaponsSkinsCount.Set(id, gps->WeaponsSkinsCount[id] - 1);
    taken_.push_back(id);
    _uniqueItemsIds.insert(id);
  }
  // Runs after the loop so that the validity check sees the lowered counts.
  cleared_ = CheckSetups(*gps, _uniqueItemsIds);
  engine::Ref<CraftMenu> self(this);
  // A failed request gives the copies back as a refusal would.
  ss->RequestAuto(static_cast<int>(ServerRequestCode::MarketCraft),
                  {{"cx", std::to_string(static_cast<int>(r->marketCaseType))},
                   {"rare", std::to_string(static_cast<int>(r->rareType))},
                   {"items", items}},
                  JSONServerCallback([self](const nlohmann::json& answer) {
                    if (self) self->onCrafted(answer);
                  }),
                  false,
                  [self](const std::string&) {
                    if (self) self->onCrafted(nlohmann::json());
                  },
                  30);
}

CraftMenu::Cleared CraftMenu::CheckSetups(GameParamsScript& gps, const std::set<int>& skins) {
  // These three are copies taken before the check changes the profile; comparing them with it
  // afterwards shows which slots it changed.
  const auto setups = gps.weaponsCurrentSkin;
  const auto sets = gps.FastInventarABC;
  const std::vector<int> clothes = gps.playerCharConfig[0].clothes;
  for (int id : skins) gps.CheckWeaponItemSetupValidity(id);
  Cleared cleared;
  for (size_t w = 0; w < setups.size(); ++w)
    for (size_t k = 0; k < setups[w].size(); ++k)
      if (setups[w][k] != gps.weaponsCurrentSkin[w][k])
        cleared.setups.push_back({static_cast<int>(w), static_cast<int>(k), setups[w][k]});
  for (size_t a = 0; a < sets.size(); ++a)
    for (size_t k = 0; k < sets[a].size(); ++k)
      if (!(sets[a][k] == gps.FastInventarABC[a][k])) cleared.sets.push_back({{a, k}, {sets[a][k], gps.FastInventarABC[a][k]}});
  const std::vector<int>& worn = gps.playerCharConfig[0].clothes;
  for (size_t k = 0; k < clothes.size() && k < worn.size(); ++k)
    if (clothes[k] != worn[k]) cleared.clothes.push_back({k, clothes[k]});
  return cleared;
}

// Restores a slot only while it still holds what the check left, so a choice the player made while
// waiting for the answer is kept. Setups and clothes count as untouched at -1, sets when they
// equal the recorded new value.
void CraftMenu::PutBack(GameParamsScript& gps, const Cleared& cleared) {
  for (const auto& [w, k, skin] : cleared.setups)
    if (gps.Setup(w, k) == -1) gps.SetSetup(w, k, skin);
  for (const auto& [at, change] : cleared.sets) {
    FastInventar& slot = gps.FastInventarABC[at[0]][at[1]];
    if (slot == change[1]) slot = change[0];
  }
  std::vector<int>& worn = gps.playerCharConfig[0].clothes;
  for (const auto& [k, dress] : cleared.clothes)
    if (k < worn.size() && worn[k] == -1) worn[k] = dress;
}

void CraftMenu::onCrafted(const nlohmann::json& answer) {
  GameParamsScript* gps = Vexel::GPS.get();
  // Moved out before any return, so the button accepts a new craft whatever the outcome.
  const std::vector<int> taken = std::move(taken_);
  taken_.clear();
  if (gps == nullptr) return;
  const market::CraftResult result = market::ReadMarketCraft(answer);
  // An answer without a sid gives -1, which takes the same way back as a skin that cannot be
  // found.
  const int crafted = result.sid ? WeaponSkins::Intern(*result.sid) : -1;
  if (WeaponSkins::Get(crafted) == nullptr) {
    // A refused craft, or no skin this client can show: the copies come back.
    engine::Log::Error("CraftMenu: the craft answer names no skin; the copies are given back");
    // One copy per entry, so a skin taken twice gets two back. The counts return before the slots
    // that use them.
    for (int id : taken) gps->WeaponsSkinsCount.Set(id, gps->WeaponsSkinsCount[id] + 1);
    PutBack(*gps, std::exchange(cleared_, {}));
    Vexel::SendMonoMessage("WeaponsUpdate");
    return;
  }
  // The craft stands, so the undo data is dropped and cannot be applied after a later refusal.
  cleared_ = {};
  // The balance comes from the answer; no price is subtracted here, and without m1 the money stays
  // as it was.
  if (result.m1) gps->playerMoney = *result.m1;
  gps->WeaponsSkinsCount.Set(crafted, gps->WeaponsSkinsCount[crafted] + 1);
  Vexel::SendMonoMessage("WeaponsUpdate");
  // Opening the skin's view is optional: without the menu or the tab the new copy is booked all
  // the same.
  if (Plex2Menu* menu = Plex2Menu::instance())
    if (auto* view = menu->OpenTab<ViewWeaponMenu>(ViewWeaponMenu::kName, false)) view->ShowSkin(crafted, true);
}

}  // namespace vexel
