/*
 * Connects the market screens to the rest of the UI through callbacks, so callers need not include
 * the screens themselves. It registers a builder for each screen under its kName, the same name
 * OpenTab and Find use here, then fills the hook tables of the menu and the item dialogs. The
 * callbacks capture nothing and look up their screen or page on each call, doing nothing if it is
 * not found.
 */
#include "game/ui/shop/market/MarketInstall.h"

#include "engine/core/Transform.h"
#include "game/ui/arsenal/market/MarketDialogLinks.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/shop/market/CraftMenu.h"
#include "game/ui/shop/market/FiltersMarketMenu.h"
#include "game/ui/shop/market/HistoryPage.h"
#include "game/ui/shop/market/InventoryPage.h"
#include "game/ui/shop/market/MarketGroupViewMenu.h"
#include "game/ui/shop/market/MarketPage.h"
#include "game/ui/shop/market/UIPopupInventory.h"
#include "game/ui/shop/market/MarketplaceMenu.h"
#include "game/ui/shop/market/ViewItemMarketplaceMenu.h"

namespace vexel {

namespace {

// Starts at the cell itself and climbs to the root, so the nearest T wins. Null means the cell
// does not sit under such a page, which the callbacks below use to ignore cells from elsewhere.
template <class T>
T* InParents(MarketItem& cell) {
  for (engine::Transform* t = &cell.transform(); t != nullptr; t = t->parent())
    if (T* found = t->gameObject().GetComponent<T>()) return found;
  return nullptr;
}

}  // namespace

void InstallShopMarketLinks() {
  using engine::SceneObject;
  UIRootBuilder::Register(MarketplaceMenu::kName, [](SceneObject& o) { MarketplaceMenu::Build(o); });
  UIRootBuilder::Register(ViewItemMarketplaceMenu::kName, [](SceneObject& o) { ViewItemMarketplaceMenu::Build(o); });
  UIRootBuilder::Register(CraftMenu::kName, [](SceneObject& o) { CraftMenu::Build(o); });
  UIRootBuilder::Register(MarketGroupViewMenu::kName, [](SceneObject& o) { MarketGroupViewMenu::Build(o); });
  UIRootBuilder::Register(FiltersMarketMenu::kName, [](SceneObject& o) { FiltersMarketMenu::Build(o); });
  UIRootBuilder::Register(UIPopupInventory::kName, [](SceneObject& o) { UIPopupInventory::Build(o); });

  MenuHooks& menu = MenuHooks::hooks();
  menu.marketPreload = [] { MarketPage::Preload(); };
  menu.marketToggleTab = [](int tab) {
    if (auto* screen = Plex2UI::Find<MarketplaceMenu>(MarketplaceMenu::kName)) screen->ToggleTab(tab);
  };

  MarketDialogLinks& dialogs = MarketDialogLinks::links();
  dialogs.showMarketView = [](int skin) {
    if (Plex2Menu* m = Plex2Menu::instance())
      if (auto* view = m->OpenTab<ViewItemMarketplaceMenu>(ViewItemMarketplaceMenu::kName, true)) view->Show(skin);
  };
  dialogs.lastMarketPrice = [](int skin) -> std::optional<float> {
    const auto& prices = MarketPage::LastPrices();
    // Uses find because operator[] would insert a price of 0 for an unlisted skin. An empty result
    // therefore means no price has been seen, and it also keeps MarketPage::Preload working, since
    // that skips its request once the map has an entry.
    const auto it = prices.find(skin);
    return it != prices.end() ? std::optional<float>(it->second) : std::nullopt;
  };
  dialogs.showCraft = [](int skin) {
    if (Plex2Menu* m = Plex2Menu::instance())
      if (auto* craft = m->OpenTab<CraftMenu>(CraftMenu::kName, true)) craft->Show(skin);
  };
  dialogs.itemReverted = [](MarketItem& cell) {
    if (auto* page = InParents<HistoryPage>(cell)) page->onItemRevert(cell);
  };
  dialogs.repositionInventory = [](MarketItem& cell) {
    if (auto* page = InParents<InventoryPage>(cell); page != nullptr && page->grid) page->grid->Reposition();
  };
}

}  // namespace vexel
