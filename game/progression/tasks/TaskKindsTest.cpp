#include <gtest/gtest.h>

#include "engine/core/MessagesTable.h"
#include "game/actors/MonsterKind.h"
#include "game/progression/tasks/TaskKinds.h"
#include "game/progression/tasks/testing/TaskTesting.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2Menu.h"

namespace vexel {
namespace {

using data::TaskDesc;
using data::TaskType;

class FakeMonster : public engine::Behaviour, public MonsterKind {
 public:
  int kind = 0;
  int kindNumber() const override { return kind; }
};

// The task-done dialog: records the tasks it was opened for.
class DoneDialog : public engine::Behaviour {
 public:
  std::vector<int32_t> opened;
  void Open(int32_t task) { opened.push_back(task); }
  ENGINE_MESSAGES_INLINE(DoneDialog, Open)
};

class TaskKinds : public testing::TaskFixture {
 protected:
  TaskKinds() {
    InBattle();
    Private(false);
  }
  // The last report of a task: its form fields, empty when none was sent.
  std::map<std::string, std::string> LastReport(int task) {
    std::map<std::string, std::string> out;
    for (auto& r : Reports())
      if (r["task"] == std::to_string(task)) out = r;
    return out;
  }
  void Monster(int kind) {
    auto& m = world.Spawn("monster").AddComponent<FakeMonster>();
    m.kind = kind;
    Send("MonsterDeadByMe", engine::Value(m.handle()));
  }
};

TEST_F(TaskKinds, KillPlayersCountsOnlyTheKillsItsParametersName) {
  struct Shot {
    int weapon;
    bool headshot;
  };
  struct Case {
    const char* params;
    int gameType;
    bool privateRoom;
    std::vector<Shot> kills;
    int counted;
  };
  const std::vector<Shot> mixed = {{1, true}, {2, true}, {1, false}, {0, true}, {-3, true}, {99, true}, {3, false}};
  const Case cases[] = {
      {"5;w3;1;4", 4, false, mixed, 2},  // headshots with group 3 in game type 4
      {"5;w3;1;4", 2, false, mixed, 0},  // another game type
      {"10", 2, false, mixed, 7},        // every kill
      {"10", 2, true, mixed, 0},         // not in a private room
      {"5;2", 2, false, mixed, 1},       // weapon 2 only
      {"5;w7", 2, false, mixed, 1},      // group 7: weapon 3; unknown weapon 99 has no group
      {"5;-1;1", 2, false, mixed, 5},    // headshots with any weapon
  };
  int id = 100;
  for (const Case& c : cases) {
    battle.type = c.gameType;
    Private(c.privateRoom);
    const auto t = AddTask(++id, TaskType::killNPlayers, c.params);
    for (const Shot& k : c.kills) Kill(k.weapon, k.headshot);
    EXPECT_EQ(KindOf<TaskKillNPlayers>(t)->playersKilled(), c.counted) << c.params << " in " << c.gameType;
    Private(false);
    EndMatch(2, true);
    EXPECT_EQ(LastReport(id)["progress"], std::to_string(c.counted) + ";;;;;") << c.params;
    EXPECT_EQ(KindOf<TaskKillNPlayers>(t)->playersKilled(), 0);
  }
}

TEST_F(TaskKinds, KillPlayersLooksAtTheHudOnceASecondAfterStartOnlyWhenNoTaskConfiguredIt) {
  AddTask(1, TaskType::killNPlayers, "1");  // configured: the HUD is never its business
  auto& bare = world.Spawn("bare", &oh->transform()).AddComponent<TaskKillNPlayers>();
  bare.frags = 2;
  world.Step();
  Kill(0, false);
  world.StepSeconds(0.9f);
  EXPECT_TRUE(hudTasks.counter.empty());
  world.StepSeconds(0.2f);
  EXPECT_EQ(hudTasks.counter, std::vector<int>{1});
  EXPECT_FALSE(bare.completed);
  Kill(0, false);
  world.StepSeconds(2);
  EXPECT_EQ(hudTasks.counter, std::vector<int>{1}) << "one look only";

  // Outside the game phase its look sees nothing; with its kills made by the look it is done.
  battle.game = false;
  auto& outside = world.Spawn("outside", &oh->transform()).AddComponent<TaskKillNPlayers>();
  outside.frags = 1;
  world.Step();
  Kill(0, false);
  world.StepSeconds(1.1f);
  EXPECT_FALSE(outside.completed);
  battle.game = true;
  auto& met = world.Spawn("met", &oh->transform()).AddComponent<TaskKillNPlayers>();
  met.frags = 1;
  world.Step();
  Kill(0, false);
  world.StepSeconds(1.1f);
  EXPECT_TRUE(met.completed);
  EXPECT_FALSE(hudTasks.counterShown);
  EXPECT_EQ(hudTasks.counter, (std::vector<int>{1, 0}));
}

TEST_F(TaskKinds, GainBonusReportsItsGainsAndAPrivateMatchsGainsAreDropped) {
  const auto t = AddTask(1, TaskType::gainBonus, "3;4");
  const auto clan = AddTask(2, TaskType::gainBonus, "3;4", TaskDesc::CLAN_TASK);
  for (int row : {4, 1, 4}) Send("GainBonus", engine::Value(static_cast<int32_t>(row)));
  EndMatch(2, false);  // "EndGame" reports whatever its argument
  EXPECT_EQ(LastReport(1)["progress"], "2;;;;;");
  EXPECT_FALSE(LastReport(1).contains("inc"));
  EXPECT_EQ(LastReport(2)["inc"], "2");
  EXPECT_EQ(LastReport(2)["score"], "0");

  // A private match ends with "ResetValues": its gains never reach the next report.
  Send("GainBonus", engine::Value(static_cast<int32_t>(4)));
  Send("ResetValues");
  Send("GainBonus", engine::Value(static_cast<int32_t>(4)));
  EndMatch(2, true);
  EXPECT_EQ(LastReport(1)["progress"], "3;;;;;");
  EXPECT_EQ(LastReport(2)["inc"], "1");
  (void)t, (void)clan;
}

TEST_F(TaskKinds, KillMonstersCountsItsKindAndDrivesTheHudCounter) {
  const auto any = AddTask(1, TaskType::killNMonsters, "2;-1");
  const auto seven = AddTask(2, TaskType::killNMonsters, "2;7");
  world.Step();
  world.Step();
  EXPECT_TRUE(hudTasks.counterShown) << "the kills still to make are not on the HUD";
  ASSERT_FALSE(hudTasks.counter.empty());
  EXPECT_EQ(hudTasks.counter.back(), 2);
  for (int kind : {7, 3, 7}) {
    Monster(kind);
    world.Step();
  }
  EXPECT_EQ(KindOf<TaskKillNMonsters>(any)->monsterKilled(), 3);
  EXPECT_EQ(KindOf<TaskKillNMonsters>(seven)->monsterKilled(), 2);
  for (int shown : hudTasks.counter) EXPECT_GE(shown, 0);
  EXPECT_TRUE(KindOf<TaskKillNMonsters>(any)->completed);
  EXPECT_FALSE(KindOf<TaskKillNMonsters>(any)->enabled());
  EXPECT_FALSE(hudTasks.counterShown);

  // Done: no more frame work, but still counted and reported.
  Private(true);
  Monster(7);  // not in a private room
  Private(false);
  Monster(1);
  EndMatch(2, true);
  EXPECT_EQ(LastReport(1)["progress"], "4;;;;;");
  EXPECT_EQ(LastReport(2)["progress"], "2;;;;;");
}

TEST_F(TaskKinds, HoldTimerFreezesWhileThePlayerIsDeadAndKeepsItsOwnTime) {
  const auto t = AddTask(1, TaskType::holdNSeconds, "1;2");
  world.Step();
  auto* hold = KindOf<TaskHoldNSecond>(t);
  ASSERT_NE(hold, nullptr);
  EXPECT_EQ(hold->endTime, 2.0f);  // no task picked in the dialog
  EXPECT_TRUE(hudTasks.timerShown);
  EXPECT_EQ(hudTasks.layouts, 1);

  world.StepFrames(2, 0.5f);
  Send("PlayerDie");
  const float dead = hold->aliveTime;
  const size_t shown = hudTasks.timer.size();
  world.StepFrames(4, 0.5f);
  EXPECT_FLOAT_EQ(hold->aliveTime, dead);
  EXPECT_EQ(hudTasks.timer.size(), shown);
  EXPECT_FALSE(hold->completed);
  Send("PlayerRespawn");
  world.StepFrames(4, 0.5f);
  EXPECT_TRUE(hold->completed);
  EXPECT_FALSE(hudTasks.timerShown);
  EXPECT_EQ(hudTasks.timer.front(), 2);
  for (size_t i = 1; i < hudTasks.timer.size(); ++i) EXPECT_LE(hudTasks.timer[i], hudTasks.timer[i - 1]);

  // A task picked in the dialog gives the time only to a hold task without its own.
  oh->task = std::make_shared<TaskDesc>();
  oh->task->config = data::TaskBox::parseTaskParams("1;30");
  const auto own = AddTask(2, TaskType::holdNSeconds, "1;2");
  const auto timeless = AddTask(3, TaskType::holdNSeconds, "1");
  world.Step();
  EXPECT_EQ(KindOf<TaskHoldNSecond>(own)->endTime, 2.0f);
  EXPECT_EQ(KindOf<TaskHoldNSecond>(timeless)->endTime, 30.0f);
  EXPECT_TRUE(Reports().empty());  // the hold kind never reports
}

TEST_F(TaskKinds, EndBattleCountsCompletedMatchesOfItsFilter) {
  struct Case {
    const char* params;
    int group;
    int endType;
    bool complete;
    int gameType;
    const char* progress;  // nullptr: no report
    const char* inc;
  };
  const Case cases[] = {
      {"3;1", 1, 3, true, 2, nullptr, nullptr},  // only won matches: a lost one is ignored
      {"3;1", 1, 2, true, 2, "1;;;;;", nullptr},
      {"3;0", 1, 0, false, 2, "0;;;;;", nullptr},  // left early: reported, adds 0
      {"3;0;4", 1, 2, true, 2, nullptr, nullptr},  // another game type
      {"3;0;4", 1, 2, true, 4, "1;;;;;", nullptr},
      {"3;0", TaskDesc::CLAN_TASK, 2, true, 2, "1;;;;;", "1"},
      {"3;0", TaskDesc::CLAN_TASK, 0, false, 2, "0;;;;;", "0"},  // the clan gets what the match added
  };
  int id = 10;
  for (const Case& c : cases) {
    backend.Clear();
    battle.type = c.gameType;
    const auto t = AddTask(++id, TaskType::endBattle, c.params, c.group);
    EndMatch(c.endType, c.complete);
    auto report = LastReport(id);
    EXPECT_EQ(report.contains("progress"), c.progress != nullptr) << c.params;
    EXPECT_EQ(c.progress != nullptr ? report["progress"] : "", c.progress != nullptr ? c.progress : "") << c.params;
    EXPECT_EQ(report.contains("inc"), c.inc != nullptr) << c.params;
    EXPECT_EQ(c.inc != nullptr ? report["inc"] : "", c.inc != nullptr ? c.inc : "") << c.params;
    oh->tasks.clear();
    (void)t;
  }
}

TEST_F(TaskKinds, OwnershipTasksOpenTheDoneDialogForTheirOwnTask) {
  InBattle(false);
  auto& menu = world.Spawn("Menu").AddComponent<Plex2Menu>();
  engine::SceneObject& dialog = engine::SceneObject::Create("dialog_task_done", &menu.transform());
  dialog.AddComponent<ModalChild>();  // the shell's dialogs open through the modal stack
  auto& done = dialog.AddComponent<DoneDialog>();
  gps->inventarWeaponsExpireTime.assign(10, 0);
  gps->inventarItems.assign(10, 0);

  // Another task is picked in the dialog, and another is first in the list.
  const auto other = AddTask(1, TaskType::endBattle, "3");
  oh->task = other;
  const auto weapon = AddTask(2, TaskType::buyWeapon, "3");
  const auto item = AddTask(3, TaskType::buyItem, "4;1;2");
  world.Step();
  EXPECT_TRUE(done.opened.empty());

  gps->inventarWeaponsExpireTime[3] = -1;  // expired long ago: not owned
  gps->inventarItems[4] = 1;
  world.Step();
  EXPECT_TRUE(done.opened.empty());

  gps->inventarWeaponsExpireTime[3] = 1;
  gps->inventarItems[4] = 2;
  world.Step();
  EXPECT_EQ(done.opened, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(oh->task, other);
  world.StepFrames(120);
  EXPECT_EQ(done.opened.size(), 2u);
  EXPECT_EQ(TaskBase::Get(weapon), nullptr);  // gone after 2 s
  EXPECT_EQ(TaskBase::Get(item), nullptr);
  EXPECT_NE(TaskBase::holder(), nullptr);
}

TEST_F(TaskKinds, MalformedBroadcastsAreLoggedAndCountNothing) {
  const auto t = AddTask(1, TaskType::killNPlayers, "5");
  Send("PlayerDeadByMe", engine::Value(static_cast<int32_t>(3)));
  Send("PlayerDeadByMe", engine::Value(engine::ValueArray{engine::Value(), engine::Value("w"), engine::Value(true)}));
  Send("PlayerDeadByMe", engine::Value(engine::ValueArray{engine::Value(), engine::Value(int64_t{1} << 40), engine::Value(true)}));
  Send("EndGameEx", engine::Value("end"));
  EXPECT_EQ(KindOf<TaskKillNPlayers>(t)->playersKilled(), 0);
}

}  // namespace
}  // namespace vexel
