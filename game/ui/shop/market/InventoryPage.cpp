/*
 * Lists the skins, gloves and charms the player owns as a sorted grid of cells. Present throws the
 * old cells away and builds new ones from the owned counts, both when the page is enabled and on a
 * WeaponsUpdate message. The grid then orders them through Compare during Reposition, and a click
 * on a cell opens the skin dialog in its inventory mode.
 */
#include "game/ui/shop/market/InventoryPage.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/Transform.h"
#include "game/app/Vexel.h"
#include "game/data/DressDescObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/market/MarketItemInteractionDialog.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(InventoryPage, WeaponsUpdate)

namespace {

// Gloves, then skins of a weapon, then the rest.
int KindRank(const WSkinDescObj& s) {
  if (dynamic_cast<const GlovesSkinDescObj*>(&s) != nullptr) return 0;
  return s.weaponParams != nullptr ? 1 : 2;
}

}  // namespace

void InventoryPage::Start() { StartRoutine(market::FitGridLines(grid)); }

InventoryPage& InventoryPage::Build(engine::SceneObject& page) {
  auto& p = page.AddComponent<InventoryPage>();
  p.grid = &market::PlaceScrolledGrid(page, "cells", -450, 150, 190, 5, market::kListView);
  p._scrollView = p.grid->gameObject().GetComponentInParent<engine::ui::ScrollView>();
  // Custom sorting makes the grid use Compare; both settings are needed for the page's order.
  p.grid->sorting = engine::ui::Sorting::Custom;
  p.grid->onCustomSort = &InventoryPage::Compare;
  p.emptyInventoryLabel = &market::PlaceLabel(page, "empty", 0, 0);
  return p;
}

// A negative result puts a first. Higher rarity wins, then the lower KindRank, then StatTrak for
// weapon skins: a legendary charm comes before epic gloves, but epic gloves come before an epic
// charm.
int InventoryPage::Compare(engine::Transform* a, engine::Transform* b) {
  const MarketItem* x = a ? a->gameObject().GetComponent<MarketItem>() : nullptr;
  const MarketItem* y = b ? b->gameObject().GetComponent<MarketItem>() : nullptr;
  // A missing cell goes last on either side, so the order stays consistent.
  if (x == nullptr || y == nullptr) return x == y ? 0 : (x == nullptr ? 1 : -1);
  const WSkinDescObj* sx = WeaponSkins::Get(x->skinId());
  const WSkinDescObj* sy = WeaponSkins::Get(y->skinId());
  if (sx == nullptr || sy == nullptr) return sx == sy ? 0 : (sx == nullptr ? 1 : -1);
  const int rx = static_cast<int>(sx->rareType), ry = static_cast<int>(sy->rareType);
  if (rx != ry) return rx > ry ? -1 : 1;
  const int kx = KindRank(*sx), ky = KindRank(*sy);
  if (kx != ky) return kx < ky ? -1 : 1;
  // Both ranks are equal here, so testing one is enough to know that both are weapon skins.
  if (kx == 1) {
    const bool tx = WeaponSkins::IsStattrackSkin(x->skinId()), ty = WeaponSkins::IsStattrackSkin(y->skinId());
    if (tx != ty) return tx ? -1 : 1;
  }
  return 0;
}

void InventoryPage::Present() {
  if (!grid) return;
  for (engine::Transform* t : grid->transform().children()) {
    t->gameObject().SetActive(false);
    engine::Object::Destroy(&t->gameObject());
  }
  const GameParamsScript* gps = Vexel::GPS.get();
  int n = 0;
  const auto skins = WeaponSkins::allWeaponSkins();
  for (size_t i = 0; i < skins.size() && gps != nullptr; ++i) {
    const WSkinDescObj* s = skins[i].get();
    if (s == nullptr || s->broken) continue;
    const auto g = s->group;
    if (g != WeaponUpgradeGroup::skin && g != WeaponUpgradeGroup::dec && g != WeaponUpgradeGroup::gloves) continue;
    // A skin's id is its index in allWeaponSkins, so skipped entries must still advance i.
    const int id = static_cast<int>(i);
    // Skins tied to a weapon are counted by skin and weapon together, the others by skin id alone.
    const int owned = s->weaponParams != nullptr ? gps->WeaponsSkinsCount(id, s->weaponParams->id) : gps->WeaponsSkinsCount[id];
    if (owned <= 0) continue;
    MarketItem& cell = MarketItem::Make(grid->gameObject(), "skin" + std::to_string(id));
    cell.Bind(id, nullptr);
    cell.cnt = owned;
    cell.Show();
    // A weapon skin is worn if it sits in slot 0 of its weapon's setup, gloves if the first
    // character's hand slot holds their clothing id. Other items stay unmarked.
    bool worn = false;
    if (s->weaponParams != nullptr) {
      worn = gps->Setup(s->weaponParams->id, 0) == id;
    } else if (const auto* gl = dynamic_cast<const GlovesSkinDescObj*>(s); gl != nullptr && gl->GlovesDescObj) {
      const int hand = InventoryDressDesc::SlotOf(DressGroup::hand);
      // With no character configured this yields an empty list, kept alive by the const reference,
      // so the range check below fails and the gloves count as not worn.
      const auto& clothes = gps->playerCharConfig.empty() ? std::vector<int>{} : gps->playerCharConfig[0].clothes;
      worn = hand >= 0 && hand < static_cast<int>(clothes.size()) && clothes[static_cast<size_t>(hand)] == gl->GlovesDescObj->id;
    }
    market::SetActive(cell.IsEquipedSprite.get(), worn);
    ++n;
  }
  // The label also appears when there are no game parameters, as the loop then adds no cell.
  if (emptyInventoryLabel) emptyInventoryLabel->gameObject().SetActive(n < 1);
  grid->Reposition();
}

void InventoryPage::onItemClick(MarketItem& cell) {
  if (auto* dialog = Plex2UI::FindAndOpenDialog<MarketItemInteractionDialog>(MarketItemInteractionDialog::kName))
    dialog->Show(cell, MarketItemInteractionDialog::INVENTORY);
}

}  // namespace vexel
