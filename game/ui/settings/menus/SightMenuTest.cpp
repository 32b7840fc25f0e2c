// The crosshair editor in the menu: the ten stored keys, the slider mapping,
// the reset, and the colour picker's zones pressed and dragged on its collider.
#include "game/ui/settings/menus/SightMenu.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Tools.h"
#include "game/ui/battle/HUDCrosshair.h"
#include "game/ui/settings/menus/ColorSelector.h"
#include "game/ui/settings/menus/SettingsTesting.h"

namespace vexel::testing {
namespace {

using engine::Prefs;

// Fixture for the editor's tests: Open shows the tab, and w.Leave hides it, which is when the keys
// are written, so stored values are checked only after Leave.
class Crosshair : public ::testing::Test {
 protected:
  SettingsWorld w;
  ui::SightMenu* Open() { return w.Open<ui::SightMenu>(ui::SightMenu::kName); }
};

TEST_F(Crosshair, TheTenKeysRoundTripAndDrawThePreview) {
  Prefs::SetInt("Sight.LinesActive", 1);
  Prefs::SetFloat("Sight.LinesTransparency", 0.5f);
  // The key is spelled "Thicknes" in the store as well; any other spelling would no longer find
  // values already saved.
  Prefs::SetInt("Sight.LinesThicknes", 5);
  Prefs::SetInt("Sight.LinesLength", 20);
  Prefs::SetFloat("Sight.LinesOffset", 4.5f);
  Prefs::SetInt("Sight.PointActive", 0);
  Prefs::SetFloat("Sight.PointTransparency", 0.25f);
  Prefs::SetInt("Sight.PointWidth", 9);
  Prefs::SetString("Sight.CrosshairColor", "0;0.5;1");
  // The dynamic switch has no stored key here; it is set through this flag in memory and must
  // still reach the toggle and, on leaving, its key as 0.
  w.oh->DynamicCrosshair = false;
  ui::SightMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  // In the range 2 to 8, thickness 5 sits at (5 - 2) / 6 = 0.5 of the slider and must come back as
  // exactly 5.
  EXPECT_EQ(menu->_linesThickness(), 5);
  EXPECT_EQ(menu->_linesLength(), 20);
  EXPECT_FLOAT_EQ(menu->_linesOffset(), 4.5f);
  EXPECT_FALSE(menu->_dynamicCrosshairToggle->value());
  EXPECT_FALSE(menu->_pointWidthSlider->transform().parent()->gameObject().activeSelf()) << "point rows follow its toggle";
  w.world.Step();
  const engine::ui::Sprite& line = *menu->_crosshair->l;
  EXPECT_EQ(line.width(), 20);
  EXPECT_EQ(line.height(), 5);
  EXPECT_NEAR(line.color().b, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(line.color().a, 0.5f);
  EXPECT_FLOAT_EQ(menu->_crosshair->TargetPosition, 4.5f);

  // With the store emptied first, the checks below can pass only on what leaving the tab writes,
  // not on the values set above.
  Prefs::DeleteAll();
  w.Leave();
  // The fallback 9 exposes a missing key wherever 0, 1, 5 or 20 is expected.
  EXPECT_EQ(Prefs::GetInt("Sight.LinesActive", 9), 1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Sight.LinesTransparency"), 0.5f);
  EXPECT_EQ(Prefs::GetInt("Sight.LinesThicknes", 9), 5);
  EXPECT_EQ(Prefs::GetInt("Sight.LinesLength", 9), 20);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Sight.LinesOffset"), 4.5f);
  EXPECT_EQ(Prefs::GetInt("Sight.dynamicCrosshair", 9), 0);
  EXPECT_EQ(Prefs::GetInt("Sight.PointActive", 9), 0);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Sight.PointTransparency"), 0.25f);
  EXPECT_EQ(Prefs::GetInt("Sight.PointWidth", 9), 9);
  const engine::Color color = SightMenu::ParseColorFromString(Prefs::GetString("Sight.CrosshairColor"));
  EXPECT_NEAR(color.r, 0.0f, 1e-5f);
  EXPECT_NEAR(color.g, 0.5f, 1e-5f);
  EXPECT_NEAR(color.b, 1.0f, 1e-5f);
}

TEST_F(Crosshair, WholeSettingsRoundDownTheResetStoresTheAssetAndAThickOneHoldsItsEdge) {
  Prefs::SetInt("Sight.LinesThicknes", 40);  // beyond the 2 … 8 range
  ui::SightMenu* menu = Open();
  // 40 is held to the top of the range, so the slider stands at its end and leaving stores 8.
  EXPECT_FLOAT_EQ(menu->_linesThicknessSlider->value(), 1.0f);
  menu->_linesLengthSlider->set_value(0.145f);  // 5 + 0.145 × 20 = 7.9
  menu->_pointWidthSlider->set_value(0.2f);     // 1 + 0.2 × 29 = 6.8
  menu->_linesOffsetSlider->set_value(0.5f);    // 1 + 0.5 × 9 = 5.5
  w.Leave();
  EXPECT_EQ(Prefs::GetInt("Sight.LinesThicknes"), 8);
  // Whole settings are cut, not rounded: 7.9 becomes 7 and 6.8 becomes 6, while the offset keeps
  // its fraction.
  EXPECT_EQ(Prefs::GetInt("Sight.LinesLength"), 7);
  EXPECT_EQ(Prefs::GetInt("Sight.PointWidth"), 6);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Sight.LinesOffset"), 5.5f);

  // Starts as false so that the reset has something to change.
  w.oh->DynamicCrosshair = false;
  menu = Open();
  ASSERT_TRUE(w.Click("btnResetSight"));
  EXPECT_TRUE(w.oh->DynamicCrosshair) << "in memory at the reset already";
  w.Leave();
  // The expected numbers are read from the profile, so the test follows a change of its defaults;
  // only the white colour is fixed here.
  const SightSettingsConfigObj& c = w.gps->SightSettingsConfig;
  EXPECT_EQ(Prefs::GetInt("Sight.LinesThicknes"), c.LinesThickness);
  EXPECT_EQ(Prefs::GetInt("Sight.LinesLength"), c.LinesLength);
  EXPECT_EQ(Prefs::GetInt("Sight.PointWidth"), c.PointWidth);
  EXPECT_EQ(Prefs::GetInt("Sight.PointActive"), c.PointActive ? 1 : 0);
  EXPECT_EQ(Prefs::GetString("Sight.CrosshairColor"), "1;1;1");
}

class Picker : public Crosshair {
 protected:
  ColorSelector* picker = nullptr;
  void SetUp() override {
    ui::SightMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    picker = menu->_colorSelector.get();
    // Starting values that none of the later taps should produce, so both a change and a missing
    // change show.
    picker->h = 0.7f;
    picker->s = picker->v = 0.3f;
  }
  // The pixel of a point of the picker's own space.
  engine::Vector2 Pixel(float x, float y) {
    engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(picker->gameObject().layer());
    const engine::Vector3 p = camera->WorldToScreenPoint(picker->transform().TransformPoint({x, y, 0}));
    return {p.x, p.y};
  }
  // The pointer is moved before the button goes down, and the step lets the frame handle the press
  // at that place.
  void Press(float x, float y) {
    engine::Input::System().SetMousePosition(Pixel(x, y));
    engine::Input::System().PressMouseButton(0);
    w.world.Step();
  }
  void Release() {
    engine::Input::System().ReleaseMouseButton(0);
    w.world.Step();
  }
  void Tap(float x, float y) {
    Press(x, y);
    Release();
  }
};

TEST_F(Picker, ZonesByPressAndDrag) {
  // The 256-unit area: ring from 0.4 to 0.5 of the side, square of half side 0.25.
  Tap(0, 115);  // on the ring, straight up
  // 115 / 256 = 0.45 of the side lies on the ring, and straight up is a quarter turn, hence hue
  // 0.25.
  EXPECT_NEAR(picker->h, 0.25f, 1e-4f);
  EXPECT_FLOAT_EQ(picker->s, 0.3f);
  // 90 / 256 = 0.35 is past the square's 0.25 and short of the ring's 0.4.
  Tap(90, 0);  // between the square and the ring: nothing
  EXPECT_NEAR(picker->h, 0.25f, 1e-4f);
  EXPECT_FLOAT_EQ(picker->s, 0.3f);
  EXPECT_EQ(picker->pointerDownLocation, ColorSelector::PointerDownLocation::Outside);
  Tap(-32, 32);  // in the square: a quarter of its side left and up of the centre
  // -32 / 256 = -0.125, and (-0.125 + 0.25) / 0.5 = 0.25; upwards the same sum gives 0.75.
  EXPECT_NEAR(picker->s, 0.25f, 1e-4f);
  EXPECT_NEAR(picker->v, 0.75f, 1e-4f);
  w.world.Step();
  engine::Vector4 hsv;
  // Looks up the draw call that holds the picker's texture, since the values must reach the
  // material that is drawn and not just the fields.
  for (const auto& call : picker->_panel->drawCalls())
    for (const auto& widget : call.widgets)
      if (widget.get() == picker->_texture.get()) hsv = call.material->GetVector(ColorSelector::_HSV);
  EXPECT_NEAR(hsv.y, 0.25f, 1e-4f);
  EXPECT_NEAR(hsv.z, 0.75f, 1e-4f);

  // A drag from the centre far out of the square stays on its right edge.
  Press(0, 0);
  // At x = 120 the pointer crosses the ring (0.47 of the side); the hue must not follow, because
  // the zone is settled by the press.
  for (int i = 1; i <= 10; ++i) {
    engine::Input::System().SetMousePosition(Pixel(40.0f * i, 0));
    w.world.Step();
  }
  Release();
  EXPECT_FLOAT_EQ(picker->s, 1.0f);
  EXPECT_NEAR(picker->v, 0.5f, 0.05f);
  EXPECT_NEAR(picker->h, 0.25f, 1e-4f);
}

}  // namespace
}  // namespace vexel::testing
