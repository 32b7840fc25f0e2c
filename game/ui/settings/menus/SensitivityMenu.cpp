/*
 * Moves aiming values between the profile and the sliders of two tabs, one for touch and one for
 * the gyroscope. Build lays out the widgets, Awake measures the width of the sensitivity range,
 * OnEnable fills the widgets and OnDisable collects their values. The main sensitivity travels as
 * a position across that range, so the delta from Awake has to be there before loading, saving or
 * a reset can convert it. The sight rows are handled as one block through Show and Read.
 */
#include "game/ui/settings/menus/SensitivityMenu.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Tools.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/frame/UIToggleGroup.h"
#include "game/ui/settings/menus/SettingsUi.h"

namespace vexel {
namespace {

constexpr int kGyroModes = 3;
constexpr int kGyroModeRadio = 140;

// Null while there is no GameParamsScript; each caller tests for that before it reads a field.
PlayerSettings* Settings() { return Vexel::GPS ? &Vexel::GPS->settings() : nullptr; }
// A missing slider reads as 0, so on saving its setting falls to the low end.
float ValueOf(const engine::Ref<engine::ui::Slider>& s) { return s ? s->value() : 0.0f; }
void Put(const engine::Ref<engine::ui::Slider>& s, float v) {
  if (s) s->set_value(v);
}

// The advanced toggle switches the rows at once.
template <class Menu>
void BindAdvanced(Menu& menu, void (Menu::*handler)(), const char* name) {
  // The handler comes as a member pointer, so one template serves both menus although their
  // handlers have different names.
  Menu* self = &menu;
  menu.rows.advanced->onChange.Add(engine::ui::Callback(self, name, [self, handler] { (self->*handler)(); }));
}

}  // namespace

SensitivityMenu& SensitivityMenu::Build(engine::SceneObject& tab) {
  // The guard lasts until Build returns. Without it OnEnable could run on AddComponent and find
  // the slider refs still empty.
  settingsui::Inactive hidden(tab);
  auto& m = tab.AddComponent<SensitivityMenu>();
  m.overallSensitivity = &settingsui::SliderRow(tab, "overallSensitivity", 250);
  m.aimVerticalMul = &settingsui::SliderRow(tab, "aimVerticalMul", 200);
  m.aimAccelerationMul = &settingsui::SliderRow(tab, "aimAccelerationMul", 150);
  m.rows.Build(engine::ui::Tools::AddChild(tab, "grid"), "aim");
  BindAdvanced(m, &SensitivityMenu::OnAdvancedSettingsToggle, "OnAdvancedSettingsToggle");
  SensitivityMenu* self = &m;
  settingsui::AddButton(tab, "btnResetSensitivity", 380, -260, self, "ReturnDefaultSensSetting",
                        [self] { self->ReturnDefaultSensSetting(); });
  return m;
}

// Null without a profile, which makes the reset return without touching a slider.
const SensitivitySettingsConfig* SensitivityMenu::_config() const {
  const PlayerSettings* s = Settings();
  return s ? &s->sensitivityConfig : nullptr;
}

void SensitivityMenu::Awake() {
  const GameParamsScript* gps = Vexel::GPS.get();
  // Taken once and then used by loading, saving and the reset alike. Without game parameters it is
  // 0, and Position answers 0 for such a span.
  mouseSensDelta = gps ? gps->mouseSensMax - gps->mouseSensMin : 0.0f;
}

void SensitivityMenu::OnEnable() {
  const GameParamsScript* gps = Vexel::GPS.get();
  const PlayerSettings* s = Settings();
  if (gps == nullptr || s == nullptr) return;
  // With a minimum of 2 and a span of 8, a sensitivity of 4 lands at (4 - 2) / 8 = 0.25.
  Put(overallSensitivity, settingsui::Position(gps->mouseSens, gps->mouseSensMin, mouseSensDelta));
  Put(aimVerticalMul, s->aimVerticalMul);
  Put(aimAccelerationMul, s->aimAccelerationMul());
  SightFactors factors = s->aim;
  rows.Show(s->AdvancedSettingsEnabled, s->SimpleAimSightSensitivity, s->SimpleSniperSightSensitivity, factors);
}

void SensitivityMenu::OnDisable() {
  GameParamsScript* gps = Vexel::GPS.get();
  PlayerSettings* s = Settings();
  if (gps == nullptr || s == nullptr) return;
  // The inverse of Position: 0.25 with a minimum of 2 and a span of 8 stores 2 + 0.25 × 8 = 4.
  gps->mouseSens = gps->mouseSensMin + ValueOf(overallSensitivity) * mouseSensDelta;
  s->aimVerticalMul = AimRows::AtLeast(ValueOf(aimVerticalMul));
  // No acceleration at all is a choice the player may make.
  s->set_aimAccelerationMul(ValueOf(aimAccelerationMul));
  // All four arguments are outputs here, in the same order in which Show takes them.
  rows.Read(s->AdvancedSettingsEnabled, s->SimpleAimSightSensitivity, s->SimpleSniperSightSensitivity, s->aim);
}

void SensitivityMenu::ReturnDefaultSensSetting() {
  const GameParamsScript* gps = Vexel::GPS.get();
  const SensitivitySettingsConfig* c = _config();
  if (gps == nullptr || c == nullptr) return;
  // The default of the main slider comes from the game parameters, the others from the profile's
  // sensitivityConfig.
  Put(overallSensitivity, settingsui::Position(gps->SensitivityMob.Value, gps->mouseSensMin, mouseSensDelta));
  Put(aimVerticalMul, c->AimVerticalMul);
  Put(aimAccelerationMul, c->AimAccelerationMul);
  rows.Show(c->AdvancedSettingsEnabled, c->SimpleAimSensitivity, c->SimpleSniperSensitivity, c->sights);
}

GyroscopeSettingsMenu& GyroscopeSettingsMenu::Build(engine::SceneObject& tab) {
  settingsui::Inactive hidden(tab);
  auto& m = tab.AddComponent<GyroscopeSettingsMenu>();
  engine::SceneObject& modes = settingsui::Row(tab, "modes", 260);
  auto& group = modes.AddComponent<UIToggleGroup>();
  UIToggleGroup* g = &group;
  for (int i = 0; i < kGyroModes; ++i) {
    // The toggles stand 100 units apart: mode0 at x 0, mode1 at 100 and mode2 at 200.
    engine::ui::Toggle& option = settingsui::AddToggle(modes, "mode" + std::to_string(i), 100.0f * i);
    option.group = kGyroModeRadio;
    // Each toggle reports to the group component; the menu asks that group for the mode only when
    // it saves.
    option.onChange.Add(engine::ui::Callback(g, "OnToggle", [g] { g->OnToggle(); }));
  }
  m._modeToggleGroup = &group;
  m._sensitivitySlider = &settingsui::SliderRow(tab, "sensitivity", 210);
  m._verticalSensitivitySlider = &settingsui::SliderRow(tab, "verticalSensitivity", 160);
  m._inversionModeToggle = &settingsui::ToggleRow(tab, "inversionMode", 110);
  // The touch tab passes "aim". The underscore tells these names apart, and AddTitle drops it when
  // it forms a title's key.
  m.rows.Build(engine::ui::Tools::AddChild(tab, "grid"), "_aim");
  BindAdvanced(m, &GyroscopeSettingsMenu::OnAdvancedSettingsClick, "OnAdvancedSettingsClick");
  GyroscopeSettingsMenu* self = &m;
  settingsui::AddButton(tab, "btnResetGyroscope", 380, -260, self, "ReturnToDefaultSettings",
                        [self] { self->ReturnToDefaultSettings(); });
  return m;
}

const GyroScopeSettingsConfig* GyroscopeSettingsMenu::_config() const {
  const PlayerSettings* s = Settings();
  return s ? &s->GyroscopeConfig : nullptr;
}

void GyroscopeSettingsMenu::Awake() {
  const PlayerSettings* s = Settings();
  _gyroSensDelta = s ? s->GyroSensMax - s->GyroSensMin : 0.0f;
}

void GyroscopeSettingsMenu::OnEnable() {
  const PlayerSettings* s = Settings();
  if (s == nullptr) return;
  // The mode lives in the objects holder and not in the profile, so it is loaded and saved only
  // while that object exists.
  if (_modeToggleGroup && Vexel::OH) _modeToggleGroup->set_value(Vexel::OH->GyroscopeMode);
  // A value outside the range shows at the slider's end.
  Put(_sensitivitySlider, settingsui::Position(s->GyroscopeSensitivity, s->GyroSensMin, _gyroSensDelta));
  Put(_verticalSensitivitySlider, s->GyroAimVerticalMul);
  if (_inversionModeToggle) _inversionModeToggle->set_value(s->GyroInversionModeEnabled);
  rows.Show(s->GyroAdvancedSettingsEnabled, s->SimpleGyroAimSightSensitivity, s->SimpleGyroSniperSightSensitivity,
            s->gyroAim);
}

void GyroscopeSettingsMenu::OnDisable() {
  PlayerSettings* s = Settings();
  if (s == nullptr) return;
  if (_modeToggleGroup && Vexel::OH) Vexel::OH->GyroscopeMode = _modeToggleGroup->value();
  // Saving pulls an outside value into the range: 0.1 in a range from 0.25 to 0.5 shows at 0 and
  // comes back as 0.25.
  s->GyroscopeSensitivity = s->GyroSensMin + ValueOf(_sensitivitySlider) * _gyroSensDelta;
  s->GyroAimVerticalMul = AimRows::AtLeast(ValueOf(_verticalSensitivitySlider));
  // A missing toggle is stored as not inverted.
  s->GyroInversionModeEnabled = _inversionModeToggle && _inversionModeToggle->value();
  rows.Read(s->GyroAdvancedSettingsEnabled, s->SimpleGyroAimSightSensitivity, s->SimpleGyroSniperSightSensitivity,
            s->gyroAim);
}

void GyroscopeSettingsMenu::ReturnToDefaultSettings() {
  const GyroScopeSettingsConfig* c = _config();
  if (c == nullptr) return;
  // Only the toggle group changes here; OnDisable carries the mode on to the objects holder.
  if (_modeToggleGroup) _modeToggleGroup->set_value(static_cast<int>(c->gyroscopeMode));
  const MouseSensParams& p = c->GyroscopeSensitivityParams;
  Put(_sensitivitySlider, settingsui::Position(p.Value, p.Min, _gyroSensDelta));
  Put(_verticalSensitivitySlider, c->VerticalSensitivityMul);
  if (_inversionModeToggle) _inversionModeToggle->set_value(c->InversionMode);
  rows.Show(c->AdvancedSettingsEnabled, c->SimpleSightSensitivity, c->SimpleSniperSightSensitivity, c->sights);
}

}  // namespace vexel
