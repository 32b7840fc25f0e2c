/*
 * Builds a grid with a toggle and slider rows, and copies values between those widgets and a
 * SightFactors. Build has to run first, because the other methods work on the widgets it stores.
 * The toggle selects which group of rows is visible, but Show and Read cover both groups whatever
 * its state.
 */
#include "game/ui/settings/menus/AimRows.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "game/ui/settings/menus/SettingsUi.h"

namespace vexel {
namespace {

// Entry i here, kFields[i] and sights[i] describe the same sight, so a change of order must be
// made in both tables.
constexpr const char* kSightNames[] = {"DefaultSight", "HoloSight", "Colim1Sight", "Colim2Sight", "MonocleSight",
                                       "2xSight",      "SrsSight",  "BravoSight",  "5xSight"};
constexpr float SightFactors::*kFields[] = {&SightFactors::Default, &SightFactors::Holo,  &SightFactors::Colim1,
                                            &SightFactors::Colim2,  &SightFactors::Monocle, &SightFactors::X2,
                                            &SightFactors::Srs,     &SightFactors::Bravo, &SightFactors::X5};

float ValueOf(const engine::Ref<engine::ui::Slider>& s) { return s ? s->value() : 0.0f; }
void Put(const engine::Ref<engine::ui::Slider>& s, float v) {
  if (s) s->set_value(v);
}

}  // namespace

// Keeps factors read from the sliders above zero: 0 becomes 0.01, 0.5 stays. A missing slider
// reads as 0 and so also gives 0.01.
float AimRows::AtLeast(float v) { return std::max(v, 0.01f); }

void AimRows::Build(engine::SceneObject& gridObject, const std::string& prefix) {
  auto& g = gridObject.AddComponent<engine::ui::Grid>();
  g.cellHeight = 50;
  grid = &g;
  float y = 0;
  // y drops before each call, matching the cell height: the toggle sits at -50, the simple rows at
  // -100 and -150, the first sight at -200.
  advanced = &settingsui::ToggleRow(gridObject, "advancedSettings", y -= 50);
  simpleSight = &settingsui::SliderRow(gridObject, "simpleSight", y -= 50);
  simpleSniper = &settingsui::SliderRow(gridObject, "simpleSniper", y -= 50);
  for (size_t i = 0; i < sights.size(); ++i) sights[i] = &settingsui::SliderRow(gridObject, prefix + kSightNames[i], y -= 50);
  sniperMul = &settingsui::SliderRow(gridObject, prefix + "SniperMul", y -= 50);
}

void AimRows::ShowRows() {
  // A missing toggle counts as off, which shows the simple rows.
  const bool on = advanced && advanced->value();
  settingsui::ShowRowOf(simpleSight.get(), !on);
  settingsui::ShowRowOf(simpleSniper.get(), !on);
  for (const auto& s : sights) settingsui::ShowRowOf(s.get(), on);
  settingsui::ShowRowOf(sniperMul.get(), on);
  // Comes last so the grid lays out the rows after their visibility has changed.
  if (grid) grid->Reposition();
}

void AimRows::Show(bool advancedOn, float simpleSightValue, float simpleSniperValue, const SightFactors& factors) {
  if (advanced) advanced->set_value(advancedOn);
  Put(simpleSight, simpleSightValue);
  Put(simpleSniper, simpleSniperValue);
  for (size_t i = 0; i < sights.size(); ++i) Put(sights[i], factors.*kFields[i]);
  Put(sniperMul, factors.SniperMul);
  // Has to follow set_value on the toggle, since ShowRows takes the mode from the widget.
  ShowRows();
}

void AimRows::Read(bool& advancedOn, float& simpleSightValue, float& simpleSniperValue, SightFactors& factors) const {
  advancedOn = advanced && advanced->value();
  simpleSightValue = AtLeast(ValueOf(simpleSight));
  simpleSniperValue = AtLeast(ValueOf(simpleSniper));
  for (size_t i = 0; i < sights.size(); ++i) factors.*kFields[i] = AtLeast(ValueOf(sights[i]));
  factors.SniperMul = AtLeast(ValueOf(sniperMul));
}

}  // namespace vexel
