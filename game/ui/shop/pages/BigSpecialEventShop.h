#pragma once
// The large product cell of the stocks page: item icons, the figures of the
// weapon it sells, a countdown and a real-money buy button. The offer and the
// pack cells fill it each in their own way.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"

namespace vexel {

class ItemDescIcon;

class BigSpecialEventShop : public engine::Behaviour {
 public:
  static constexpr int kIcons = 4;

  std::vector<engine::Ref<ItemDescIcon>> items;
  engine::Ref<engine::SceneObject> buyButton;  // real money
  engine::Ref<engine::ui::Label> buyLabel;
  // The weapon's figures: damage, accuracy, shot interval, clip, ammunition, recoil, weight.
  std::vector<engine::Ref<engine::ui::Label>> ttx;
  engine::Ref<engine::ui::Label> timer;
  engine::Ref<engine::ui::Label> titleLabel;
  bool isWeapon = false;

  virtual void PackInit() {}
  virtual void EnableTimer();
  virtual void onBuyClick() {}

  void Start() override { PackInit(); }

 protected:
  // The widgets every such cell has; the timer sits under `timerParent`.
  static void BuildWidgets(BigSpecialEventShop& c, engine::SceneObject& cell, engine::SceneObject& timerParent);
  // The title by whether the countdown shows.
  void ShowTitle();
  // The figures of `weapon` in the ttx labels, or their rows hidden when it sells none.
  void ShowFigures(int weapon);
  // The buy button's "buy for" text with the store's price.
  void ShowStorePrice(const std::string& price);
};

}  // namespace vexel
