// The battle's menus on the battle UI the builder makes: the team choice
// "start_teams" with its automatic choice and network wait, the battle menu's
// buttons, surrender label and daily-task cards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/battle/modes/TeamShooterController.h"
#include "game/data/TaskBox.h"
#include "game/ui/battle/GameMenu.h"
#include "game/ui/battle/ScreensTesting.h"
#include "game/ui/battle/TeamStartMenu.h"
#include "game/ui/battle/UiBattleLinks.h"

namespace vexel {
namespace {

// Records the entry and team changes instead of making them.
class ModeProbe : public TeamShooterController {
 public:
  std::vector<int32_t> entered, changed;
  void EnterGame(int32_t team) override { entered.push_back(team); }
  void ChangePlayerTeam(int32_t team) override { changed.push_back(team); }
  // Sets the flag alone; a test that ends the warm-up has to call OnWarmupEnd itself.
  void SetWarmup(bool on) { _warmup = on; }
};

class BattleMenus : public ::testing::Test, public testing::ScreensWorld {
 protected:
  // The probe becomes the battle's mode controller before the first step, so joins made by the
  // menus end up in its lists.
  BattleMenus() {
    InstallUiBattleLinks();
    mode = &bcs->gameObject().AddComponent<ModeProbe>();
    bcs->gameTypeController_ = mode;
    world.Step();
  }
  // Several tests turn offline mode on to count as connected; it is switched off here however the
  // test ended.
  ~BattleMenus() override { client.network.isOfflineMode = false; }
  TeamStartMenu& start() { return *Plex2UI::Find<TeamStartMenu>("start_teams"); }
  GameMenu& menu() { return *Plex2UI::Find<GameMenu>("menu"); }
  void OpenStart() { BattleControllerScript::links().findAndOpenMenu("start_teams"); }
  // Rebuilds the player list from nothing, so cases don't add up. Ids run from 100 with side 0
  // first: Sides(2, 1) puts 100 and 101 on side 0 and 102 on side 1.
  void Sides(int zero, int one) {
    rows.clear();
    bcs->playersInfo.clear();
    for (int i = 0; i < zero + one; ++i) Row("p" + std::to_string(i), 100 + i, i < zero ? 0 : 1);
  }
  // Closing first makes a menu that is already open go through its opening again, which is when
  // changed room settings are picked up.
  void OpenMenu() {
    BattleControllerScript::links().setBattleMenuActive(false);
    BattleControllerScript::links().setBattleMenuActive(true);
    world.Step();
  }
  ModeProbe* mode = nullptr;
};

TEST_F(BattleMenus, EqualSidesTakeSideZeroAfterThirtySecondsAndTheNetworkReadyPlayerEnters) {
  client.network.isOfflineMode = true;  // ready at once
  Sides(1, 1);
  OpenStart();
  world.StepSeconds(29.9);
  EXPECT_TRUE(start().gameObject().activeSelf());
  EXPECT_TRUE(start().joinShown(0));
  EXPECT_TRUE(start().joinShown(1));
  EXPECT_EQ(start().rowOf(100)->name->text(), "p0");
  EXPECT_TRUE(mode->entered.empty());
  // 29.9 + 0.2 passes the thirty seconds. Comparing the whole list also shows that the entry
  // happened once.
  world.StepSeconds(0.2);
  EXPECT_EQ(mode->entered, std::vector<int32_t>{0});
  EXPECT_FALSE(start().gameObject().activeSelf());
}

TEST_F(BattleMenus, TheJoinButtonsFollowTheSidesAndTheLocalPlayersTeam) {
  PlayerScript& own = Own(0);
  struct Case {
    int ownTeam;  // -9: no character
    int side0, side1;
    bool shown0, shown1;
  };
  // Without a character, or on team 2, a side can be joined if it is no larger than the other: 1:2
  // leaves side 0. A player on a side keeps that side's button and gets the other one if it has
  // fewer players: on side 0, 3:1 shows both and 1:3 hides side 1.
  const Case cases[] = {
      {-9, 1, 1, true, true},  {-9, 1, 2, true, false}, {-9, 2, 1, false, true},
      {0, 3, 1, true, true},   {0, 1, 3, true, false},  {1, 1, 1, false, true},
      {1, 2, 1, false, true},  {1, 1, 2, true, true},   {2, 1, 1, true, true},
      {2, 2, 1, false, true},
  };
  OpenStart();
  for (const Case& c : cases) {
    // A null ps stands for a player without a character; the other cases reuse one character and
    // change its team.
    bcs->ps = c.ownTeam == -9 ? nullptr : &own;
    own.facts.team = c.ownTeam;
    Sides(c.side0, c.side1);
    // The buttons are brought up to date by the frame, not by the change to the list.
    world.Step();
    EXPECT_EQ(start().joinShown(0), c.shown0) << c.ownTeam << " " << c.side0 << ":" << c.side1;
    EXPECT_EQ(start().joinShown(1), c.shown1) << c.ownTeam << " " << c.side0 << ":" << c.side1;
    EXPECT_EQ(start().playersInTeam[0], c.side0);
  }
  // The automatic choice never runs for a player with a character.
  world.StepSeconds(31);
  // The last case left the character in place, so 31 seconds pass the automatic choice's limit
  // without an entry or a change.
  EXPECT_TRUE(mode->entered.empty());
  EXPECT_TRUE(mode->changed.empty());
}

TEST_F(BattleMenus, TheOwnSidesButtonClosesWithoutAChangeTheOtherChangesSides) {
  PlayerScript& own = Own(0);
  Sides(1, 0);
  OpenStart();
  world.Step();
  ASSERT_TRUE(engine::ui::testing::Click(world, start().gameObject(), "join"));  // side 0's
  EXPECT_FALSE(start().gameObject().activeSelf());
  EXPECT_TRUE(mode->changed.empty());
  OpenStart();
  world.Step();
  // Called directly because both buttons are named "join" and a click by name found side 0's. Side
  // 1 is empty, so the change is open to the player.
  start().OnJoinTeam(1);
  EXPECT_EQ(mode->changed, std::vector<int32_t>{1});
  EXPECT_FALSE(start().gameObject().activeSelf());
  // The team stays 0 because the probe records the change without carrying it out.
  EXPECT_EQ(own.facts.team, 0);
}

TEST_F(BattleMenus, TheEntryWaitsFiveSecondsForTheNetworkThenEndsTheBattle) {
  // The test needs a network that isn't ready; otherwise the join would enter at once and there
  // would be no wait to measure.
  ASSERT_FALSE(DizuvoNetwork::connectedAndReady());
  Sides(1, 1);
  OpenStart();
  world.Step();
  start().OnJoinTeam(1);
  world.Step();
  EXPECT_TRUE(start().isEntering());
  // Both buttons go while the entry is pending, so a second side can't be picked from them.
  EXPECT_FALSE(start().joinShown(0));
  EXPECT_FALSE(start().joinShown(1));

  // Ready on the frame the deadline passes: readiness is asked first.
  world.StepSeconds(4.98);
  EXPECT_FALSE(bcs->endedAs.has_value());
  client.network.isOfflineMode = true;
  // 4.98 + 0.04 = 5.02 seconds, just past the limit, with the network made ready in between.
  world.StepSeconds(0.04);
  EXPECT_EQ(mode->entered, std::vector<int32_t>{1});
  EXPECT_FALSE(start().isEntering());
  EXPECT_FALSE(start().gameObject().activeSelf());

  // Never ready: the log line and the network error after five seconds, the menu left open.
  client.network.isOfflineMode = false;
  engine::LogCapture log;
  OpenStart();
  world.Step();
  start().OnJoinTeam(0);
  world.StepSeconds(5.1);
  EXPECT_TRUE(log.Contains("Cant EnterGame. TIMEOUT Photon.status "));
  EXPECT_EQ(bcs->endedAs, EndGameType::netError);
  // The one entry is the successful one from above; the timed-out attempt adds none.
  EXPECT_EQ(mode->entered.size(), 1u);
  EXPECT_TRUE(start().gameObject().activeSelf());
  EXPECT_TRUE(start().isEntering());
}

TEST_F(BattleMenus, TheTeamButtonIsShownOnlyInPrivateTeamRooms) {
  struct Case {
    int subGameType;  // 2: private
    GameMode gameMode;
    bool shown;
  };
  // 6 contains the bit 2 and counts as private too, so the value isn't compared for equality with
  // 2. Both conditions are needed: a private room in another mode hides the button.
  for (const Case& c : {Case{2, GameMode::teams, true}, Case{0, GameMode::teams, false},
                        Case{2, GameMode::shooter, false}, Case{6, GameMode::teams, true}}) {
    bcs->roomChoice.SubGameType = c.subGameType;
    bcs->gameMode_ = c.gameMode;
    OpenMenu();
    EXPECT_EQ(Active(menu().teamButton.get()), c.shown) << c.subGameType;
  }
  // The button opens the team choice and holds the character's input.
  PlayerScript& own = Own(0);
  OpenMenu();
  ASSERT_TRUE(engine::ui::testing::Click(world, menu().gameObject(), "teamButton"));
  EXPECT_TRUE(own._paused);
  EXPECT_TRUE(start().gameObject().activeSelf());
}

TEST_F(BattleMenus, TheSurrenderLabelCountsDownTwoMinutesAfterTheWarmUp) {
  bcs->gameType = GameType::bomb;
  bcs->_timeInGame = engine::Time::time();
  mode->SetWarmup(true);
  OpenMenu();
  EXPECT_FALSE(Active(menu()._surrenderAvailibilityAwaitingLabel));
  // The flag and the notification are separate steps: the probe's flag ends the warm-up state, and
  // OnWarmupEnd tells the controller, from which point the two minutes run.
  mode->SetWarmup(false);
  mode->OnWarmupEnd();
  world.Step();
  ASSERT_TRUE(Active(menu()._surrenderAvailibilityAwaitingLabel));
  // One frame has already been taken from 120 seconds and fractions are cut off, so the label
  // reads 1:59 and not 2:00.
  EXPECT_EQ(menu()._surrenderAvailibilityAwaitingLabel->text(), "1:59");
  world.StepSeconds(60);
  EXPECT_EQ(menu()._surrenderAvailibilityAwaitingLabel->text(), "0:59");
  EXPECT_FALSE(Active(menu()._surrenderButton));
  world.StepSeconds(60);
  // At the end of the countdown the label and the button change places.
  EXPECT_FALSE(Active(menu()._surrenderAvailibilityAwaitingLabel));
  EXPECT_TRUE(Active(menu()._surrenderButton));
}

TEST_F(BattleMenus, TheTaskCardsAddTheBattlesCountsAndHideWithoutADailyTask) {
  OpenMenu();  // no daily task yet
  for (const auto& view : menu()._tasksView) EXPECT_FALSE(Active(view.get()));

  auto task = std::make_shared<data::TaskDesc>();
  task->grp_id = data::TaskDesc::DAILY;
  // Progress saved before this battle; an entry may be a number or a text holding one.
  task->progress = {2, 0, std::string("5")};
  oh->tasks = {task};
  const data::SubTaskDesc kills(0, 0, 10), byWeapon(1, 7, 5), headshots(2, 0, 3);
  DailyTaskCounters counted;
  // The counters point at the local subtasks, which are declared first and so outlive them.
  counted.subtask = {&kills, &byWeapon, &headshots};
  counted.playersKilled = 3;
  counted.playersKilledBy = {1, 1, 1};  // kind 7 lies beyond
  std::vector<std::pair<std::string, int>> filled;
  auto& hooks = BattleUiHooks::links();
  hooks.taskCounter = [&](const data::TaskDesc&) { return &counted; };
  hooks.progressCounter = [&] { return &counted; };
  hooks.fillTaskView = [&](engine::SceneObject& view, const data::SubTaskDesc&, int progress) {
    filled.emplace_back(view.name(), progress);
  };
  GameMenu& m = menu();
  // Opening the menu has already run with no task and hidden the views. Clearing the flag and
  // showing them again lets FillTasksView work as on a first fill.
  m._isTasksInitialized = false;
  for (const auto& view : m._tasksView) view->SetActive(true);
  m.FillTasksView();
  // Saved progress plus this battle's count: 2 + 3 kills = 5 of 10; 0 + 0, as kind 7 is past the
  // three entries; "5" + 0 headshots = 5, which is over the target of 3, so that card is hidden.
  EXPECT_EQ(filled, (std::vector<std::pair<std::string, int>>{{"task0", 5}, {"task1", 0}, {"task2", 5}}));
  EXPECT_TRUE(Active(m._tasksView[0].get()));
  EXPECT_FALSE(Active(m._tasksView[2].get()));  // done at the first fill
  oh->tasks.clear();
}

}  // namespace
}  // namespace vexel
