#pragma once
// The task kinds made of sub-task conditions: the daily task of three
// conditions (TaskDayli3) and the single-condition contracts and achievement
// stages (TaskContract). They count one match, add it to the progress at the
// end of a completed match and report it; the back end may answer with its own
// progress. Weapon groups, ids and game types index their counters only when in
// range; anything else counts only in the totals.
#include <vector>

#include "game/progression/tasks/TaskBase.h"
#include "game/ui/battle/BattleUiHooks.h"

namespace vexel {

class TaskDayli3 : public TaskBase {
 public:
  static constexpr int kGroups = 10, kGameTypes = 30, kMaxConditions = 31;
  int playersKilled = 0, playersKilledHeadshot = 0, playersKilledGrenade = 0, helpKills = 0, killCombo = 0,
      DefuseBomb = 0, winRoundsInBombMode = 0;
  std::vector<int> playersKilledBy = std::vector<int>(kGroups), playersKilledHeadshotBy = std::vector<int>(kGroups);
  std::vector<int> playersKilledByID = std::vector<int>(10), playersKilledHeadshotByID = std::vector<int>(10);
  std::vector<int> playersKilledByMode = std::vector<int>(kGameTypes), playByMode = std::vector<int>(kGameTypes),
                   winByMode = std::vector<int>(kGameTypes);
  // The parsed conditions in config order; an unreadable one has type -1 and counts nothing.
  std::vector<data::SubTaskDesc> subtask;

  void configure(const std::vector<data::TaskParam>& config) override;
  void PlayerDeadByMe(const engine::Value& arg) override;
  void AddValueOtherTask(const engine::Value& value) override;
  void EndGameEx(const engine::Value& arg) override;
  void ResetValues() override;
  // Reports the progress with the answer handler (also the daily panel's, when it hides).
  void Save() { SendProgress(std::nullopt, true); }
  // The conditions and this match's counts as the pause menu reads them.
  const DailyTaskCounters& counters();

 private:
  DailyTaskCounters counters_;
};

class TaskContract : public TaskBase {
 public:
  int _taskValue = 0;
  int _taskType = -1;
  data::SubTaskDesc subTask{-1, 0, 0};
  int _killsInRow = 0;  // since the local player's last death, across matches

  void configure(const std::vector<data::TaskParam>& config) override;
  void PlayerDeadByMe(const engine::Value& arg) override;
  void PlayerDie() override { _killsInRow = 0; }
  void AddValueOtherTask(const engine::Value& value) override;
  void EndGameEx(const engine::Value& arg) override;
  void ResetValues() override { _taskValue = 0; }
  void Save() { SendProgress(std::nullopt, true); }

 private:
  bool comboWarned_ = false;
};

// The {sub-task type, amount} of an "AddValueOtherTask"; nullopt for anything else (logged).
std::optional<std::pair<int, int>> ReadOtherValue(const engine::Value& value);

}  // namespace vexel
