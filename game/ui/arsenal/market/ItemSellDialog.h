#pragma once
// "dialog_sell_item": a price for one skin, and the sale. The seller is shown
// what the price leaves after the market's share (the price divided by 1.25).
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "game/ui/shop/widgets/MarketItem.h"

namespace vexel {

class ItemSellDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_sell_item";

  engine::Ref<engine::ui::Button> sellButton;
  engine::Ref<engine::ui::Input> inputPrice;
  engine::Ref<engine::ui::Label> finalPrice;
  engine::Ref<MarketItem> marketItem;
  float price = 0.0f;
  bool canSell = false;
  float _minPrice = 0.02f;

  static ItemSellDialog& Build(engine::SceneObject& dialog);

  void Awake() override;
  void OnEnable() override;
  void SetMarketItem(int skinId);
  void OnSetPrice();
  void OnPriceSubmit();
  void onSellButton();

 private:
  void ShowFinal();
  bool setting_ = false;  // the handler's own text change
};

}  // namespace vexel
