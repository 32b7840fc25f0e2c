#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UITesting.h"
#include "game/app/AppTestFakes.h"
#include "game/app/PlayerConfig.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/TouchZone.h"
#include "game/app/VexelInput.h"

namespace vexel {
namespace {

using engine::Vector2;
using engine::Vector3;
using engine::ui::Tools;
using engine::ui::Widget;

// A HUD on the 1000 × 600 test screen (1 UI unit = 1 pixel, origin at the
// centre), driven by injected touches through the UI camera.
class TouchControls : public ::testing::Test {
 protected:
  // A stick whose 300 × 300 area is centred at (x, y), with a ring 100 units
  // wide (radius 50) and a knob.
  TouchStick& Stick(float x, float y, bool dynamic = true, int depth = 5) {
    Widget& area = ui.Box(ui.rootObject(), "stick", x, y, 300, 300, depth);
    engine::SceneObject& o = area.gameObject();
    o.SetActive(false);
    auto& base = Tools::AddWidget<engine::ui::Sprite>(o, "base", depth + 1);
    base.SetDimensions(100, 100);
    auto& knob = Tools::AddWidget<engine::ui::Sprite>(base.gameObject(), "knob", depth + 2);
    knob.SetDimensions(40, 40);
    auto& stick = o.AddComponent<TouchStick>();
    stick.baseSprite = &base;
    stick.headSprite = &knob;
    stick.isDynamic = dynamic;
    o.SetActive(true);
    return stick;
  }
  TouchZone& Zone(std::string name, float x, float y, int w, int h, int depth) {
    Widget& area = ui.Box(ui.rootObject(), std::move(name), x, y, w, h, depth);
    return area.gameObject().AddComponent<TouchZone>();
  }
  TouchController& Controller() {
    auto& c = ui.rootObject().AddComponent<TouchController>();
    ui.world.Step();
    return c;
  }

  void Down(int finger, float x, float y) {
    ui.input().BeginTouch(finger, ui.Pixel(x, y));
    ui.world.Step();
  }
  void Move(int finger, float x, float y) {
    ui.input().MoveTouch(finger, ui.Pixel(x, y));
    ui.world.Step();
  }
  void Up(int finger) {
    ui.input().EndTouch(finger);
    ui.world.Step();
  }

  engine::testing::World& world() { return ui.world; }

