#pragma once
// The rows both aiming screens share: the advanced-mode toggle, the two
// simple sliders (ordinary and sniper sights) and, in advanced mode, one
// slider per sight kind and the sniper multiplier. A slider's row is its
// parent object; exactly one of the two sets is shown.
#include <array>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/data/PlayerSettings.h"

namespace vexel {

struct AimRows {
  engine::Ref<engine::ui::Grid> grid;
  engine::Ref<engine::ui::Toggle> advanced;
  engine::Ref<engine::ui::Slider> simpleSight, simpleSniper;
  // Default, Holo, Colim1, Colim2, Monocle, 2x, Srs, Bravo, 5x.
  std::array<engine::Ref<engine::ui::Slider>, 9> sights;
  engine::Ref<engine::ui::Slider> sniperMul;

  // The rows under `grid` with slider names from `prefix` ("aim", "_aim").
  void Build(engine::SceneObject& gridObject, const std::string& prefix);
  void ShowRows();
  void Show(bool advancedOn, float simpleSightValue, float simpleSniperValue, const SightFactors& factors);
  // Every value from its slider, raised to at least 0.01.
  void Read(bool& advancedOn, float& simpleSightValue, float& simpleSniperValue, SightFactors& factors) const;

  static float AtLeast(float v);
};

}  // namespace vexel
