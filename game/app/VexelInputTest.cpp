/*
 * Drives the input table with on-screen presses and simulated keys and touches, stepping a test
 * world to pass from frame to frame. The table is static and outlives a test, so the fixture
 * resets its values before each one. Simulated physical input is read after a step, and a further
 * step shows an edge ending. Axis tests also spawn a battle controller, without which axes read 0.
 */
#include "game/app/VexelInput.h"

#include <gtest/gtest.h>

#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Input.h"
#include "engine/ui/UITesting.h"
#include "game/app/AppTestFakes.h"

namespace vexel {
namespace {

class VexelInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& e : VexelInput::keyInput()) e.val = e.time = 0;
    world.Step();
  }
  engine::InputSystem& input() { return engine::Input::System(); }
  // The inBattle hook stays unset in these tests, so GetAxis falls back on whether a battle
  // controller is registered.
  void InBattle() { world.Spawn("battle").AddComponent<BattleControllerScript>(); }

  engine::ui::testing::UIWorld ui;
  // Refers into ui, which must therefore be declared first: members are initialised in declaration
  // order.
  engine::testing::World& world = ui.world;
};

TEST_F(VexelInputTest, TableHasItsFixedOrder) {
  const auto& t = VexelInput::keyInput();
  EXPECT_EQ(t[0].axis, "Fire1");
  EXPECT_EQ(t[1].key, 324);
  EXPECT_EQ(t[3].axis, "Sprint");
  EXPECT_EQ(t[6].key, 50);
  EXPECT_EQ(t[15].key, 306);
  EXPECT_EQ(t[24].axis, "X");
  int weapons = 0, natives = 0;
  for (const auto& e : t) {
    weapons += e.axis == "Weapons";
    natives += e.native;
  }
  EXPECT_EQ(weapons, 9);
  EXPECT_EQ(natives, 12);
  // Entries 0 to 12 answer to Press alone; the other 25 - 13 = 12 are the native ones counted
  // above.
  for (int i = 0; i < 13; ++i) EXPECT_FALSE(t[static_cast<size_t>(i)].native) << i;
}

TEST_F(VexelInputTest, OnScreenPressEdgesLastOneFrame) {
  VexelInput::Press("Fire1", true, false);
  EXPECT_TRUE(VexelInput::GetButtonDown("Fire1"));
  EXPECT_TRUE(VexelInput::GetButton("Fire1"));
  // The new frame ends the down edge, while val stays 1 and the button still counts as held.
  world.Step();
  EXPECT_FALSE(VexelInput::GetButtonDown("Fire1"));
  EXPECT_TRUE(VexelInput::GetButton("Fire1"));
  VexelInput::Press("Fire1", false, true);
  EXPECT_TRUE(VexelInput::GetButtonUp("Fire1"));
  EXPECT_FALSE(VexelInput::GetButton("Fire1"));
  world.Step();
  EXPECT_FALSE(VexelInput::GetButtonUp("Fire1"));
  InBattle();
  EXPECT_EQ(VexelInput::GetAxis("Fire1"), -1);  // stays released until the next press

  VexelInput::Press(82, true, true);  // no entry: nothing changes
  // With both flags set, down wins and the entry gets 1.
  VexelInput::Press("Jump", true, true);
  EXPECT_EQ(VexelInput::keyInput()[14].val, 1);
  world.Step();
  // With neither flag val goes to 0, not -1, and the stamp is still renewed.
  VexelInput::Press("Jump", false, false);
  EXPECT_EQ(VexelInput::keyInput()[14].val, 0);
  EXPECT_EQ(VexelInput::keyInput()[14].time, engine::Time::time());
}

TEST_F(VexelInputTest, KeyPressSetsOnlyItsEntry) {
  VexelInput::Press(50, true, false);
  EXPECT_TRUE(VexelInput::GetKey(50));
  EXPECT_TRUE(VexelInput::GetKeyDown(50));
  EXPECT_EQ(VexelInput::keyInput()[6].val, 1);
  EXPECT_FALSE(VexelInput::GetButton("Weapons"));  // reads entry 4 (key 99)
  // By name, all nine entries are written, including entry 6, which its key had already set.
  VexelInput::Press("Weapons", true, false);
  for (size_t i = 4; i <= 12; ++i) EXPECT_EQ(VexelInput::keyInput()[i].val, 1) << i;
}

