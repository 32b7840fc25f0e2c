/*
 * Builds and runs two sales: cards that are bought through a dialog, and a doubler that is bought
 * straight from its buttons. WeaponExpShop::Build lays out the slots and buttons, and Start then
 * binds the inventory's cards to the slots in order and writes the doubler's prices. A card press
 * hands its item id to BuyItemDialog, while a doubler press compares the price with the player's
 * gold here and sends the purchase itself. ItemsCubesUpdate makes the slots read their counts
 * again.
 */
#include "game/ui/shop/pages/WeaponExpShop.h"

#include <limits>
#include <string>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/ui/arsenal/market/BuyItemDialog.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(WeaponExpShop, ItemsCubesUpdate)

namespace {
constexpr float kSpacing = 190;  // between the cards, and the doubler's buttons below them
}  // namespace

WeaponExpItem& WeaponExpItem::Build(engine::SceneObject& parent, float x, float y) {
  auto& cell = market::Place(parent, "expCard", x, y, 180, 180, 4);
  auto& item = cell.gameObject().AddComponent<WeaponExpItem>();
  item._addExpLabel = &market::PlaceLabel(cell.gameObject(), "exp", 0, 60);
  item._countLabel = &market::PlaceLabel(cell.gameObject(), "count", 0, 20);
  // The handler holds a Ref and tests it on each press instead of keeping a bare pointer to the
  // item.
  engine::Ref<WeaponExpItem> self(&item);
  auto& buy = market::PlaceButton(cell.gameObject(), "buy", 0, -50, &item, "OnBuyItem", [self] {
    if (WeaponExpItem* i = self.get()) i->OnBuyItem();
  });
  item._priceLabel = &market::PlaceLabel(buy.gameObject(), "price", 0, 0);
  return item;
}

// A null card leaves _itemId as it was; on a fresh slot that is -1, which makes LoadCount and
// OnBuyItem return early.
void WeaponExpItem::Bind(const ExpCardObj* card) {
  if (card == nullptr) {
    engine::Log::Error("Card is null");
    return;
  }
  _itemId = card->id;
  if (_addExpLabel) _addExpLabel->set_text(engine::Format("+{0} EXP", card->ExpAmount));
  const GameParamsScript* gps = Vexel::GPS.get();
  // Prices are indexed by item id, and an id past the end leaves the label's text alone.
  if (_priceLabel && gps != nullptr && _itemId >= 0 && static_cast<size_t>(_itemId) < gps->inventarItemPrice1.size())
    _priceLabel->set_text(gps->inventarItemPrice1[static_cast<size_t>(_itemId)].ToString());
  LoadCount();
}

// OnEnable also calls this, possibly before Bind, hence the test for a negative id. An id past the
// end of the counts shows "x0".
void WeaponExpItem::LoadCount() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (!_countLabel || gps == nullptr || _itemId < 0) return;
  const size_t id = static_cast<size_t>(_itemId);
  _countLabel->set_text(engine::Format("x{0}", id < gps->inventarItems.size() ? gps->inventarItems[id] : 0));
}

void WeaponExpItem::OnBuyItem() {
  if (_itemId < 0) return;
  if (auto* dialog = Plex2UI::FindDialog<BuyItemDialog>(BuyItemDialog::kName)) {
    // Written before SetActive, so that the dialog already has the id when it is enabled.
    dialog->itemId = _itemId;
    dialog->gameObject().SetActive(true);
  }
}

WeaponExpShop& WeaponExpShop::Build(engine::SceneObject& page) {
  engine::SceneObject& o = engine::ui::Tools::AddChild(page, "weaponExpShop");
  auto& shop = o.AddComponent<WeaponExpShop>();
  // The slots' centres come out at -190, 0 and 190, which leaves 10 between cards 180 wide.
  for (int i = 0; i < kSlots; ++i)
    shop._weaponExpItems.emplace_back(&WeaponExpItem::Build(o, kSpacing * static_cast<float>(i - 1), 0));
  engine::Ref<WeaponExpShop> self(&shop);
  for (size_t i = 0; i < shop._x2Btns.size(); ++i) {
    engine::ui::Button& button = market::PlaceButton(
        o, "x2_" + std::to_string(i), kSpacing * (static_cast<float>(i) - 1), -170, &shop, "OnBuyX2", [self, i] {
          if (WeaponExpShop* s = self.get()) s->OnBuyX2(s->_x2Btns[i].get());
        });
    // The handler reads this entry when it is pressed, and OnBuyX2 finds the period by comparing
    // against the same array, so button i must stay at index i.
    shop._x2Btns[i] = &button;
    shop._pricesLabels[i] = &market::PlaceLabel(button.gameObject(), "price", 0, 0);
  }
  return shop;
}

void WeaponExpShop::Start() {
  InventoryScript* is = Vexel::IS.get();
  if (is != nullptr) {
    const auto& cards = is->expCards();
    // Stops at the shorter of the two lists: surplus cards are not shown, and surplus slots stay
    // unbound.
    for (size_t i = 0; i < cards.size() && i < _weaponExpItems.size(); ++i) {
      if (WeaponExpItem* slot = _weaponExpItems[i].get()) slot->Bind(cards[i].get());
    }
  }
  const GameParamsScript* gps = Vexel::GPS.get();
  const bool priced = gps != nullptr && static_cast<size_t>(kDoubler) < gps->specItemsPrice1.size();
  // Price i belongs to button i, the index that OnBuyX2 sends as the period.
  for (size_t i = 0; i < _pricesLabels.size(); ++i) {
    if (_pricesLabels[i] && priced) _pricesLabels[i]->set_text(gps->specItemsPrice1[kDoubler][i].ToString());
  }
}

void WeaponExpShop::OnBuyX2(const engine::ui::Button* pressed) {
  // Stays -1 when the button is not one of the three; the range test at the end then keeps
  // BuySpecItem from being called.
  int period = -1;
  for (size_t i = 0; i < _x2Btns.size(); ++i) {
    if (pressed != nullptr && _x2Btns[i].get() == pressed) period = static_cast<int>(i);
  }
  InventoryScript* is = Vexel::IS.get();
  GameParamsScript* gps = Vexel::GPS.get();
  if (is == nullptr || gps == nullptr) return;
  if (static_cast<size_t>(kDoubler) < is->specItemDesc.size()) {
    // Just an entry with three prices can be compared with the gold here. With 49 gold and a
    // goldPrice7 of 50, the second button opens the gold screen and sends nothing; with 50 gold
    // the purchase goes out.
    if (const auto* three = dynamic_cast<const SpecialItemThreePrices*>(is->specItemDesc[kDoubler].get())) {
      const float price = period == 0   ? static_cast<float>(three->goldPrice1)
                          : period == 1 ? static_cast<float>(three->goldPrice7)
                          : period == 2 ? static_cast<float>(three->goldPrice30)
                                        : std::numeric_limits<float>::max();
      if (price > gps->playerMoney3) return MainMenu::ShowGold();
    }
  }
  if (period >= 0 && period < static_cast<int>(_x2Btns.size()))
    gps->BuySpecItem(kDoubler, period, {&is->gameObject(), "BuySpecItemDone"});
}

// Counts are the one thing re-read; the experience amounts and prices stay as Bind wrote them.
void WeaponExpShop::ItemsCubesUpdate() {
  for (auto& slot : _weaponExpItems) {
    if (WeaponExpItem* item = slot.get()) item->LoadCount();
  }
}

}  // namespace vexel
