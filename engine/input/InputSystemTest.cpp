/*
 * Exercises how injected input turns into per-frame state. Tests inject events into the world's
 * InputSystem, call Step to make them the current frame, then read the result, mostly through the
 * static Input functions. Queued events such as keys, pointer moves and touches need that Step
 * before they can be read, while axis overrides, the on-screen keyboard and the screen size answer
 * at once. A second Step with nothing injected shows which values last a single frame. The
 * key-name lookups are tested at the end without a world.
 */
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/input/Input.h"
#include "engine/input/TouchScreenKeyboard.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
 protected:
  // Must stay declared before the reference below: members initialise in declaration order, so
  // Input::System() runs once this world has been built.
  testing::World world;
  InputSystem& in = Input::System();
};

TEST_F(InputTest, KeyEdgesLastOneFrame) {
  in.PressKey(KeyCode::Space);
  world.Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyDown("space"));
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  world.Step();
  // 32 is the value of KeyCode::Space, so the integer form reads the same key as the enum and the
  // name "space".
  EXPECT_TRUE(Input::GetKey(32));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetButton("Jump"));
  in.ReleaseKey(KeyCode::Space);
  world.Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  world.Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputTest, TapBetweenFramesIsSeenDownThenUp) {
  in.PressKey(KeyCode::E);
  in.ReleaseKey(KeyCode::E);
  in.PressKey(KeyCode::R);  // injected after the release: waits with it
  world.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::E));
  EXPECT_FALSE(Input::GetKey(KeyCode::R));
  // The release of E and the press of R change different keys, so a single frame takes both.
  world.Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::E));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
}

// A named button counts as held while at least one of its keys is held, so its edges come from the
// first key down and the last key up, not from each key.
TEST_F(InputTest, ButtonHeldByTwoKeysGoesUpWithTheLast) {
  in.PressKey(KeyCode::Mouse0);
  world.Step();
  in.PressKey(KeyCode::LeftControl);
  world.Step();
  EXPECT_FALSE(Input::GetButtonDown("Fire1"));  // already held by the mouse
  in.ReleaseKey(KeyCode::Mouse0);
  world.Step();
  // LeftControl still holds the button, so losing Mouse0 is no edge for it.
  EXPECT_FALSE(Input::GetButtonUp("Fire1"));
  EXPECT_TRUE(Input::GetButton("Fire1"));
  in.ReleaseKey(KeyCode::LeftControl);
  world.Step();
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
}

// Tracked codes run from 0 to 511 and mouse buttons from 0 to 6. Numbers outside read as not held,
// and an unknown name also logs an error containing that name.
TEST_F(InputTest, CodesOutsideTheNumberingAreNeverHeld) {
  LogCapture log;
  EXPECT_FALSE(Input::GetKey(-5));
  EXPECT_FALSE(Input::GetKeyDown(100000));
  EXPECT_FALSE(Input::GetMouseButton(9));
  EXPECT_FALSE(Input::GetKey("no such key"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no such key"));
}

TEST_F(InputTest, MouseButtonsArePositionedAndMirrorTheirKeys) {
  in.SetMousePosition({100, 50});
  in.PressMouseButton(1);
  world.Step();
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 50, 0));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
  in.SetMousePosition({130, 30});
  world.Step();
  // The pointer went from (100, 50) to (130, 30), so 30 and -20 pixels become 3 and -2: the
  // default mouse axes scale by 0.1 per pixel.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
  world.Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

// Text is not held to one change per frame: both TypeText calls land in the same frame, joined in
// the order they were made.
TEST_F(InputTest, ScrollAndTypedTextLastOneFrame) {
  in.ScrollMouse({0, 2});
  in.TypeText("ab");
  in.TypeText("c");
  world.Step();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
  EXPECT_EQ(Input::inputString(), "abc");
  world.Step();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
  EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputTest, TouchPhasesAdvancePerFrame) {
  in.BeginTouch(3, {10, 10});
  world.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  world.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  in.MoveTouch(3, {15, 8});
  in.MoveTouch(3, {20, 8});
  world.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Several moves in one frame merge into one, and the delta is measured from the previous frame's
  // position: (20, 8) - (10, 10) = (10, -2).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -2));
  in.EndTouch(3);
  world.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // An ended touch stays listed for one frame so that readers can see the Ended phase, and is
  // dropped on the next.
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

// Each of the three events changes finger 0, so each needs its own frame: Began, Ended, then Began
// again at (5, 5) as a new touch with the reused id.
TEST_F(InputTest, TouchBegunAndLiftedBetweenFramesEndsNextFrame) {
  in.BeginTouch(0, {1, 1});
  in.EndTouch(0);
  in.BeginTouch(0, {5, 5});
  world.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  world.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  world.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(5, 5));
}

// With no touches present, index 2 is out of range: the call logs an error and still returns a
// usable Touch.
TEST_F(InputTest, BadTouchIndexGivesDefault) {
  LogCapture log;
  Touch t = Input::GetTouch(2);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "touch index 2"));
}

