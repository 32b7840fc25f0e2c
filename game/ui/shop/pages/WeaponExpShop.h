#pragma once
// The weapon-experience page's sales: the experience cards (each opens the buy
// dialog for its card) and the experience doubler (special item 4) for one,
// seven or thirty days.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace vexel {

class ExpCardObj;

class WeaponExpItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> _addExpLabel, _priceLabel, _countLabel;
  int _itemId = -1;

  static WeaponExpItem& Build(engine::SceneObject& parent, float x, float y);
  void Bind(const ExpCardObj* card);
  void LoadCount();
  void OnBuyItem();
  void OnEnable() override { LoadCount(); }
};

class WeaponExpShop : public engine::Behaviour {
 public:
  static constexpr int kDoubler = 4;
  static constexpr int kSlots = 3;

  std::vector<engine::Ref<WeaponExpItem>> _weaponExpItems;
  std::array<engine::Ref<engine::ui::Label>, 3> _pricesLabels;
  std::array<engine::Ref<engine::ui::Button>, 3> _x2Btns;

  static WeaponExpShop& Build(engine::SceneObject& page);
  void Start() override;
  void OnBuyX2(const engine::ui::Button* pressed);
  void ItemsCubesUpdate();

 private:
  ENGINE_MESSAGES(WeaponExpShop)
};

}  // namespace vexel
