#pragma once
// The market screen's page of the player's own skins, gloves and charms, best
// rarity first; a click opens the skin dialog.
#include "engine/core/Behaviour.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "game/ui/shop/widgets/MarketItem.h"

namespace vexel {

class InventoryPage : public engine::Behaviour, public IMarketItemList {
 public:
  engine::Ref<engine::ui::Grid> grid;
  engine::Ref<engine::ui::Label> emptyInventoryLabel;
  engine::Ref<engine::ui::ScrollView> _scrollView;

  static InventoryPage& Build(engine::SceneObject& page);
  // The page's order: a strict weak order, so the grid's stable sort keeps ties in place.
  static int Compare(engine::Transform* a, engine::Transform* b);

  void Start() override;
  void OnEnable() override { Present(); }
  void WeaponsUpdate() { Present(); }
  void Present();
  void onItemClick(MarketItem& cell) override;

 private:
  ENGINE_MESSAGES(InventoryPage)
};

}  // namespace vexel
