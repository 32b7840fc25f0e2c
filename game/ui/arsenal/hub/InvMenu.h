#pragma once
// The inventory hub tab: a 3D room camera and the ways to the weapons screen
// and to the player market.
#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

namespace vexel {

class InvMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "INVENTORY_MENU_ZR";
  engine::Ref<engine::Camera> camera;

  // The tab's room camera and its two buttons.
  static InvMenu& Build(engine::SceneObject& tab);

  void OnEnable() override;
  void onArsenalClick();
  void onSkinsClick();
};

}  // namespace vexel
