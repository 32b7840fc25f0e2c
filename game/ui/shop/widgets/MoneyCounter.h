#pragma once
// The balance counters of the menus: silver follows the profile every frame,
// gold redraws when shown and on "ItemsCubesUpdate". Their "+" buttons open
// the shop's currency page.
#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"

namespace vexel {

class MoneyCounter : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label;

  // A counter with its "+" button at (x, y) of `parent`.
  static MoneyCounter& Build(engine::SceneObject& parent, float x, float y);
  void onAddClick();
  void Start() override;
  void Update() override;

 private:
  void Show();
  int _playerMoney1 = 0;
};

class RubyCounter : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label;

  static RubyCounter& Build(engine::SceneObject& parent, float x, float y);
  void onAddRubyClick();
  void ItemsCubesUpdate();
  void OnEnable() override { ItemsCubesUpdate(); }

 private:
  ENGINE_MESSAGES(RubyCounter)
};

}  // namespace vexel
