#pragma once
// The special-items shop (tab "items_menu"): one page of cells per filter
// toggle, special items or game items by page. A cell buys its item (a
// special item from the back end, request 28; a game item through the buy
// dialog) or, for a case or box, opens the case dialog instead.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Toggle.h"
#include "game/data/InventarType.h"
#include "game/ui/shop/widgets/UIInventoryItem.h"

namespace vexel {

class RentItemDialog;

class SpecMenu;

class SpecItem : public UIInventoryItem {
 public:
  engine::Ref<SpecMenu> page;
  engine::Ref<engine::ui::Button> addsButton;  // the rent box's video button
  void OnClick();
  void OnBuyClick() override;
  void OnAddsClick();
  void SpecificInvalidate() override;
};

// A box's cell: its key price beside the open button.
class BoxSpecItem : public SpecItem {
 public:
  engine::Ref<KeyButton> packBuyButton;
  void SpecificInvalidate() override;
};

class SpecMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "items_menu";
  static constexpr const char* kUnlockFirst = "Нужно разблокировать предыдуший предмет";

  std::vector<engine::Ref<engine::ui::Toggle>> filters;
  std::vector<engine::Ref<engine::SceneObject>> specificInfo;  // one per page, shown on its page only
  engine::Ref<engine::SceneObject> container;
  // The item kind of each page: special items first, then game items.
  std::vector<InventarType> pageTypes = {InventarType::spec, InventarType::items, InventarType::items,
                                         InventarType::items};
  int inventoryPageType = -1;
  engine::Ref<SpecItem> _selected;
  engine::Ref<RentItemDialog> rentDialog;  // found at start

  static SpecMenu& Build(engine::SceneObject& tab);
  // One item cell under `container`; `page` (may be null) gets its clicks.
  static SpecItem& AddCell(engine::SceneObject& container, FastInventar fi, SpecMenu* page);

  void SelectItemsForMenu(engine::ui::Toggle* toggle);
  void onChangeFilter();
  void onSelectItem(SpecItem* cell);
  void onSelectVexel(int itemId);
  void onBuyVexel(FastInventar item);
  void Start() override;

 private:
  static bool IsCase(FastInventar item);
  void BuyOrOpenCase(FastInventar item);
  int FirstOnFilter() const;
};

}  // namespace vexel
