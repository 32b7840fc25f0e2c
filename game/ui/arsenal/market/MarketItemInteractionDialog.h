#pragma once
// "dialog_skinItem": the actions on one owned or traded skin, offered by
// flags: view it, find it in the market or in a case, craft with it, sell it,
// withdraw its listing or wear it. Every button closes the dialog after it.
#include "engine/core/Behaviour.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "game/ui/shop/widgets/MarketItem.h"

namespace vexel {

class MarketItemInteractionDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_skinItem";
  static constexpr int CRAFT = 2, SELL = 4, REVERT = 8, USE = 16, HISTORY = 8;
  static constexpr int INVENTORY = CRAFT | SELL | USE;

  engine::Ref<MarketItem> _marketItemView;
  engine::Ref<engine::ui::Label> _skinInUseLabel;
  engine::Ref<engine::ui::Grid> _buttonsGrid;
  engine::Ref<engine::SceneObject> _findInCaseButton, _sellButton, _craftButton, _cancelSellingButton, _useButton;
  engine::Ref<MarketItem> _marketItem;

  static MarketItemInteractionDialog& Build(engine::SceneObject& dialog);

  void Show(MarketItem& cell, int flags);
  void OnViewClick();
  void OnFindInMarketClick();
  void OnFindInCaseClick();
  void OnCraftClick();
  void OnSellClick();
  void OnCancelSellingClick();
  void OnUseClick();
  void Close();

 private:
  int skin() const { return _marketItem ? _marketItem->skinId() : -1; }
};

// Whether the skin offers crafting at all: below legendary and no charm.
bool CraftableRarity(int skinId);

}  // namespace vexel