TEST_F(InputTest, AxesFromKeysAndOverrides) {
  in.PressKey(KeyCode::A);
  world.Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  in.PressKey(KeyCode::D);
  world.Step();
  // A (negative) and D (positive) are both held, so they cancel out.
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  // An override replaces the value from the keys without waiting for a Step. Clearing it brings
  // back the keys, which are still both held, hence 0 again.
  in.SetAxis("Horizontal", 0.25f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.25f);
  in.ClearAxis("Horizontal");
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

// Axis and button lookups share the record of unknown names, so asking for "Nope" both ways logs
// one error, not two.
TEST_F(InputTest, UnknownAxisIsLoggedOnce) {
  LogCapture log;
  EXPECT_FLOAT_EQ(Input::GetAxis("Nope"), 0.0f);
  EXPECT_FALSE(Input::GetButton("Nope"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(InputTest, GyroscopeReadsOnlyWhileEnabled) {
  in.SetGyroscope({0.5f, -1.0f, 0});
  world.Step();
  EXPECT_EQ(Input::gyro().rotationRateUnbiased, Vector3::zero);
  // The reading injected earlier is kept while the gyroscope is off, so enabling it and stepping
  // is enough to publish it. No raw rate was given, so rotationRate shows the unbiased one too.
  Input::gyro().enabled = true;
  world.Step();
  EXPECT_EQ(Input::gyro().rotationRateUnbiased, Vector3(0.5f, -1.0f, 0));
  EXPECT_EQ(Input::gyro().rotationRate, Vector3(0.5f, -1.0f, 0));
}

TEST_F(InputTest, OnScreenKeyboardTypesAndCloses) {
  auto first = TouchScreenKeyboard::Open("hi");
  EXPECT_TRUE(TouchScreenKeyboard::visible());
  in.TypeOnKeyboard(" there");
  EXPECT_EQ(first->text, "hi there");
  // Only one keyboard is open at a time: opening the second takes the focus from the first, which
  // keeps its text.
  auto second = TouchScreenKeyboard::Open("");
  EXPECT_EQ(first->status(), TouchScreenKeyboard::Status::LostFocus);
  in.SubmitKeyboard();
  EXPECT_TRUE(second->done());
  EXPECT_FALSE(TouchScreenKeyboard::visible());
  in.TypeOnKeyboard("ignored");
  EXPECT_EQ(second->text, "");
  // Reactivating opens the submitted keyboard again. Without this, CancelKeyboard would have no
  // open keyboard to act on.
  second->set_active(true);
  in.CancelKeyboard();
  EXPECT_TRUE(second->wasCanceled());
}

TEST_F(InputTest, ACapturedMouseLooksWithoutMovingThePointer) {
  in.SetMousePosition({100, 50});
  world.Step();
  in.MoveCapturedMouse({3, -2});
  in.MoveCapturedMouse({4, 0});
  world.Step();
  // Captured movements within a frame add up, (3, -2) + (4, 0) = (7, -2), and start from zero
  // again in the next frame.
  EXPECT_EQ(in.capturedMouseDelta(), Vector2(7, -2));
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 50, 0));
  world.Step();
  EXPECT_EQ(in.capturedMouseDelta(), Vector2::zero);
}

TEST_F(InputTest, ReleaseAllLetsGoOfEveryHeldKeyAndButton) {
  in.PressKey(KeyCode::W);
  in.PressMouseButton(1);
  world.Step();
  in.ReleaseAll();
  world.Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  // The forced release gives a normal up edge, so code waiting for GetKeyUp still gets its answer.
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, ScreenRejectsBadSizes) {
  LogCapture log;
  in.SetScreenSize(1280, 720);
  // One bad dimension rejects the whole call, so the earlier 1280 by 720 stays.
  in.SetScreenSize(0, 720);
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "screen size"));
}

// Covers both routes to a code: table names such as "left shift" and "[3]", and single characters
// such as "a" and "1", with "A" checking that case is ignored.
TEST(KeyCodeNames, RoundTrip) {
  struct Case {
    const char* name;
    KeyCode code;
  } cases[] = {{"a", KeyCode::A}, {"A", KeyCode::A}, {"1", KeyCode::Alpha1}, {"left shift", KeyCode::LeftShift},
               {"up", KeyCode::UpArrow}, {"[3]", KeyCode::Keypad3}, {"mouse 1", KeyCode::Mouse1},
               {"escape", KeyCode::Escape}, {"f12", KeyCode::F12}};
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCodeFromName(c.name), c.code) << c.name;
  }
  EXPECT_EQ(KeyName(KeyCode::Slash), "/");
  EXPECT_FALSE(KeyCodeFromName("hyper").has_value());
}

}  // namespace
}  // namespace engine
