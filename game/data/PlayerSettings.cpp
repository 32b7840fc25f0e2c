/*
 * Moves the player's settings between the preference store and three holders: this object,
 * GameParamsScript and the app root. Start copies the sensitivity ranges, reads the keys that it
 * alone handles and ends in LoadConfig, which loads the sensitivity and gyroscope groups before
 * the controls. A key that is not stored falls back to a settings record or to the value its
 * holder already has, so the records must be filled before Start. SaveConfig writes what
 * LoadConfig reads, under the same keys. Without an app root its settings are skipped and the
 * others still work.
 */
#include "game/data/PlayerSettings.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/app/VexelScreen.h"

namespace vexel {
namespace {

using engine::Prefs;

// On only when the stored number is exactly 1, while FlagAbove0 also takes 2 and up as on. The two
// agree on the 0 and 1 that SetFlag writes, so swapping them changes the meaning of other stored
// numbers only.
bool FlagIs1(std::string_view key, bool def) { return Prefs::GetInt(key, def ? 1 : 0) == 1; }
bool FlagAbove0(std::string_view key, bool def) { return Prefs::GetInt(key, def ? 1 : 0) > 0; }
void SetFlag(std::string_view key, bool on) { Prefs::SetInt(key, on ? 1 : 0); }

// One sight factor's key suffix with its field.
struct Sight {
  const char* name;
  float SightFactors::*field;
};
// The names are parts of stored keys: the prefix "aim" with "HoloSight" gives "aimHoloSight".
// After a rename, the value saved under the former key would no longer be found.
constexpr Sight kSights[] = {
    {"DefaultSight", &SightFactors::Default}, {"HoloSight", &SightFactors::Holo},
    {"Colim1Sight", &SightFactors::Colim1},   {"Colim2Sight", &SightFactors::Colim2},
    {"MonocleSight", &SightFactors::Monocle}, {"2xSight", &SightFactors::X2},
    {"SrsSight", &SightFactors::Srs},         {"BravoSight", &SightFactors::Bravo},
    {"5xSight", &SightFactors::X5},
};

void LoadSights(std::string_view prefix, SightFactors& into, const SightFactors& def) {
  for (const Sight& s : kSights) into.*s.field = Prefs::GetFloat(std::string(prefix) + s.name, def.*s.field);
  // SniperMul has no row in kSights, so it needs a read of its own here and a write of its own in
  // SaveSights.
  into.SniperMul = Prefs::GetFloat(std::string(prefix) + "SniperMul", def.SniperMul);
}

// Saved in the order the store has always held them: the sniper factor after
// the monocle one.
void SaveSights(std::string_view prefix, const SightFactors& from) {
  for (size_t i = 0; i < std::size(kSights); ++i) {
    Prefs::SetFloat(std::string(prefix) + kSights[i].name, from.*kSights[i].field);
    // Tied to the Monocle row: if that row left kSights, the sniper factor would not be saved at
    // all.
    if (kSights[i].field == &SightFactors::Monocle) Prefs::SetFloat(std::string(prefix) + "SniperMul", from.SniperMul);
  }
}

// The app root holds the settings that the HUD, the player and the screens
// read; without one they are neither read nor saved.
ObjectsHolderScript* Root() {
  ObjectsHolderScript* oh = Vexel::OH.get();
  if (oh == nullptr) engine::Log::WarningOnce("settings: no app root; its controls and volumes are left alone");
  return oh;
}

}  // namespace

void PlayerSettings::set_aimAccelerationMul(float value) {
  aimAccelerationMul_ = value;
  const ObjectsHolderScript* oh = Vexel::OH.get();
  // An amplitude of 3 and a value of 0.5 cache 1.5. The product does not follow a later change of
  // the root's amplitude; that takes another call.
  aimAccelerationValueCached = (oh != nullptr ? oh->accelerationAmplitude : kAccelerationAmplitude) * value;
}

void PlayerSettings::Start(GameParamsScript& gps) {
  // Has to come before LoadConfig: LoadSensitivitySettings falls back to gps.mouseSens as set here
  // when no "mouseSens" is stored.
  gps.mouseSens = gps.SensitivityMob.Value;
  gps.mouseSensMin = gps.SensitivityMob.Min;
  gps.mouseSensMax = gps.SensitivityMob.Max;
  GyroscopeSensitivity = GyroscopeConfig.GyroscopeSensitivityParams.Value;
  GyroSensMin = GyroscopeConfig.GyroscopeSensitivityParams.Min;
  GyroSensMax = GyroscopeConfig.GyroscopeSensitivityParams.Max;

  gps._playerWinrateStack = Prefs::GetInt("winrate", 0);
  ObjectsHolderScript* oh = Root();
  if (oh != nullptr) {
    oh->shootZone = Prefs::GetFloat("shootZone", oh->shootZoneDefaul);
    if (Prefs::HasKey("autoaim")) {
      oh->autofire = Prefs::GetInt("autoaim", 1) == 1;
      Prefs::DeleteKey("autoaim");
    }
    // Read after the old key, which can change no more than the fallback: "autoaim" 0 with no
    // "autofire" stored gives false, but with "autofire" 1 stored the result is true.
    oh->autofire = FlagIs1("autofire", oh->autofire);
    oh->autoAim = FlagIs1("autoaim2", oh->autoAim);
    oh->onlyFriendsInvite = FlagIs1("onlyFriendsInvite", oh->onlyFriendsInvite);
    oh->DynamicCrosshair = FlagIs1("Sight.dynamicCrosshair", oh->DynamicCrosshair);
  }
  // The old key is dropped unread. Its value does not carry over to "screen3", which falls back to
  // the default resolution level.
  if (Prefs::HasKey("screen")) Prefs::DeleteKey("screen");
  VexelScreen::set_resolution_index(Prefs::GetInt("screen3", gps.DefaultResolutionLevel));
  if (oh != nullptr) {
    oh->ShowHUDFPS = FlagIs1("ShowHUDFPS", false);
    oh->ShowHUDPing = FlagIs1("ShowHUDPing", false);
  }
  LoadConfig(gps);
}

void PlayerSettings::LoadSensitivitySettings(GameParamsScript& gps) {
  const SensitivitySettingsConfig& c = sensitivityConfig;
  // The stored number is not clamped to mouseSensMin and mouseSensMax, and the fallback is the
  // current value, not one from the record.
  gps.mouseSens = Prefs::GetFloat("mouseSens", gps.mouseSens);
  aimVerticalMul = Prefs::GetFloat("aimVerticalMul", c.AimVerticalMul);
  // Goes through the setter so that the cached product is renewed as well; assigning
  // aimAccelerationMul_ directly would leave it stale.
  set_aimAccelerationMul(Prefs::GetFloat("aimAccelerationMul", c.AimAccelerationMul));
  AdvancedSettingsEnabled = FlagAbove0("AdvancedSettingsEnabled", c.AdvancedSettingsEnabled);
  SimpleAimSightSensitivity = Prefs::GetFloat("SimpleAimSightSensitivity", c.SimpleAimSensitivity);
  SimpleSniperSightSensitivity = Prefs::GetFloat("SimpleSniperSightSensitivity", c.SimpleSniperSensitivity);
  LoadSights("aim", aim, c.sights);
}

void PlayerSettings::LoadGyroscopeSettings() {
  const GyroScopeSettingsConfig& c = GyroscopeConfig;
  // The mode is kept on the root as a plain int. It is the one setting of this group that is
  // skipped when there is no root.
  if (ObjectsHolderScript* oh = Root()) oh->GyroscopeMode = Prefs::GetInt("GyroscopeMode", static_cast<int>(c.gyroscopeMode));
  // Replaces the starting value that Start put here; the minimum and maximum from Start stay in
  // force.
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
  if (ObjectsHolderScript* oh = Root()) {
    oh->lefthanded = FlagIs1("lefthanded", c.LeftHandedMode);
    oh->fastWeaponChange = FlagIs1("fastWeaponChange", c.FastWeaponChangeMode);
    oh->lsticksStaticMode = FlagIs1("lsticksStaticMode", c.LeftStickStatickMode);
    oh->HoldToCrouch = FlagAbove0("HoldToCrouch", c.HoldToCrouchMode);
    oh->shootButtonMode = Prefs::GetInt("shootButtonMode", c.ShootButtonMode);
    oh->holdAimButton = FlagAbove0("holdAimButton", c.HoldAimButtonMode);
    oh->fireOnUpShotgun = FlagIs1("fireOnUpShotgun", c.FireOnUpShotgunMode);
    oh->fireOnUpSniper = FlagIs1("fireOnUpSniper", c.FireOnUpSniperMode);
    oh->EnableWeaponAutopickup = FlagIs1("EnableWeaponAutopickup", c.EnableWeaponAutopickup);
    // The controls record has no field for this flag or for the two volumes below, so the root's
    // present values serve as their fallbacks.
    oh->visibleShootButton = FlagAbove0("visibleShootButton", oh->visibleShootButton);
    oh->set_microVol(Prefs::GetFloat("microVol", oh->microVol()));
    oh->set_voiceChatVol(Prefs::GetFloat("voiceChatVol", oh->voiceChatVol()));
  }
  // Held by this object and not by the root, hence outside the block: it loads even without a
  // root.
  FieldOfView = Prefs::GetInt("FieldOfView", gps.playerConfig.StandartFieldOfView);
}

void PlayerSettings::SaveSensitivitySettings(const GameParamsScript& gps) {
  Prefs::SetFloat("mouseSens", gps.mouseSens);
  Prefs::SetFloat("aimVerticalMul", aimVerticalMul);
  Prefs::SetFloat("aimAccelerationMul", aimAccelerationMul_);
  SetFlag("AdvancedSettingsEnabled", AdvancedSettingsEnabled);
  // This gyroscope flag is written with the touch group, not in SaveGyroscopeSettings, so saving
  // the gyroscope group alone leaves its stored value unchanged.
  SetFlag("GyroInversionModeEnabled", GyroInversionModeEnabled);
  Prefs::SetFloat("SimpleAimSightSensitivity", SimpleAimSightSensitivity);
  Prefs::SetFloat("SimpleSniperSightSensitivity", SimpleSniperSightSensitivity);
  SaveSights("aim", aim);
}

void PlayerSettings::SaveGyroscopeSettings() {
  if (const ObjectsHolderScript* oh = Root()) Prefs::SetInt("GyroscopeMode", oh->GyroscopeMode);
  Prefs::SetFloat("_gyroSensitivity", GyroscopeSensitivity);
  Prefs::SetFloat("GyroAimVerticalMul", GyroAimVerticalMul);
  SetFlag("GyroAdvancedSettingsEnabled", GyroAdvancedSettingsEnabled);
  Prefs::SetFloat("SimpleGyroAimSightSensitivity", SimpleGyroAimSightSensitivity);
  Prefs::SetFloat("SimpleGyroSniperSightSensitivity", SimpleGyroSniperSightSensitivity);
  SaveSights("GyroAim", gyroAim);
}

// Without an app root the control keys keep whatever was stored before. Keys that Start reads by
// itself, such as "shootZone" and "screen3", are not written here.
void PlayerSettings::SaveConfig(const GameParamsScript& gps) {
  SaveSensitivitySettings(gps);
  SaveGyroscopeSettings();
  Prefs::SetFloat("mouseSens", gps.mouseSens);
  if (const ObjectsHolderScript* oh = Root()) {
    SetFlag("lefthanded", oh->lefthanded);
    SetFlag("fastWeaponChange", oh->fastWeaponChange);
    SetFlag("lsticksStaticMode", oh->lsticksStaticMode);
    SetFlag("HoldToCrouch", oh->HoldToCrouch);
    Prefs::SetInt("shootButtonMode", oh->shootButtonMode);
    SetFlag("holdAimButton", oh->holdAimButton);
    SetFlag("fireOnUpSniper", oh->fireOnUpSniper);
    SetFlag("fireOnUpShotgun", oh->fireOnUpShotgun);
    SetFlag("EnableWeaponAutopickup", oh->EnableWeaponAutopickup);
    SetFlag("visibleShootButton", oh->visibleShootButton);
    Prefs::SetFloat("microVol", oh->microVol());
    Prefs::SetFloat("voiceChatVol", oh->voiceChatVol());
  }
  Prefs::SetInt("FieldOfView", FieldOfView);
}

}  // namespace vexel
