#pragma once
// The price-button family: what something costs in silver or gold, in keys or
// in platform money. Screens hold a BasePriceButton and set `isGold`, then
// `value` and `fi`; a KeyButton gets its key count in `textLabel` instead.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/FastInventar.h"
#include "game/data/PriceValue.h"

namespace vexel {

class BasePriceButton : public engine::Behaviour {
 public:
  virtual engine::ui::Label* textLabel() const { return nullptr; }
  virtual void set_isGold(bool) {}
  virtual bool isGold() const { return false; }
  virtual void set_value(int) {}
  virtual void set_fi(FastInventar) {}
};

class PriceButton : public BasePriceButton {
 public:
  static constexpr float kGap = 8.0f;

  engine::Ref<engine::ui::Sprite> gold;       // in-game currency icon
  engine::Ref<engine::ui::TextureWidget> tx;  // platform money icon
  engine::Ref<engine::ui::Label> text;
  bool center = false;

  engine::ui::Label* textLabel() const override { return text.get(); }
  // true: an in-game price with the `gold` sprite; false: platform money.
  void set_isGold(bool on) override;
  bool isGold() const override { return _ismoney; }
  void set_value(int v) override;
  void set_fi(FastInventar fi) override;
  virtual void collect();
  // The price of a PriceValue whatever the mode.
  void set_nonRealValue(const PriceValue& v);
  bool isEnabled() const;
  void set_isEnabled(bool on);
  // Icon and text side by side around the centre.
  void Reposition();

  void Awake() override;

 private:
  bool _ismoney = false;
};

class KeyButton : public BasePriceButton {
 public:
  engine::Ref<engine::ui::Label> costKeysLabel;
  engine::ui::Label* textLabel() const override { return costKeysLabel.get(); }
};

class SaleKeyButton : public KeyButton {
 public:
  engine::Ref<engine::ui::Label> oldPriceLabel;
};

// The button of a real-money product: the store's price text.
class RealPriceButton : public engine::Behaviour {
 public:
  std::string str = "{0}";
  engine::Ref<engine::ui::TextureWidget> gold;
  engine::Ref<engine::ui::Label> text;
  bool center = false;

  void set_valueStr(const std::string& s);
  void set_value(int v);
  void Reposition();

  void Start() override;
  void Update() override;
};

}  // namespace vexel