  engine::ui::testing::UIWorld ui;
};

void ExpectVec(Vector2 v, float x, float y) {
  EXPECT_NEAR(v.x, x, 1e-4f);
  EXPECT_NEAR(v.y, y, 1e-4f);
}

TEST_F(TouchControls, StickClaimsItsFingerAndClampsTheDeflection) {
  TouchStick& stick = Stick(-300, -100);
  Controller();
  EXPECT_FALSE(stick.baseSprite->gameObject().activeSelf());  // dynamic: hidden until held

  Down(0, -280, -120);
  EXPECT_TRUE(stick.Pressed());
  ExpectVec(stick.GetVec(), 0, 0);  // the base re-centred under the finger
  EXPECT_TRUE(stick.baseSprite->gameObject().activeSelf());
  ui.world.Step();
  EXPECT_NEAR(stick.baseSprite->transform().position().x, ui.rootObject().transform().TransformPoint(Vector3(-280, 0, 0)).x,
              1e-4f);

  Move(0, -280, -90);  // below the drag threshold: no event yet
  ExpectVec(stick.GetVec(), 0, 0);
  Move(0, -235, -120);  // 45 px from the press in all: the drag starts
  ExpectVec(stick.GetVec(), 0.9f, 0);
  Move(0, -200, -120);
  ExpectVec(stick.GetVec(), 1, 0);  // 80 units clamped to the radius
  Move(0, -280, -200);
  ExpectVec(stick.GetVec(), 0, -1);

  // A second finger on the held stick changes nothing.
  Down(1, -320, -60);
  Move(1, -380, 0);
  EXPECT_EQ(stick._currentTouchID, 0);
  ExpectVec(stick.GetVec(), 0, -1);

  Up(0);
  EXPECT_FALSE(stick.Pressed());
  ui.world.Step();
  EXPECT_FALSE(stick.baseSprite->gameObject().activeSelf());
  // Once the first finger lifted, the second finger's next event is taken.
  Move(1, -390, 10);
  EXPECT_EQ(stick._currentTouchID, 1);
  EXPECT_FALSE(stick.Pressed());
}

TEST_F(TouchControls, DownAndUpFlagsLastUntilTheControllersFrameStep) {
  TouchStick& stick = Stick(-300, -100);
  Controller();
  bool sawPress = false;
  // The edge is visible to the game's updates of the frame the event came in.
  ui.input().BeginTouch(0, ui.Pixel(-300, -100));
  auto& probe = ui.world.Spawn("probe");
  struct Probe : engine::Behaviour {
    TouchStick* s = nullptr;
    bool* seen = nullptr;
    void Update() override { *seen = *seen || s->JustPressed(); }
  };
  auto& p = probe.AddComponent<Probe>();
  p.s = &stick;
  p.seen = &sawPress;
  ui.world.Step();
  EXPECT_TRUE(sawPress);
  EXPECT_FALSE(stick.JustPressed());  // cleared after the frame's updates
  EXPECT_TRUE(stick.Pressed());

  // Disabling a held control releases it at once.
  stick.set_enabled(false);
  EXPECT_FALSE(stick.Pressed());
  EXPECT_TRUE(stick.JustReleased());
  ui.world.Step();
  EXPECT_FALSE(stick.JustReleased());
}

TEST_F(TouchControls, TouchEndingOffTheControlReleasesIt) {
  TouchStick& stick = Stick(-300, -100);
  TouchZone& zone = Zone("view", 250, 0, 400, 500, 3);
  Controller();
  Down(0, -300, -100);
  Move(0, 250, 0);  // over the view zone, far off the stick
  EXPECT_TRUE(stick.Pressed());
  EXPECT_FALSE(zone.Pressed());
  ui.input().EndTouch(0);
  ui.world.Step();
  EXPECT_FALSE(stick.Pressed());
  EXPECT_FALSE(zone.Pressed());
}

TEST_F(TouchControls, StaticStickStaysVisibleAndReportsZeroWhenIdle) {
  TouchStick& stick = Stick(-300, -100, /*dynamic=*/false);
  Controller();
  ui.world.Step();
  EXPECT_TRUE(stick.baseSprite->gameObject().activeSelf());
  ExpectVec(stick.GetVec(), 0, 0);
  Down(0, -280, -100);  // a static stick does not re-centre
  ExpectVec(stick.GetVec(), 0.4f, 0);
  Up(0);
  ExpectVec(stick.GetVec(), 0, 0);
  ui.world.Step();
  EXPECT_TRUE(stick.baseSprite->gameObject().activeSelf());
}

TEST_F(TouchControls, SprintPastTheBandWithinTheAllowedAngle) {
  TouchStick& stick = Stick(-300, -100);
  stick.YAdditionalMagnitude = true;  // band 50 × 0.2 = 10: sprint beyond 60 units
  Controller();
  struct Case {
    float angle;  // degrees from straight up, towards +x
    float distance;
    bool sprint;
  };
  const Case cases[] = {{0, 80, true}, {0, 55, false}, {30, 80, true}, {50, 80, false}, {180, 80, false}};
  for (const Case& c : cases) {
    const float rad = c.angle * engine::Mathf::Deg2Rad;
    const Vector2 dir(engine::Mathf::Sin(rad), engine::Mathf::Cos(rad));
    Down(0, -300, -100);
    // Two moves, so that the knob stands in the deflection's direction when the
    // sprint is judged.
    Move(0, -300 + dir.x * 45, -100 + dir.y * 45);
    Move(0, -300 + dir.x * c.distance, -100 + dir.y * c.distance);
    EXPECT_EQ(stick.OnSprint(), c.sprint) << c.angle << " degrees, " << c.distance;
    EXPECT_NEAR(stick.GetVec().magnitude(), std::min(1.0f, c.distance / 50), 1e-4f);
    Up(0);
  }
}

TEST_F(TouchControls, ReturningStickGoesHomeOnRelease) {
  Widget& area = ui.Box(ui.rootObject(), "stick", 0, 0, 300, 300, 5);
  area.gameObject().SetActive(false);
  auto& base = Tools::AddWidget<engine::ui::Sprite>(area.gameObject(), "base", 6);
  base.SetDimensions(100, 100);
  base.transform().set_localPosition(Vector3(-20, -30, 0));
  auto& knob = Tools::AddWidget<engine::ui::Sprite>(base.gameObject(), "knob", 7);
  knob.SetDimensions(40, 40);
  auto& stick = area.gameObject().AddComponent<TouchStickReturn>();
  stick.baseSprite = &base;
  stick.headSprite = &knob;
  area.gameObject().SetActive(true);
  Controller();
  Down(0, 50, 40);
  EXPECT_EQ(stick._pos, Vector3(50, 40, 0));
  Move(0, 95, 40);  // past the drag threshold
  ui.world.Step();
  EXPECT_EQ(knob.transform().localPosition(), Vector3(45, 0, 0));
  Up(0);
  EXPECT_EQ(stick._pos, Vector3(-20, -30, 0));
  ui.world.Step();
  EXPECT_TRUE(base.gameObject().activeSelf());
  EXPECT_EQ(base.transform().localPosition(), Vector3(-20, -30, 0));
  // The knob rests in the middle of the ring at home, not towards the finger's last point.
  EXPECT_EQ(knob.transform().localPosition(), Vector3(0, 0, 0));
  ExpectVec(stick.GetVec(), 0, 0);

  stick.SetPos(ui.rootObject().transform().TransformPoint(Vector3(400, 0, 0)));
  EXPECT_EQ(stick._posReturn, Vector3(150, 0, 0));  // kept inside the stick's area
}

TEST_F(TouchControls, TwoFingersOnTwoControlsStayApart) {
  TouchStick& stick = Stick(-300, -100);
  TouchZone& view = Zone("view", 250, 0, 400, 500, 3);
  Controller();
  world().Spawn("battle").AddComponent<BattleControllerScript>();
  for (auto& e : VexelInput::keyInput()) e.val = 0;

  Down(0, -300, -100);
  Down(1, 200, 0);
  EXPECT_TRUE(stick.Pressed());
  EXPECT_TRUE(view.Pressed());
  EXPECT_EQ(view._currentTouchID, 1);

  Move(1, 260, 0);  // 60 px: past the drag threshold
  ExpectVec(view.GetUniDragDelta(TouchCoordSys::SCREEN_PX), 60, 0);
  EXPECT_FLOAT_EQ(VexelInput::GetAxis("Mouse X"), 60.0f / 1000 * 40);
  ExpectVec(stick.GetVec(), 0, 0);

  Move(0, -300, -50);
  ExpectVec(stick.GetVec(), 0, 1);
  EXPECT_FLOAT_EQ(VexelInput::GetAxis("Vertical"), 1);
  // No zone event this frame: its delta reads zero though the last one moved.
  ExpectVec(view.GetUniDragDelta(TouchCoordSys::SCREEN_NORMALIZED), 0, 0);
  EXPECT_EQ(VexelInput::GetAxis("Mouse X"), 0);
  EXPECT_EQ(VexelInput::GetAxis("Horizontal"), 0);

  Up(0);
  EXPECT_TRUE(view.Pressed());
  EXPECT_EQ(VexelInput::GetAxis("Vertical"), 0);  // stick not pressed
  Up(1);
  EXPECT_FALSE(view.Pressed());
}

TEST_F(TouchControls, ExclusiveZoneKeepsItsPressToItself) {
  TouchZone& view = Zone("view", 0, 0, 600, 400, 5);
  TouchZone& overlay = Zone("overlay", 0, 0, 200, 200, 10);
  Controller();
  Down(0, 0, 0);
  EXPECT_TRUE(overlay.Pressed());
  EXPECT_FALSE(view.Pressed());
}

TEST_F(TouchControls, NonExclusiveZonePassesThePressToTheFrontMostZoneNotAboveIt) {
  TouchZone& low = Zone("low", 0, 0, 600, 400, 2);
  TouchZone& view = Zone("view", 0, 0, 600, 400, 5);
  TouchZone& overlay = Zone("overlay", 0, 0, 200, 200, 10);
  TouchZone& high = Zone("high", 0, 0, 600, 400, 20);
  overlay.nonExclusiveTouches = true;
  // Above the overlay but out of the UI camera's reach, so the press lands on the overlay.
  high.gameObject().set_layer(9);
  engine::ui::EventCamera::first()->eventReceiverMask = ~(1 << 9);
  TouchController& controller = Controller();
  EXPECT_EQ(controller.GetZone(0), &low);
  EXPECT_EQ(controller.GetZone(3), &high);

  Down(0, 20, 0);
  EXPECT_TRUE(overlay.Pressed());
  EXPECT_TRUE(view.Pressed());
  EXPECT_EQ(view._currentTouchID, 0);
  EXPECT_FALSE(low.Pressed());
  EXPECT_FALSE(high.Pressed());

  Move(0, 80, 0);
  ExpectVec(view.GetUniDragDelta(TouchCoordSys::SCREEN_PX), 60, 0);
  ExpectVec(overlay.GetUniDragDelta(TouchCoordSys::SCREEN_PX), 60, 0);
  Up(0);
  EXPECT_FALSE(view.Pressed());
  EXPECT_FALSE(overlay.Pressed());
}

TEST_F(TouchControls, NonExclusiveZoneOverAStickPassesThePressToIt) {
  TouchStick& stick = Stick(0, 0, true, 5);
  TouchZone& overlay = Zone("overlay", 0, 0, 200, 200, 10);
  overlay.nonExclusiveTouches = true;
  Controller();
  Down(0, 10, 10);
  EXPECT_TRUE(overlay.Pressed());
  EXPECT_TRUE(stick.Pressed());
  Move(0, 10, 70);
  ExpectVec(stick.GetVec(), 0, 1);
  Up(0);
  EXPECT_FALSE(stick.Pressed());
}

// The overlay that passed a press to the stick is hidden while the finger
// still holds it: the stick keeps the finger, follows it and lets go when it lifts.
TEST_F(TouchControls, StickKeepsAPassedPressWhenTheOverlayHides) {
  TouchStick& stick = Stick(0, 0, true, 5);
  TouchZone& overlay = Zone("overlay", 0, 0, 600, 400, 10);
  overlay.nonExclusiveTouches = true;
  Controller();
  Down(0, 10, 10);
  ASSERT_TRUE(stick.Pressed());
  overlay.gameObject().SetActive(false);
  world().Step();
  EXPECT_TRUE(stick.Pressed()) << "the finger still holds the stick";
  EXPECT_FALSE(overlay.Pressed());
  for (float y : {30.0f, 50.0f, 70.0f}) Move(0, 10, y);
  ExpectVec(stick.GetVec(), 0, 1);
  Up(0);
  EXPECT_FALSE(stick.Pressed());
}

TEST_F(TouchControls, SizeFitScalesTheRingToTheMinimumPhysicalSize) {
  TouchStick& stick = Stick(0, 0);
  Controller();
  auto& base = *stick.baseSprite;
  base.gameObject().SetActive(true);
  TouchStick::_defaulScale = 0;
  ui.input().SetDpi(100);
  PlayerConfig::playerConfig().minJoystickInch = 2.0f;  // 200 px on this screen
  TouchStick::CalcScaleToFitInch(base);                  // 100 px high: doubled
  EXPECT_FLOAT_EQ(base.transform().localScale().x, 2.0f);
  EXPECT_FLOAT_EQ(base.transform().localScale().z, 2.0f);
  PlayerConfig::playerConfig().minJoystickInch = 0.5f;
  TouchStick::CalcScaleToFitInch(base);  // already big enough: back to the first scale
  EXPECT_FLOAT_EQ(base.transform().localScale().x, 1.0f);
  PlayerConfig::playerConfig().minJoystickInch = 2.0f;
}

}  // namespace
}  // namespace vexel
