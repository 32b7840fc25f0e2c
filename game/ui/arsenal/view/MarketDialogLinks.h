#pragma once
// What the arsenal's skin screens and the market's item dialogs open above
// them, in the shop: the market view of a skin, the craft screen, the cases
// that hold a skin, a bundle, and the history and inventory pages a dialog
// reports back to. The shop's market and pages install them; a missing one is
// logged once and does nothing.
#include <functional>
#include <optional>
#include <utility>

#include "engine/base/Log.h"

namespace vexel {

class MarketItem;

struct MarketDialogLinks {
  std::function<void(int skinId)> showMarketView;            // "MARKET_VIEV_ZR", ViewItemMarketplaceMenu.Show
  std::function<void(int skinId)> showCraft;                 // "Craft_menuZR", CraftMenu.Show
  std::function<void(int skinId)> showHighlightedSkinCases;  // CasesPage.ShowHighlightedSkinCases
  std::function<void(MarketItem& cell)> itemReverted;        // HistoryPage.onItemRevert among the cell's parents
  std::function<void(MarketItem& cell)> repositionInventory; // the InventoryPage among the cell's parents
  std::function<std::optional<float>(int skinId)> lastMarketPrice;  // MarketPage.LastPrices, the lowest open price
  std::function<void(int packId)> showBundle;                  // the bundles page scrolled to the pack

  static MarketDialogLinks& links();
  // Calls `hook` when installed; else the missing hook is logged once.
  template <class F, class... A>
  static void Call(const F& hook, const char* name, A&&... args) {
    if (hook) hook(std::forward<A>(args)...);
    else engine::Log::MissingHook("MarketDialogLinks", name);
  }
};

}  // namespace vexel
