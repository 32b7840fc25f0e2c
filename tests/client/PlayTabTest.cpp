// The play tab as a player sees it: the playlist card's mode, picture and team
// size; the competitive ban's overlay and countdown; the competitive info and
// squad invitation dialogs; the player's statistics; and the shooting range,
// which starts offline.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/app/AssetHolders.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/GameType.h"
#include "game/net/DizuvoNetwork.h"
#include "game/ui/play/OnlineMenu.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

// Drives the assembled client through taps and reads the result back from the labels, pictures and
// overlays on screen. Each test calls StartUp, then OpenPlayTab, and after a tap polls with
// RunUntil, since the screen changes over later frames. Expected texts come from the client's own
// tables and game state, which some tests set directly.
class PlayTab : public testing::MenuClient {
 protected:
  // The playlist override is set through a static call and belongs to no fixture object, so it is
  // cleared here, even after a failed ASSERT, to keep it from the next test.
  void TearDown() override { OnlineMenu::SetPlaylistForTest(std::nullopt); }
  // A missing object or label yields a marker naming it, so a failed comparison tells which one.
  // The marker is not empty: an emptiness check alone does not prove that the label exists.
  static std::string Text(std::string_view name) {
    engine::SceneObject* o = InUi(name);
    auto* label = o ? o->GetComponent<engine::ui::Label>() : nullptr;
    return label ? label->text() : "<no label " + std::string(name) + ">";
  }
  static std::string StatText(std::string_view name) {
    engine::SceneObject* o = At("PLAY_MENU_ZR/stats/" + std::string(name));
    auto* label = o ? o->GetComponent<engine::ui::Label>() : nullptr;
    return label ? label->text() : "<no label " + std::string(name) + ">";
  }
  // The steps short-circuit: the first that fails ends the chain, and the caller's ASSERT reports
  // false.
  bool OpenPlayTab() {
    return EnterMenu() && AtHome() && Tap(InUi("home/play")) && RunUntil([] { return Shown("PLAY_MENU_ZR"); }, 5);
  }
};

TEST_F(PlayTab, ThePlaylistCardShowsItsModeAndTheBanItsCountdown) {
  ASSERT_TRUE(StartUp());
  // Set before the tab opens, with a single entry, so that the card has only this mode to show.
  OnlineMenu::SetPlaylistForTest(std::vector<GameType>{GameType::teamsBlitz});
  ASSERT_TRUE(OpenPlayTab());
  Wait(0.2);
  // Index 18 picks both the mode's name here and its picture below.
  EXPECT_EQ(Text("PLAY_MENU_ZR/modName"), Localize::At(Localize::gameTypeStr, 18));
  EXPECT_FALSE(Text("PLAY_MENU_ZR/modName").empty());
  EXPECT_EQ(Text("PLAY_MENU_ZR/modePlayers"), "3x3");
  ASSERT_NE(Vexel::ASS8.get(), nullptr);
  engine::SceneObject* iconObject = InUi("PLAY_MENU_ZR/modeIcon");
  ASSERT_NE(iconObject, nullptr);
  auto* icon = iconObject->GetComponent<engine::ui::TextureWidget>();
  ASSERT_NE(icon, nullptr);
  // Stops the test before the lookup at 18 could run past the end: the list needs at least 19
  // entries.
  ASSERT_GT(Vexel::ASS8->modeIcon.size(), 18u);
  EXPECT_EQ(icon->mainTexture(), Vexel::ASS8->modeIcon[18]);

  // A ban of a minute and a half: the overlay counts it down in minutes and seconds.
  EXPECT_FALSE(Shown("PLAY_MENU_ZR/competModesBan"));
  Vexel::GPS->SetCompetitiveIsLockedTime(90);
  ASSERT_TRUE(RunUntil([] { return Shown("PLAY_MENU_ZR/competModesBan"); }, 2));
  // Read once the overlay is up, as some of the 90 seconds may have passed: 89 left gives 1 minute
  // and 29 seconds.
  const auto left = Vexel::GPS->GetBanTimeSpan().count();
  EXPECT_EQ(Text("competModesBan/time"), Localize::Format("ui_timerformatMinutes", left / 60, left % 60));
  EXPECT_EQ(left / 60, 1);
  Vexel::GPS->SetCompetitiveIsLockedTime(-1);
  EXPECT_TRUE(RunUntil([] { return !Shown("PLAY_MENU_ZR/competModesBan"); }, 2));
}

TEST_F(PlayTab, ItsButtonsOpenTheCompetitiveInfoAndTheSquadInvitation) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(OpenPlayTab());
  ASSERT_TRUE(Tap(InUi("PLAY_MENU_ZR/competitiveInfo")));
  ASSERT_TRUE(RunUntil([] { return Shown("dialog_infoCompetitive"); }, 5));
  EXPECT_EQ(Text("dialog_infoCompetitive/text"), Localize::T("ui_competitiveinfo_text"));
  ASSERT_TRUE(Tap(InUi("dialog_infoCompetitive/ok")));
  ASSERT_TRUE(RunUntil([] { return !Shown("dialog_infoCompetitive"); }, 5));
  ASSERT_TRUE(Tap(InUi("PLAY_MENU_ZR/friendsGame")));
  EXPECT_TRUE(RunUntil([] { return Shown("dialog_squadZR"); }, 5));
}

// The statistics beside the cards are the player's own, read again each time the tab is shown.
TEST_F(PlayTab, TheStatisticsShowThePlayersNameLevelAndKillRatio) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(OpenPlayTab());
  GameParamsScript& gps = *Vexel::GPS;
  EXPECT_EQ(StatText("name"), gps.playerName());
  EXPECT_FALSE(gps.playerName().empty());
  EXPECT_EQ(StatText("lvl"), std::to_string(gps.playerLevel()));
  // Changed while the tab is open, so the test goes home and back to have them read again; 7 kills
  // over 2 deaths show as 3.50.
  gps.playerFrags = 7;
  gps.playerDead = 2;
  ASSERT_TRUE(Tap(InUi("HomeButton")));
  ASSERT_TRUE(RunUntil([] { return Shown("home"); }, 5));
  DismissDialogs();
  ASSERT_TRUE(Tap(InUi("home/play")) && RunUntil([] { return Shown("PLAY_MENU_ZR"); }, 5));
  EXPECT_EQ(StatText("kills"), "7");
  EXPECT_EQ(StatText("dead"), "2");
  EXPECT_EQ(StatText("prc"), "3.50");
}

TEST_F(PlayTab, TheShootingRangeButtonStartsTheRangeOffline) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(OpenPlayTab());
  ASSERT_TRUE(Tap(InUi("PLAY_MENU_ZR/shootingRange")));
  // The pointer is tested first, as it may be null until the battle exists.
  ASSERT_TRUE(RunUntil([] { return Vexel::BCS && Vexel::BCS->hasBegun(); }, 60));
  EXPECT_EQ(Vexel::BCS->gameType, GameType::shootingRange);
  EXPECT_TRUE(DizuvoNetwork::offlineMode());
  ASSERT_TRUE(Vexel::OH && Vexel::OH->tempMap);
  EXPECT_EQ(Vexel::OH->tempMap->mapName, "sr_polygon") << "the range's own scene";
  Vexel::BCS->ExitToMainMenu();
  EXPECT_TRUE(InMenu());
}

}  // namespace
}  // namespace vexel
