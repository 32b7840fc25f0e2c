#pragma once
// The aiming screens, opened from the options screen: touch aiming (tab
// "OPTIONS_SENSITIVITY_ZR") and gyroscope aiming (tab "OPTIONS_GYRO_ZR ", the
// name ends in a blank). Shown, they load the profile's values into their
// sliders; hidden, they write them back in memory (the options screen stores
// them). A reset puts the asset defaults into the sliders only.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/ui/settings/menus/AimRows.h"

namespace vexel {

class UIToggleGroup;

class SensitivityMenu : public engine::Behaviour {
 public:
  static constexpr std::string_view kName = "OPTIONS_SENSITIVITY_ZR";

  engine::Ref<engine::ui::Slider> overallSensitivity, aimVerticalMul, aimAccelerationMul;
  AimRows rows;
  float mouseSensDelta = 0;

  static SensitivityMenu& Build(engine::SceneObject& tab);
  const SensitivitySettingsConfig* _config() const;

  void OnAdvancedSettingsToggle() { rows.ShowRows(); }
  void ReturnDefaultSensSetting();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

class GyroscopeSettingsMenu : public engine::Behaviour {
 public:
  static constexpr std::string_view kName = "OPTIONS_GYRO_ZR ";

  engine::Ref<UIToggleGroup> _modeToggleGroup;
  engine::Ref<engine::ui::Slider> _sensitivitySlider, _verticalSensitivitySlider;
  engine::Ref<engine::ui::Toggle> _inversionModeToggle;
  AimRows rows;
  float _gyroSensDelta = 0;

  static GyroscopeSettingsMenu& Build(engine::SceneObject& tab);
  const GyroScopeSettingsConfig* _config() const;

  void OnAdvancedSettingsClick() { rows.ShowRows(); }
  void ReturnToDefaultSettings();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vexel
