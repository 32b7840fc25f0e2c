// A new player's first start, played as a player would: the tutorial's battle
// on its map, with the scenario's targets and zones, and the overlay's first
// steps driven by taps on the UI camera.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UITesting.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/TouchZone.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/player/PlayerScript.h"
#include "game/progression/tutorial/TutorialActors.h"
#include "game/progression/tutorial/TutorialController.h"
#include "game/ui/frame/Plex2UI.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

class TutorialPlay : public testing::MenuClient {
 protected:
  // A press and release at the middle of a control, whatever covers it (the
  // overlay's dark screen lets touches through to the controls beneath).
  bool PressOn(engine::SceneObject& control) {
    const std::optional<engine::Vector2> at = engine::ui::testing::ScreenPointOf(control);
    if (!at) return false;
    ClickAt(*at);
    return true;
  }
};

TEST_F(TutorialPlay, TheFirstStartPlaysTheTutorialsTouchStepsOnItsMap) {
  ASSERT_TRUE(StartUp());
  const bool began = RunUntil(
      [] {
        const TutorialController* c = TutorialController::instance.get();
        return c && c->tutorialUI && Vexel::BCS && Vexel::BCS->hasBegun();
      },
      90);  // a loaded machine's start of the battle can take a minute
  ASSERT_TRUE(began);
  TutorialController& c = *TutorialController::instance;
  // The map's scenario: two rounds of near targets, the far targets, the rounds' counters.
  EXPECT_EQ(c.targets.size(), 3u);
  EXPECT_EQ(c.targetsZoom.size(), 2u);
  EXPECT_EQ(c.kiilObjs.size(), 3u);
  EXPECT_NE(engine::SceneObject::Find("tutorial_door"), nullptr);
  EXPECT_EQ(engine::Prefs::GetInt("tutorial", -2), 0);

  UITutorial& ui = *c.tutorialUI;
  ASSERT_TRUE(ui.startImage && ui.startImage->activeInHierarchy());
  ASSERT_TRUE(PressOn(*ui.startImage));
  EXPECT_FALSE(ui.startImage->activeSelf());
  EXPECT_EQ(ui._str, "ui_tutorial1");

  TouchController* touch = Plex2UI::instance ? Plex2UI::instance->tc.get() : nullptr;
  ASSERT_NE(touch, nullptr);
  ASSERT_NE(touch->GetZone(0), nullptr);
  ASSERT_TRUE(PressOn(touch->GetZone(0)->gameObject()));
  ASSERT_TRUE(RunUntil([&] { return ui._nnevent == 1; }, 5)) << "the look zone's touch";
  EXPECT_EQ(ui._str, "ui_tutorial2");

  ASSERT_NE(touch->GetStick(0), nullptr);
  ASSERT_TRUE(PressOn(touch->GetStick(0)->gameObject()));
  ASSERT_TRUE(RunUntil([&] { return ui._nnevent == 2; }, 5)) << "the movement stick's touch";
  ASSERT_TRUE(c.minMap);
  EXPECT_TRUE(c.minMap->activeSelf()) << "the minimap, ammunition, buttons and health come back";
  EXPECT_FALSE(c.fire && c.fire->activeSelf()) << "the fire button waits for the walk to the targets";

  // The player walks from the spawn row towards the targets in the middle of the square,
  // into the zone that brings the fire button.
  const PlayerScript* me = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr;
  ASSERT_NE(me, nullptr);
  const bool facingThem = me->transform().position().z < 32;
  const std::optional<engine::Vector2> stick = engine::ui::testing::ScreenPointOf(touch->GetStick(0)->gameObject());
  ASSERT_TRUE(stick);
  auto& input = engine::Input::System();
  input.SetMousePosition(*stick);
  input.PressMouseButton(0);
  Wait(0.1);
  input.SetMousePosition(*stick + engine::Vector2(0, facingThem ? 60.0f : -60.0f));
  const bool reached = RunUntil([] { return engine::Prefs::GetInt("tutorial", -2) == 1; }, 20);
  input.ReleaseMouseButton(0);
  Wait(0.1);
  ASSERT_TRUE(reached) << "the fire step, from z " << me->transform().position().z;
  EXPECT_TRUE(c.fire->activeSelf());
  EXPECT_EQ(ui._str, "ui_tutorial3");
  EXPECT_TRUE(c.kiilObjs[0]->activeSelf()) << "the first round counts";
}

}  // namespace
}  // namespace vexel
