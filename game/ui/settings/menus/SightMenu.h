#pragma once
// The crosshair editor (tab "OPTIONS_SIGHT_ZR"): lines, centre point, the
// dynamic-crosshair switch and one colour, with a preview crosshair that
// follows every change. Shown, it loads the ten stored "Sight.*" keys (the
// battle HUD reads the same ones); hidden, it stores them.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/data/SightSettingsConfigObj.h"
#include "game/ui/settings/config/ControlsConfig.h"

namespace vexel {
class ColorSelector;
class HUDCrosshair;
}  // namespace vexel

namespace vexel::ui {

// The keys, the setting names and the colour text are the shared ones.
class SightMenu : public engine::Behaviour, public vexel::SightMenu {
 public:
  static constexpr std::string_view kName = "OPTIONS_SIGHT_ZR";
  enum class SightSettings {
    linesActive = 0,
    linesTransparency,
    linesThickness,
    linesLength,
    linesOffset,
    dynamicCrosshair,
    pointActive,
    pointTransparency,
    pointWidth,
    crosshairColor
  };

  // The slider ranges and the reset's dynamic switch, beside the profile's
  // crosshair defaults.
  struct MinMax {
    int Min = 0, Max = 0;
  };
  MinMax MinMaxLinesThickness{2, 8}, MinMaxLinesLength{5, 25}, MinMaxLinesOffset{1, 10}, MinMaxPointWidth{1, 30};
  bool DynamicCrosshair = true;

  engine::Ref<HUDCrosshair> _crosshair;
  engine::Ref<ColorSelector> _colorSelector;
  engine::Ref<engine::ui::Toggle> _linesToggle;
  engine::Ref<engine::ui::Slider> _linesTransparencySlider, _linesThicknessSlider, _linesLengthSlider, _linesOffsetSlider;
  engine::Ref<engine::ui::Toggle> _dynamicCrosshairToggle, _pointToggle;
  engine::Ref<engine::ui::Slider> _pointTransparencySlider, _pointWidthSlider;

  static SightMenu& Build(engine::SceneObject& tab);
  static const std::string& Key(SightSettings s);
  const SightSettingsConfigObj& _config() const;

  int _linesLength() const;
  void set_linesLength(int value);
  int _linesThickness() const;
  void set_linesThickness(int value);
  int _pointWidth() const;
  void set_pointWidth(int value);
  float _linesOffset() const;
  void set_linesOffset(float value);

  void OnResetClick();
  void Redraw();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowLineSettings();
  void ShowPointSettings();
  bool subscribed_ = false;
};

}  // namespace vexel::ui
