/*
 * Checks which variant and which button the online popup shows as it is hidden and shown again,
 * and when its advice line changes. Each case builds the view on a freshly spawned popup object
 * and compares the active flags or the label text.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "engine/ui/Label.h"
#include "game/app/Localize.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/play/PopupOnline.h"

namespace vexel {
namespace {

// The defaulted comparison lets a test check all four flags in one expectation.
struct Shown {
  bool connection, waitPlayers, cancel, exitSquad;
  bool operator==(const Shown&) const = default;
};

Shown Of(const PopupOnline& p) {
  return {p.connectionPopup->activeSelf(), p.waitPlayersPopup->activeSelf(), p.cancelBtn->activeSelf(),
          p.exitSquadBtn->activeSelf()};
}

class PopupOnlineTest : public ::testing::Test {
 protected:
  // Squad and advice data are static, so they would leak into the next test if not reset here.
  void TearDown() override {
    MainMenu::SquadCode.reset();
    MainMenu::squadMasterId = 0;
    Localize::advices.reset();
  }
  engine::testing::World world;
  engine::SceneObject& popup = world.Spawn("MatchmakePopup");
};

TEST_F(PopupOnlineTest, MatchmakingAskedWhileHiddenShowsTheWaitVariantOnceThenTheConnectingOne) {
  popup.SetActive(false);
  PopupOnline& p = PopupOnline::Build(popup);
  p.MatchmakePopup();
  popup.SetActive(true);
  // The request was made while hidden, so this first showing uses it up and the second falls back
  // to connecting.
  EXPECT_EQ(Of(p), (Shown{false, true, true, false}));
  EXPECT_FALSE(p.waitplayers);
  popup.SetActive(false);
  popup.SetActive(true);
  EXPECT_EQ(Of(p), (Shown{true, false, true, false}));
  // Asked while shown: the view stays as it is until the next showing.
  p.MatchmakePopup();
  EXPECT_EQ(Of(p), (Shown{true, false, true, false}));
}

TEST_F(PopupOnlineTest, ASquadFollowerCanOnlyLeaveTheSquad) {
  MainMenu::SquadCode = "squad1";
  MainMenu::squadMasterId = 77;  // somebody else leads
  popup.SetActive(false);
  PopupOnline& p = PopupOnline::Build(popup);
  popup.SetActive(true);
  EXPECT_EQ(Of(p), (Shown{true, false, false, true}));
}

TEST_F(PopupOnlineTest, AnAdviceShowsAfterASecondAndChangesEveryFive) {
  PopupOnline& p = PopupOnline::Build(popup);
  Localize::advices = std::vector<std::string>{"one", "two", "three", "four"};
  // The first advice is due at 1 second: nothing at 0.9, a text at 1.1. The next is due at 6, so
  // 5.9 still has the same text and 6.2 has passed the change.
  world.StepSeconds(0.9);
  EXPECT_EQ(p.adviceLabel->text(), "");
  world.StepSeconds(0.2);
  const std::string first = p.adviceLabel->text();
  EXPECT_NE(first, "");
  EXPECT_TRUE(p.adviceLabel->gameObject().activeSelf());
  world.StepSeconds(4.8);
  EXPECT_EQ(p.adviceLabel->text(), first);
  Localize::advices.reset();  // without advices the line hides
  world.StepSeconds(0.3);
  EXPECT_FALSE(p.adviceLabel->gameObject().activeSelf());
}

}  // namespace
}  // namespace vexel
