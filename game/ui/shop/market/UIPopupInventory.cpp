/*
 * Runs the small context menu that opens beside a skin cell. Show is the way in: it strips the
 * craft flag where crafting isn't possible, then opens the menu or closes it. InternalShow stores
 * the cell and flags, and activating the object leads to OnEnable, which picks the buttons from
 * those flags. The click handlers then work on the stored cell, so cell and flags must be set
 * before the object becomes active.
 */
#include "game/ui/shop/market/UIPopupInventory.h"

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/market/ItemSellDialog.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/market/CraftMenu.h"
#include "game/ui/shop/market/HistoryPage.h"
#include "game/ui/shop/market/ViewItemMarketplaceMenu.h"
#include "game/ui/shop/widgets/MarketBuild.h"
#include "game/ui/shop/widgets/MarketItem.h"

namespace vexel {

UIPopupInventory& UIPopupInventory::Build(engine::SceneObject& popup) {
  // Switched off before the component is added, so that OnEnable can't run while the grid and
  // buttons are still missing.
  popup.SetActive(false);
  auto& p = popup.AddComponent<UIPopupInventory>();
  UIPopupInventory* self = &p;
  p._widget = &market::Place(popup, "frame", 0, 0, 200, 300, 1);
  p.grid = &market::PlaceGrid(popup, "buttons", 0, 120, 60, 1);
  p.grid->cellWidth = 190;
  engine::SceneObject& g = p.grid->gameObject();
  p.viewButton = &market::PlaceButton(g, "view", 0, 0, self, "onViewClick", [self] { self->onViewClick(); }).gameObject();
  p.marketButton = &market::PlaceButton(g, "market", 0, 0, self, "onMarketClick", [self] { self->onMarketClick(); }).gameObject();
  p.sellButton = &market::PlaceButton(g, "sell", 0, 0, self, "onSellClick", [self] { self->onSellClick(); }).gameObject();
  p.craftButton = &market::PlaceButton(g, "craft", 0, 0, self, "onvCraftClick", [self] { self->onvCraftClick(); }).gameObject();
  p.revertSellButton =
      &market::PlaceButton(g, "revert", 0, 0, self, "onRevertSellClick", [self] { self->onRevertSellClick(); }).gameObject();
  return p;
}

void UIPopupInventory::Show(MarketItem& cell, int flags) {
  const WSkinDescObj* s = WeaponSkins::Get(cell.skinId());
  // An unknown skin loses the craft flag too, not just one of legendary rank or above or of the
  // dec group. INVENTORY is 2 | 4 = 6, so such a cell is left with 4, the sell button alone.
  if (s == nullptr || static_cast<int>(s->rareType) >= static_cast<int>(RareType::legendary) ||
      s->group == WeaponUpgradeGroup::dec)
    flags &= ~CRAFT;
  UIPopupInventory* popup = Plex2UI::Find<UIPopupInventory>(kName);
  if (popup == nullptr) {
    engine::Log::Warning("UIPopupInventory: no \"InventoryPopup\"");
    return;
  }
  // hideFrame is compared with the current frame so that a click which has already closed the menu
  // in this frame doesn't open it again.
  if (!popup->gameObject().activeSelf() && popup->hideFrame != engine::Time::frameCount())
    popup->InternalShow(cell, flags);
  else
    popup->Hide();
}

void UIPopupInventory::InternalShow(MarketItem& cell, int flags) {
  _marketItem = &cell;
  _flags = flags;
  _owner = &cell.gameObject();
  // Activating an object that is already active wouldn't refresh it, so the buttons are rebuilt by
  // hand for the new cell and flags.
  if (gameObject().activeSelf()) OnEnable();
  gameObject().SetActive(true);
  MoveAndConstrain(cell.transform().position());
}

void UIPopupInventory::OnEnable() {
  ShowButtons();
  UIPopupMenu::OnEnable();
}

// View and market depend on no flag and are left as they are. The frame's height follows from the
// buttons that remain active: with four of them and a cell height of 60 it becomes 4 * 60 + 5 =
// 245.
void UIPopupInventory::ShowButtons() {
  market::SetActive(sellButton.get(), (_flags & SELL) != 0);
  market::SetActive(craftButton.get(), (_flags & CRAFT) != 0);
  market::SetActive(revertSellButton.get(), (_flags & REVERT) != 0);
  if (grid) {
    grid->Reposition();
    int shown = 0;
    for (engine::Transform* t : grid->transform().children()) shown += t->gameObject().activeSelf() ? 1 : 0;
    if (_widget) _widget->set_height(static_cast<int>(grid->cellHeight * static_cast<float>(shown)) + 5);
  }
}

int UIPopupInventory::skin() const { return _marketItem ? _marketItem->skinId() : -1; }

void UIPopupInventory::onViewClick() {
  // The number is taken before Hide, so the page opened next doesn't depend on what closing does
  // to the stored cell; it is -1 if no cell is set.
  const int id = skin();
  Hide();
  if (Plex2Menu* menu = Plex2Menu::instance())
    if (auto* view = menu->OpenTab<ViewWeaponMenu>(ViewWeaponMenu::kName, true)) view->ShowSkin(id, false);
}

void UIPopupInventory::onMarketClick() {
  const int id = skin();
  Hide();
  if (Plex2Menu* menu = Plex2Menu::instance())
    if (auto* view = menu->OpenTab<ViewItemMarketplaceMenu>(ViewItemMarketplaceMenu::kName, true)) view->Show(id);
}

void UIPopupInventory::onSellClick() {
  const int id = skin();
  Hide();
  if (auto* sell = Plex2UI::FindAndOpenDialog<ItemSellDialog>(ItemSellDialog::kName)) sell->SetMarketItem(id);
}

// Withdraws the listing by its own id together with the skin's. A cell that sits under a
// HistoryPage has that page told straight after the call; elsewhere the request is all that
// happens.
void UIPopupInventory::onRevertSellClick() {
  engine::Ref<MarketItem> cell = _marketItem;
  GameParamsScript* gps = Vexel::GPS.get();
  if (!cell || gps == nullptr) return;
  gps->CancelItemOnMarket(cell->id, cell->skinId(), nullptr);
  if (auto* page = cell->gameObject().GetComponentInParent<HistoryPage>()) page->onItemRevert(*cell);
}

void UIPopupInventory::onvCraftClick() {
  const int id = skin();
  Hide();
  if (Plex2Menu* menu = Plex2Menu::instance())
    if (auto* craft = menu->OpenTab<CraftMenu>(CraftMenu::kName, true)) craft->Show(id);
}

}  // namespace vexel
