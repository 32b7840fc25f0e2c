#include <gtest/gtest.h>

#include "game/progression/tasks/TaskSubTasks.h"
#include "game/progression/tasks/testing/TaskTesting.h"

namespace vexel {
namespace {

using data::TaskDesc;
using data::TaskType;

// One event of a match: a kill (weapon, headshot), the own death, or a
// reported value (type, amount).
struct Step {
  char op;
  int a = 0, b = 0;
};

class SubTasks : public testing::TaskFixture {
 protected:
  SubTasks() {
    InBattle();
    battle.type = 8;
    Private(false);
  }
  void Play(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      if (s.op == 'k') Kill(s.a, s.b != 0);
      if (s.op == 'd') Send("PlayerDie");
      if (s.op == 'v') Send("AddValueOtherTask", engine::Value(engine::IntArray{s.a, s.b}));
    }
  }
  std::vector<std::string> ProgressReports(int task) {
    std::vector<std::string> out;
    for (auto& r : Reports())
      if (r["task"] == std::to_string(task)) out.push_back(r["progress"]);
    return out;
  }
};

TEST_F(SubTasks, TheDailyTaskAddsEachConditionsCountOfACompletedMatch) {
  battle.assists = 2;
  // Weapons 1 and 2 are of group 3; 99 is no catalogue weapon; game type 40 is none.
  const auto t = AddTask(1, TaskType::daily3,
                         "a25;e3;b3:5;c4;n2:5;m2:5;f8:3;g8:1;h8:1;k2;l2;i3;j2:1;d3:2;o1;m99:1;f40:1", TaskDesc::DAILY);
  const std::vector<Step> match = {{'k', 1, 1}, {'k', 2, 0}, {'k', -3, 0}, {'k', -8, 0}, {'k', 2, 1}, {'k', 99, 1},
                                   {'v', 10, 1}, {'v', 11, 2}, {'v', 9, 1},  {'v', 4, 5}};
  Play(match);
  // Mid-match the pause menu reads the conditions and the live counts.
  const DailyTaskCounters* live = BattleUiHooks::links().progressCounter();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(BattleUiHooks::links().taskCounter(*t), live);
  EXPECT_EQ(live->subtask.size(), 17u);
  EXPECT_EQ(live->playersKilled, 6);
  EXPECT_EQ(live->playersKilledBy[3], 3);
  EXPECT_EQ(live->DefuseBomb, 1);
  EndMatch(2, true);
  EXPECT_EQ(ProgressReports(1), (std::vector<std::string>{"6;2;3;3;1;2;6;1;1;1;2;2;1;2;;0;0"}));
  auto* daily = KindOf<TaskDayli3>(t);
  EXPECT_EQ(daily->subtask.size(), 17u);
  EXPECT_EQ(daily->playersKilled, 0);  // cleared for the next match

  // Left early or private: nothing added, nothing sent, counts dropped.
  const std::string before = data::TaskBox::EncodeProgress(t->progress);
  Play(match);
  EndMatch(0, false);
  Play(match);
  Private(true);
  Send("ResetValues");
  Private(false);
  EXPECT_EQ(data::TaskBox::EncodeProgress(t->progress), before);
  EXPECT_EQ(ProgressReports(1).size(), 1u);

  // A completed match always reports, even with nothing to add; a lost one adds no win.
  EndMatch(3, true);
  const auto reports = ProgressReports(1);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1], "6;2;3;3;1;2;6;2;1;1;2;4;1;2;;0;0");
}

TEST_F(SubTasks, ContractsCountTheirConditionAndReportOnlyWhatAMatchAdded) {
  struct Case {
    const char* condition;
    std::vector<Step> steps;
    int endType;
    const char* progress;  // nullptr: no report
  };
  const Case cases[] = {
      {"a5", {{'k', 0}, {'k', -3}}, 2, "2;;;;;"},
      {"e5", {{'k', -3}, {'k', -8}, {'k', -3}}, 2, "2;;;;;"},
      {"b3:5", {{'k', 1}, {'k', 2}, {'k', -3}, {'k', 99}}, 2, "2;;;;;"},
      {"d3:5", {{'k', 1, 1}, {'k', 2}, {'k', 3, 1}}, 2, "1;;;;;"},
      {"n2:5", {{'k', 2, 1}, {'k', 2}}, 2, "1;;;;;"},
      {"f8:5", {{'k', 0}, {'k', 0}}, 2, "2;;;;;"},
      {"j3:9", {{'k', 0}, {'k', 0}, {'k', 0}, {'k', 0}, {'d'}, {'k', 0}, {'k', 0}, {'k', 0}}, 2, "2;;;;;"},
      {"j0:5", {{'k', 0}, {'k', 0}}, 2, nullptr},  // a streak of 0 never counts
      {"k2", {{'v', 10, 1}, {'v', 11, 1}}, 2, "1;;;;;"},
      {"l2", {{'v', 11, 2}}, 2, "2;;;;;"},
      {"i5", {{'k', 0}}, 2, "3;;;;;"},  // the match's assists replace the count
      {"p1", {}, 2, "1;;;;;"},
      {"p1", {}, 3, nullptr},
      {"o1", {}, 3, "1;;;;;"},
      {"g8:1", {}, 3, "1;;;;;"},
      {"h8:1", {}, 3, nullptr},
      {"c5", {{'k', 0}}, 2, nullptr},  // no headshot: nothing to report
  };
  battle.assists = 3;
  int id = 10;
  for (const Case& c : cases) {
    const auto t = AddTask(++id, TaskType::contracts, c.condition, TaskDesc::CONTRACTS);
    // Outside the window tasks are not made; these run now.
    t->startDate = 0;
    t->endDate = INT64_MAX / 2;
    TaskBase::Validate();
    ASSERT_NE(TaskBase::Get(t), nullptr) << c.condition;
    Play(c.steps);
    EndMatch(c.endType, true);
    const auto reports = ProgressReports(id);
    EXPECT_EQ(reports, c.progress != nullptr ? std::vector<std::string>{c.progress} : std::vector<std::string>{})
        << c.condition;
    oh->tasks.clear();
    // Each case's contract stops counting for the next one.
    TaskBase::Get(t)->gameObject().SetActive(false);
  }
}

TEST_F(SubTasks, AContractsStreakOutlivesTheMatchAndEndsWithADeath) {
  const auto t = AddTask(1, TaskType::achievements, "j3:9", TaskDesc::ACHIEVEMENTS);
  auto* contract = KindOf<TaskContract>(t);
  Play({{'k', 0}, {'k', 0}});
  EndMatch(2, true);  // nothing counted yet
  Play({{'k', 0}});
  EXPECT_EQ(contract->_taskValue, 1);  // the third kill in a row
  Play({{'d'}, {'k', 0}, {'k', 0}, {'k', 0}, {'k', 0}, {'k', 0}, {'k', 0}});
  EXPECT_EQ(contract->_taskValue, 3);
  Private(true);
  EndMatch(2, true);  // a private match's counts are dropped
  EXPECT_EQ(contract->_taskValue, 0);
  EXPECT_EQ(contract->_killsInRow, 6);
}

}  // namespace
}  // namespace vexel
