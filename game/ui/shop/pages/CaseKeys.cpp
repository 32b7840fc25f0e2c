/*
 * Shows how many case keys the player holds and offers packs of more. The counter takes the key's
 * item id from the game parameters and rereads the owned count when enabled or told that items
 * changed. The dialog collects the key packs the first time it is enabled and pairs them with its
 * rows by position: row i shows packs[i], and a click hands that same pack to the purchase hook.
 * Both lists must therefore keep their order once filled.
 */
#include "game/ui/shop/pages/CaseKeys.h"

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/ui/Tools.h"
#include "game/app/Vexel.h"
#include "engine/ui/Grid.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/shop/pages/SpecialItemsMenu.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {

// The id has to be read before the count. Without game parameters it stays as set, by default -1,
// and the label shows 0.
void KeyCounter::Awake() {
  if (const GameParamsScript* gps = Vexel::GPS.get()) itemId = gps->getKeyItemId();
  Invalidate();
}

void KeyCounter::Invalidate() {
  const GameParamsScript* gps = Vexel::GPS.get();
  // No key item (-1) or one outside the owned table counts as none held.
  const bool known = gps != nullptr && itemId >= 0 && static_cast<size_t>(itemId) < gps->inventarItems.size();
  if (label) label->set_text(std::to_string(known ? gps->inventarItems[static_cast<size_t>(itemId)] : 0));
}

void KeyCounter::onAddKeyClick() { MainMenu::ShowGold(); }

KeyShopDialog& KeyShopDialog::Build(engine::SceneObject& dialog, int rows) {
  auto& d = dialog.AddComponent<KeyShopDialog>();
  KeyShopDialog* self = &d;
  for (int i = 0; i < rows; ++i) {
    engine::SceneObject& row = engine::ui::Tools::AddChild(dialog, "row" + std::to_string(i));
    // Rows run downwards 90 units apart: row 0 at y 120, row 1 at 30, row 2 at -60.
    row.transform().set_localPosition({0, 120 - 90 * static_cast<float>(i), 0});
    KeyShopItem item;
    item.row = &row;
    item.keyCountlabel = &market::Place<engine::ui::Label>(row, "count", -150, 0, 120, 40, 5);
    item.pricelabel = &market::Place<engine::ui::Label>(row, "price", 0, 0, 160, 40, 5);
    // Copied for the click handler, which runs long after the loop counter is gone.
    const size_t index = static_cast<size_t>(i);
    item.button = &market::PlaceButton(row, "btnBuy", 150, 0, self, "onClickItem", [self, index] {
                     self->onClickItem(index);
                   }).gameObject();
    d.keyItems.push_back(item);
  }
  market::PlaceButton(dialog, "btnClose", 300, 200, self, "OnClose", [self] { self->gameObject().SetActive(false); });
  engine::SceneObject& list = engine::ui::Tools::AddChild(dialog, "owned");
  auto& keys = list.AddComponent<KeyInfoList>();
  keys.container = &market::PlaceGrid(list, "container", -300, -200, 200, 5).gameObject();
  d.owned = &keys;
  return d;
}

// The flag is set on the first enable, so showing the list again keeps the cells it has; a direct
// call to SelectItemsForMenu rebuilds them.
void KeyInfoList::OnEnable() {
  if (built_) return;
  built_ = true;
  SelectItemsForMenu();
}

void KeyInfoList::SelectItemsForMenu() {
  if (!container) return;
  market::ClearChildren(*container);
  const InventoryScript* is = Vexel::IS.get();
  const GameParamsScript* gps = Vexel::GPS.get();
  if (is != nullptr && gps != nullptr)
    for (size_t id = 0; id < is->itemDesc.size(); ++id) {
      const ItemDescObj* d = is->itemDesc[id].get();
      if (d == nullptr || d->Hidden || d->itemType != ShopItemType::keys) continue;
      // An item's id is its place in both tables, but the owned table may be the shorter one, so
      // the bound is tested before the count is read.
      if (id >= gps->inventarItems.size() || gps->inventarItems[id] <= 0) continue;
      SpecMenu::AddCell(*container, FastInventar(InventarType::items, static_cast<int>(id)), nullptr);
    }
  if (auto* grid = container->GetComponent<engine::ui::Grid>()) grid->Reposition();
}

// The packs are gathered once, while the rows' visibility, counts and prices are redone on each
// enable. A pack qualifies when its type is hidden and its first item is the key; packs beyond the
// number of rows are not shown.
void KeyShopDialog::OnEnable() {
  if (!built_) {
    built_ = true;
    const GameParamsScript* gps = Vexel::GPS.get();
    const FastInventar key(InventarType::items, gps != nullptr ? gps->getKeyItemId() : -1);
    for (const PackBox::Pack& pack : PackBox::list(nullptr, true))
      if (pack && pack->type == static_cast<int>(PackType::hidden) && !pack->items.empty() && pack->items.front() == key) {
        engine::Log::Info("KeyShopDialog: pack " + std::to_string(pack->id));
        packs.push_back(pack);
      }
  }
  const auto* price = Shop::Hook(Shop::links().moneyNameForPack, "moneyNameForPack");
  for (size_t i = 0; i < keyItems.size(); ++i) {
    const KeyShopItem& item = keyItems[i];
    // A row without a pack has nothing to sell.
    const bool sold = i < packs.size() && packs[i];
    if (item.row) item.row->SetActive(sold);
    if (!sold) continue;
    // Counts run parallel to items, so the first count belongs to the key matched above; a count
    // of 5 shows "x5", and a pack without counts shows "x0".
    if (item.keyCountlabel) item.keyCountlabel->set_text("x" + std::to_string(packs[i]->cnt.empty() ? 0 : packs[i]->cnt.front()));
    if (item.pricelabel) item.pricelabel->set_text(price != nullptr ? (*price)(*packs[i]).value_or("") : std::string());
  }
}

// The dialog closes whatever happens: a row without a pack, or a missing purchase hook, just skips
// the purchase.
void KeyShopDialog::onClickItem(size_t row) {
  if (row < packs.size() && packs[row])
    if (const auto* buy = Shop::Hook(Shop::links().buyPack, "buyPack")) (*buy)(*packs[row]);
  gameObject().SetActive(false);
}

ENGINE_MESSAGES_TABLE(KeyCounter, ItemsCubesUpdate)

}  // namespace vexel
