#pragma once
// "InventoryPopup": the small context menu of a skin cell: view, market,
// sell, craft (below legendary and no charm) and withdraw a listing.
#include "engine/ui/Grid.h"
#include "game/ui/frame/UIPopupMenu.h"

namespace vexel {

class MarketItem;

class UIPopupInventory : public UIPopupMenu {
 public:
  static constexpr const char* kName = "InventoryPopup";
  static constexpr int CRAFT = 2, SELL = 4, REVERT = 8, HISTORY = 8, INVENTORY = CRAFT | SELL;

  engine::Ref<engine::SceneObject> viewButton, marketButton, sellButton, craftButton, revertSellButton;
  engine::Ref<engine::ui::Grid> grid;
  engine::Ref<MarketItem> _marketItem;
  int _flags = 0;

  static UIPopupInventory& Build(engine::SceneObject& popup);
  // Opens the pop-up on `cell`; a second click while it shows closes it.
  static void Show(MarketItem& cell, int flags);
  void InternalShow(MarketItem& cell, int flags);

  void OnEnable() override;
  void onViewClick();
  void onMarketClick();
  void onSellClick();
  void onRevertSellClick();
  void onvCraftClick();

 private:
  void ShowButtons();
  int skin() const;
};

}  // namespace vexel