TEST_F(VexelInputTest, PhysicalKeysCountOnlyForNativeEntries) {
  input().PressKey(engine::KeyCode::T);  // no entry
  input().PressKey(engine::KeyCode::Q);  // "Sprint": on-screen only
  input().PressKey(engine::KeyCode::Escape);
  world.Step();
  // The engine itself sees T go down, so the refusals below come from the table: 116 has no entry,
  // and 113 has one that is not native.
  EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::T));
  EXPECT_FALSE(VexelInput::GetKeyDown(116));
  EXPECT_FALSE(VexelInput::GetKey(116));
  EXPECT_FALSE(VexelInput::GetKey(113));
  EXPECT_TRUE(VexelInput::GetKeyDown(27));
  EXPECT_TRUE(VexelInput::GetKey(27));
  input().ReleaseKey(engine::KeyCode::Escape);
  world.Step();
  EXPECT_TRUE(VexelInput::GetKeyUp(27));
}

TEST_F(VexelInputTest, TextFieldFocusSilencesKeyEdges) {
  auto& field = engine::ui::Tools::AddChild(ui.rootObject(), "name").AddComponent<engine::ui::Input>();
  field.set_isSelected(true);
  ui.input().PressKey(engine::KeyCode::Escape);
  ui.world.Step();
  EXPECT_FALSE(VexelInput::GetKeyDown(27));
  EXPECT_TRUE(VexelInput::GetKey(27));  // holding is not locked
  field.set_isSelected(false);
  // The physical key is still down here, so the up edge comes from the on-screen release alone.
  VexelInput::Press(27, false, true);
  EXPECT_TRUE(VexelInput::GetKeyUp(27));
}

TEST_F(VexelInputTest, AxesAreZeroOutsideABattle) {
  VexelInput::Press("Fire1", true, false);
  // The press is stored at once but reads as 0; the same stored value gives 1 after the battle
  // starts.
  EXPECT_EQ(VexelInput::GetAxis("Fire1"), 0);
  EXPECT_EQ(VexelInput::GetAxis("Horizontal"), 0);
  InBattle();
  EXPECT_EQ(VexelInput::GetAxis("Fire1"), 1);
  EXPECT_EQ(VexelInput::GetAxis("Horizontal"), 0);  // no touch controller
}

TEST_F(VexelInputTest, TheDesktopsAxesComeLastAndOnlyInABattle) {
  // The hook is static and outlives the test, so it is set back to null before the end; otherwise
  // later tests would read it.
  VexelInput::desktopAxes = [](std::string_view name) { return name == "Vertical" ? 1.0f : 0.0f; };
  EXPECT_EQ(VexelInput::GetAxis("Vertical"), 0);
  InBattle();
  EXPECT_EQ(VexelInput::GetAxis("Vertical"), 1);
  VexelInput::Press("Fire1", true, false);
  EXPECT_EQ(VexelInput::GetAxis("Fire1"), 1);  // a table entry wins
  VexelInput::desktopAxes = nullptr;
  EXPECT_EQ(VexelInput::GetAxis("Vertical"), 0);
}

TEST_F(VexelInputTest, ScreenTouchSeesThePrimaryPointerGoingDown) {
  ui.Box(ui.rootObject(), "button", 0, 0, 100, 100);
  // The box is 100 wide, so a touch at 300 misses it and the later one at 0, 0 lands on it.
  ui.input().BeginTouch(0, ui.Pixel(300, 0));
  ui.world.Step();
  EXPECT_TRUE(VexelInput::ScreenTouch(true));
  // After another step the finger is held but no longer in its Began phase, so it is not a new
  // press.
  ui.world.Step();
  EXPECT_FALSE(VexelInput::ScreenTouch(false));
  // The first touch has to end so that the next one heads the touch list, the only place
  // ScreenTouch looks.
  ui.input().EndTouch(0);
  ui.world.Step();
  ui.input().BeginTouch(0, ui.Pixel(0, 0));
  ui.world.Step();
  EXPECT_TRUE(VexelInput::ScreenTouch(false));
  EXPECT_FALSE(VexelInput::ScreenTouch(true));  // over a widget
}

}  // namespace
}  // namespace vexel
