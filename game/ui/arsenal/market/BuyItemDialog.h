#pragma once
// "dialog_buy_item": a number of one consumable item at its price per piece,
// chosen with a slider, plus and minus or typed in. The balance is checked
// here; a shortage opens the shop's currency page instead of sending.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextureWidget.h"
#include "game/ui/shop/widgets/PriceButton.h"

namespace vexel {

class BuyItemDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_buy_item";

  int itemId = -1;
  engine::Ref<engine::ui::Label> title;
  engine::Ref<engine::ui::TextureWidget> tx;
  engine::Ref<engine::ui::Input> cnt;
  engine::Ref<engine::ui::Slider> slider;
  engine::Ref<PriceButton> btn;
  int itemCount = 1;
  int Price = 0;
  bool _changing = false;

  static BuyItemDialog& Build(engine::SceneObject& dialog);
  void Awake() override;
  void OnEnable() override;

  void onSlider();
  void onEditCount();
  void onInc();
  void onDec();
  void onBuy();
  // The whole price, in 64 bits.
  std::int64_t Total() const { return std::int64_t{itemCount} * Price; }
  // The largest count whose whole price stays a 32-bit number.
  int MaxCount() const;

 private:
  void UpdateCount(bool text);
  bool PricedInGold() const;
};

}  // namespace vexel
