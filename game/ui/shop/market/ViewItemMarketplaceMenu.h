#pragma once
// The skin view of the market ("MARKET_VIEV_ZR"): one skin, every listing on
// sale for it with its seller, price and buy button, the lowest and the average
// price, the StatTrak switch, the 3D view and, for an owned skin, the sale.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "game/ui/shop/widgets/MarketItem.h"

namespace vexel {

class ViewItemMarketplaceMenu;

class MarketplaceSellItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> nameLabel, priceLabel;
  engine::Ref<engine::ui::Button> buyButton;
  engine::Ref<ViewItemMarketplaceMenu> view;
  float price = 0.0f;
  std::int64_t id = 0;

  void Show();
  void onBuyClick();
  void FinalizeBuy(bool shouldHide, bool shouldEnable);
};

class ViewItemMarketplaceMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "MARKET_VIEV_ZR";

  engine::Ref<engine::ui::Grid> grid;
  engine::Ref<engine::SceneObject> viewButton, sellButton, loadingGO, inventoryItemPoint;
  engine::Ref<engine::ui::Label> titleLabel, blockSellLabel, minPriceLabel, middlePriceLabel, noSalesLabel;
  engine::Ref<engine::ui::Toggle> _stattrackCheckmark;
  engine::Ref<MarketItem> cell;
  int _skinId = -1;

  static ViewItemMarketplaceMenu& Build(engine::SceneObject& tab);

  void Awake() override;
  void Show(int skinId);
  void onItemsLoaded(const nlohmann::json& answer);
  void onItemClick(MarketplaceSellItem& row);
  void onViewClick();
  void onSellClick();
  void ItemsCubesUpdate();
  void OnStattrackToggle();

 private:
  void ClearRows();
  bool setting_ = false;
  ENGINE_MESSAGES(ViewItemMarketplaceMenu)
};

}  // namespace vexel
