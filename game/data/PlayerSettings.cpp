#include "game/data/PlayerSettings.h"

#include <string>

#include "engine/prefs/Prefs.h"
#include "game/app/VexelScreen.h"

namespace vexel {
namespace {

using engine::Prefs;

bool FlagIs1(std::string_view key, bool def) { return Prefs::GetInt(key, def ? 1 : 0) == 1; }
bool FlagAbove0(std::string_view key, bool def) { return Prefs::GetInt(key, def ? 1 : 0) > 0; }
void SetFlag(std::string_view key, bool on) { Prefs::SetInt(key, on ? 1 : 0); }

// One sight factor's key suffix with its field.
struct Sight {
  const char* name;
  float SightFactors::*field;
};
constexpr Sight kSights[] = {
    {"DefaultSight", &SightFactors::Default}, {"HoloSight", &SightFactors::Holo},
    {"Colim1Sight", &SightFactors::Colim1},   {"Colim2Sight", &SightFactors::Colim2},
    {"MonocleSight", &SightFactors::Monocle}, {"2xSight", &SightFactors::X2},
    {"SrsSight", &SightFactors::Srs},         {"BravoSight", &SightFactors::Bravo},
    {"5xSight", &SightFactors::X5},
};

void LoadSights(std::string_view prefix, SightFactors& into, const SightFactors& def) {
  for (const Sight& s : kSights) into.*s.field = Prefs::GetFloat(std::string(prefix) + s.name, def.*s.field);
  into.SniperMul = Prefs::GetFloat(std::string(prefix) + "SniperMul", def.SniperMul);
}

// Saved in the order the store has always held them: the sniper factor after
// the monocle one.
void SaveSights(std::string_view prefix, const SightFactors& from) {
  for (size_t i = 0; i < std::size(kSights); ++i) {
    Prefs::SetFloat(std::string(prefix) + kSights[i].name, from.*kSights[i].field);
    if (kSights[i].field == &SightFactors::Monocle) Prefs::SetFloat(std::string(prefix) + "SniperMul", from.SniperMul);
  }
}

}  // namespace

void PlayerSettings::set_aimAccelerationMul(float value) {
  aimAccelerationMul_ = value;
  aimAccelerationValueCached = root.accelerationAmplitude * value;
}

void PlayerSettings::Start(GameParamsScript& gps) {
  gps.mouseSens = gps.SensitivityMob.Value;
  gps.mouseSensMin = gps.SensitivityMob.Min;
  gps.mouseSensMax = gps.SensitivityMob.Max;
  GyroscopeSensitivity = GyroscopeConfig.GyroscopeSensitivityParams.Value;
  GyroSensMin = GyroscopeConfig.GyroscopeSensitivityParams.Min;
  GyroSensMax = GyroscopeConfig.GyroscopeSensitivityParams.Max;

  gps._playerWinrateStack = Prefs::GetInt("winrate", 0);
  root.shootZone = Prefs::GetFloat("shootZone", root.shootZoneDefaul);
  if (Prefs::HasKey("autoaim")) {
    root.autofire = Prefs::GetInt("autoaim", 1) == 1;
    Prefs::DeleteKey("autoaim");
  }
  root.autofire = FlagIs1("autofire", root.autofire);
  root.autoAim = FlagIs1("autoaim2", root.autoAim);
  root.onlyFriendsInvite = FlagIs1("onlyFriendsInvite", root.onlyFriendsInvite);
  root.DynamicCrosshair = FlagIs1("Sight.dynamicCrosshair", root.DynamicCrosshair);
  if (Prefs::HasKey("screen")) Prefs::DeleteKey("screen");
  VexelScreen::set_resolution_index(Prefs::GetInt("screen3", gps.DefaultResolutionLevel));
  root.ShowHUDFPS = FlagIs1("ShowHUDFPS", false);
  root.ShowHUDPing = FlagIs1("ShowHUDPing", false);
  LoadConfig(gps);
}

void PlayerSettings::LoadSensitivitySettings(GameParamsScript& gps) {
  const SensitivitySettingsConfig& c = sensitivityConfig;
  gps.mouseSens = Prefs::GetFloat("mouseSens", gps.mouseSens);
  aimVerticalMul = Prefs::GetFloat("aimVerticalMul", c.AimVerticalMul);
  set_aimAccelerationMul(Prefs::GetFloat("aimAccelerationMul", c.AimAccelerationMul));
  AdvancedSettingsEnabled = FlagAbove0("AdvancedSettingsEnabled", c.AdvancedSettingsEnabled);
  SimpleAimSightSensitivity = Prefs::GetFloat("SimpleAimSightSensitivity", c.SimpleAimSensitivity);
  SimpleSniperSightSensitivity = Prefs::GetFloat("SimpleSniperSightSensitivity", c.SimpleSniperSensitivity);
  LoadSights("aim", aim, c.sights);
}

void PlayerSettings::LoadGyroscopeSettings() {
  const GyroScopeSettingsConfig& c = GyroscopeConfig;
  root.GyroscopeMode = Prefs::GetInt("GyroscopeMode", static_cast<int>(c.gyroscopeMode));
  GyroscopeSensitivity = Prefs::GetFloat("_gyroSensitivity", c.GyroscopeSensitivityParams.Value);
  GyroAimVerticalMul = Prefs::GetFloat("GyroAimVerticalMul", c.VerticalSensitivityMul);
  GyroAdvancedSettingsEnabled = FlagAbove0("GyroAdvancedSettingsEnabled", c.AdvancedSettingsEnabled);
  GyroInversionModeEnabled = FlagAbove0("GyroInversionModeEnabled", c.InversionMode);
  SimpleGyroAimSightSensitivity = Prefs::GetFloat("SimpleGyroAimSightSensitivity", c.SimpleSightSensitivity);
  SimpleGyroSniperSightSensitivity =
      Prefs::GetFloat("SimpleGyroSniperSightSensitivity", c.SimpleSniperSightSensitivity);
  LoadSights("GyroAim", gyroAim, c.sights);
}

void PlayerSettings::LoadConfig(GameParamsScript& gps) {
  LoadSensitivitySettings(gps);
  LoadGyroscopeSettings();
  const ControlsSettingsConfig& c = controlsConfig;
  root.lefthanded = FlagIs1("lefthanded", c.LeftHandedMode);
  root.fastWeaponChange = FlagIs1("fastWeaponChange", c.FastWeaponChangeMode);
  root.lsticksStaticMode = FlagIs1("lsticksStaticMode", c.LeftStickStatickMode);
  root.HoldToCrouch = FlagAbove0("HoldToCrouch", c.HoldToCrouchMode);
  root.shootButtonMode = Prefs::GetInt("shootButtonMode", c.ShootButtonMode);
  root.holdAimButton = FlagAbove0("holdAimButton", c.HoldAimButtonMode);
  root.fireOnUpShotgun = FlagIs1("fireOnUpShotgun", c.FireOnUpShotgunMode);
  root.fireOnUpSniper = FlagIs1("fireOnUpSniper", c.FireOnUpSniperMode);
  root.EnableWeaponAutopickup = FlagIs1("EnableWeaponAutopickup", c.EnableWeaponAutopickup);
  root.visibleShootButton = FlagAbove0("visibleShootButton", root.visibleShootButton);
  root.microVol = Prefs::GetFloat("microVol", root.microVol);
  root.voiceChatVol = Prefs::GetFloat("voiceChatVol", root.voiceChatVol);
  FieldOfView = Prefs::GetInt("FieldOfView", gps.playerConfig.StandartFieldOfView);
}

void PlayerSettings::SaveSensitivitySettings(const GameParamsScript& gps) {
  Prefs::SetFloat("mouseSens", gps.mouseSens);
  Prefs::SetFloat("aimVerticalMul", aimVerticalMul);
  Prefs::SetFloat("aimAccelerationMul", aimAccelerationMul_);
  SetFlag("AdvancedSettingsEnabled", AdvancedSettingsEnabled);
  SetFlag("GyroInversionModeEnabled", GyroInversionModeEnabled);
  Prefs::SetFloat("SimpleAimSightSensitivity", SimpleAimSightSensitivity);
  Prefs::SetFloat("SimpleSniperSightSensitivity", SimpleSniperSightSensitivity);
  SaveSights("aim", aim);
}

void PlayerSettings::SaveGyroscopeSettings() {
  Prefs::SetInt("GyroscopeMode", root.GyroscopeMode);
  Prefs::SetFloat("_gyroSensitivity", GyroscopeSensitivity);
  Prefs::SetFloat("GyroAimVerticalMul", GyroAimVerticalMul);
  SetFlag("GyroAdvancedSettingsEnabled", GyroAdvancedSettingsEnabled);
  Prefs::SetFloat("SimpleGyroAimSightSensitivity", SimpleGyroAimSightSensitivity);
  Prefs::SetFloat("SimpleGyroSniperSightSensitivity", SimpleGyroSniperSightSensitivity);
  SaveSights("GyroAim", gyroAim);
}

void PlayerSettings::SaveConfig(const GameParamsScript& gps) {
  SaveSensitivitySettings(gps);
  SaveGyroscopeSettings();
  Prefs::SetFloat("mouseSens", gps.mouseSens);
  SetFlag("lefthanded", root.lefthanded);
  SetFlag("fastWeaponChange", root.fastWeaponChange);
  SetFlag("lsticksStaticMode", root.lsticksStaticMode);
  SetFlag("HoldToCrouch", root.HoldToCrouch);
  Prefs::SetInt("shootButtonMode", root.shootButtonMode);
  SetFlag("holdAimButton", root.holdAimButton);
  SetFlag("fireOnUpSniper", root.fireOnUpSniper);
  SetFlag("fireOnUpShotgun", root.fireOnUpShotgun);
  SetFlag("EnableWeaponAutopickup", root.EnableWeaponAutopickup);
  SetFlag("visibleShootButton", root.visibleShootButton);
  Prefs::SetFloat("microVol", root.microVol);
  Prefs::SetFloat("voiceChatVol", root.voiceChatVol);
  Prefs::SetInt("FieldOfView", FieldOfView);
}

}  // namespace vexel
