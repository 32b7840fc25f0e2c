#pragma once
// The player's device-local settings: controls, shooting aids, aiming
// sensitivity per sight, gyroscope aiming, HUD counters, voice volumes and
// field of view (the controls, aids, counters and volumes on the app root).
// Read from the stored preferences once, when the profile starts; written
// back by SaveConfig when the options screen applies changes.
// Every default comes from the editor-made settings records below, so a fresh
// install starts from their values. Main thread only.
#include "game/data/GameParamsScript.h"

namespace vexel {

struct ControlsSettingsConfig {
  int ShootButtonMode = 0;
  bool LeftHandedMode = false, FastWeaponChangeMode = false, LeftStickStatickMode = false,
       HoldAimButtonMode = false, FireOnUpShotgunMode = false, FireOnUpSniperMode = false,
       EnableWeaponAutopickup = true, HoldToCrouchMode = false;
};

// The per-sight factors, in the order the sight screen lists them.
struct SightFactors {
  float Default = 0.5f, Holo = 0.5f, Colim1 = 0.5f, Colim2 = 0.5f, Monocle = 0.5f, X2 = 0.5f, Srs = 0.5f,
        Bravo = 0.5f, X5 = 0.5f;
  float SniperMul = 0.25f;
  bool operator==(const SightFactors&) const = default;
};

struct SensitivitySettingsConfig {
  float AimVerticalMul = 0.5f, AimAccelerationMul = 0.2f;
  bool AdvancedSettingsEnabled = false;
  float SimpleAimSensitivity = 0.5f, SimpleSniperSensitivity = 0.25f;
  SightFactors sights;
};

struct GyroScopeSettingsConfig {
  enum class GyroscopeMode : int { disabled = 0, enabledInSight = 1, alwaysEnabled = 2 };
  GyroscopeMode gyroscopeMode = GyroscopeMode::disabled;
  MouseSensParams GyroscopeSensitivityParams{0.1f, 0.25f, 0.5f};
  float VerticalSensitivityMul = 1.0f;
  bool InversionMode = false, AdvancedSettingsEnabled = false;
  float SimpleSightSensitivity = 0.5f, SimpleSniperSightSensitivity = 0.25f;
  SightFactors sights;
};

class PlayerSettings {
 public:
  // The editor-made records.
  ControlsSettingsConfig controlsConfig;
  SensitivitySettingsConfig sensitivityConfig;
  GyroScopeSettingsConfig GyroscopeConfig;

  // Touch aiming.
  float aimVerticalMul = 0, aimAccelerationValueCached = 0;
  bool AdvancedSettingsEnabled = false;
  float SimpleAimSightSensitivity = 0, SimpleSniperSightSensitivity = 0;
  SightFactors aim;
  // Gyroscope aiming.
  float GyroscopeSensitivity = 0, GyroSensMin = 0, GyroSensMax = 0, GyroAimVerticalMul = 0;
  bool GyroAdvancedSettingsEnabled = false, GyroInversionModeEnabled = false;
  float SimpleGyroAimSightSensitivity = 0, SimpleGyroSniperSightSensitivity = 0;
  SightFactors gyroAim;
  int FieldOfView = 45;

  float aimAccelerationMul() const { return aimAccelerationMul_; }
  // Also refreshes the cached acceleration from the root's amplitude (its
  // default without a root).
  void set_aimAccelerationMul(float value);

  // The profile's start step: sensitivity ranges, the win history, the
  // first keys (with the two old-key migrations), then LoadConfig.
  void Start(GameParamsScript& gps);
  void LoadConfig(GameParamsScript& gps);
  // Does not flush the store to disk.
  void SaveConfig(const GameParamsScript& gps);
  void LoadSensitivitySettings(GameParamsScript& gps);
  void LoadGyroscopeSettings();
  void SaveSensitivitySettings(const GameParamsScript& gps);
  void SaveGyroscopeSettings();

 private:
  static constexpr float kAccelerationAmplitude = 3.0f;
  float aimAccelerationMul_ = 0;
};

}  // namespace vexel
