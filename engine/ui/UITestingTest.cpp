/*
 * Checks that clicks, drags and presses addressed to an object by its name reach the control and
 * report success as a bool. The fixture builds one box on a low panel and keeps a shared log of
 * the events that box receives; each test acts through the UI world and then reads the log.
 */
#include "engine/ui/UITesting.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"

namespace engine::ui {
namespace {

using testing::EventRecorder;
using testing::UIWorld;

class ByName : public ::testing::Test {
 protected:
  ByName() : ui(1280, 720) {
    Panel& low = ui.AddPanel(ui.rootObject(), "low", 1);
    target = &ui.Box(low.gameObject(), "target", 100, 50, 80, 40);
    log = target->gameObject().AddComponent<EventRecorder>().log;
    ui.world.Step();
  }
  UIWorld ui;
  Widget* target = nullptr;
  std::shared_ptr<std::vector<std::string>> log;
};

TEST_F(ByName, ClickAndDragReachTheNamedControl) {
  EXPECT_TRUE(ui.ClickObject("target"));
  EXPECT_EQ(*log, (std::vector<std::string>{"target.OnHover(true)", "target.OnSelect(true)", "target.OnPress(true)",
                                            "target.OnPress(false)", "target.OnClick"}));
  // Emptied because the click above left a target.OnClick, which would fail the last search after
  // the drag.
  log->clear();
  EXPECT_TRUE(ui.DragObject("target", Vector2(0, 120), 4));
  EXPECT_NE(std::find(log->begin(), log->end(), "target.OnDragStart"), log->end());
  EXPECT_NE(std::find(log->begin(), log->end(), "target.OnDragEnd"), log->end());
  EXPECT_EQ(std::find(log->begin(), log->end(), "target.OnClick"), log->end());
  EXPECT_FALSE(ui.ClickObject("no such control"));
}

TEST_F(ByName, HiddenCoveredOrDisabledControlsCannotBePressed) {
  // Covered by a box of a higher panel.
  Panel& high = ui.AddPanel(ui.rootObject(), "high", 2);
  Widget& cover = ui.Box(high.gameObject(), "cover", 100, 50, 300, 300);
  ui.world.Step();
  EXPECT_FALSE(ui.ClickObject("target"));
  EXPECT_EQ(std::count(log->begin(), log->end(), "target.OnClick"), 0);
  // With the cover gone, the refusal below comes from the button's own state.
  cover.gameObject().SetActive(false);

  // A disabled button: its collider is off.
  Button& button = target->gameObject().AddComponent<Button>();
  ui.world.Step();
  button.set_isEnabled(false);
  EXPECT_FALSE(ui.ClickObject("target"));
  button.set_isEnabled(true);
  EXPECT_TRUE(ui.ClickObject("target"));

  target->gameObject().SetActive(false);
  EXPECT_FALSE(ui.PressObject("target"));
  // This log is not cleared during the test, so the single click is the one made after
  // re-enabling.
  EXPECT_EQ(std::count(log->begin(), log->end(), "target.OnClick"), 1);
}

}  // namespace
}  // namespace engine::ui
