#pragma once
// The controls editor (tab "controls_menu"): the player drags the HUD's touch
// controls, sizes and fades the selected one with its handles and sets the
// shoot-zone height. Shown, it reads the stored layout for the screen's
// aspect ratio; hidden, it stores it and makes a running battle's HUD apply it.
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"

namespace vexel {

class PursuerForButton;

class ControlsMenu : public engine::Behaviour {
 public:
  static constexpr std::string_view kName = "controls_menu";

  std::vector<engine::Ref<engine::ui::Sprite>> dragControls;
  engine::Ref<PursuerForButton> pursuer;
  engine::Ref<engine::ui::Sprite> lstick;
  engine::Ref<engine::ui::Slider> shootZoneSlider;
  std::vector<engine::Vector3> DefaultPos, DefaultSize;
  std::vector<float> DefaultAlpha;

  // The editor's widgets under the tab object: the controls in the battle
  // HUD's order (an empty slot where the HUD has one).
  static ControlsMenu& Build(engine::SceneObject& tab);

  void SetDefaultPos();
  void CloseMenu();
  void Select(engine::ui::Sprite* control);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool _defaultsTaken = false;
};

}  // namespace vexel
