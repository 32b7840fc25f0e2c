#pragma once
// What the market's item dialogs open above them, in the shop: the market view
// of a skin, the craft screen, the cases that hold a skin, and the history and
// inventory pages a dialog reports back to. The shop's market installs them;
// a missing one is logged once and does nothing.
#include <functional>

namespace vexel {

class MarketItem;

struct MarketDialogLinks {
  std::function<void(int skinId)> showMarketView;            // "MARKET_VIEV_ZR", ViewItemMarketplaceMenu.Show
  std::function<void(int skinId)> showCraft;                 // "Craft_menuZR", CraftMenu.Show
  std::function<void(int skinId)> showHighlightedSkinCases;  // CasesPage.ShowHighlightedSkinCases
  std::function<void(MarketItem& cell)> itemReverted;        // HistoryPage.onItemRevert among the cell's parents
  std::function<void(MarketItem& cell)> repositionInventory; // the InventoryPage among the cell's parents

  static MarketDialogLinks& links();
};

// Registers the builders of "dialog_skinItem" and "dialog_sell_item" with the UI root.
void InstallArsenalMarketLinks();

}  // namespace vexel
