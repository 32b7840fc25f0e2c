#pragma once
// The single-goal task kinds: gain a match bonus, stay alive, kill monsters,
// kill players, finish battles, own a weapon, own a number of an item. Each
// keeps one count for progress[0]. The battle kinds clear their match counts
// on "ResetValues" (a private match), so those never reach a later report.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/progression/tasks/TaskBase.h"

namespace vexel {

// A kill broadcast's weapon code and headshot flag; nullopt for a malformed one (logged).
struct KillReport {
  int weapon = 0;
  bool headshot = false;
};
std::optional<KillReport> ReadKill(const engine::Value& arg);
// An end-of-match broadcast's end type and whether the match counts as played.
struct EndReport {
  int endType = 0;
  bool gameComplete = false;
};
std::optional<EndReport> ReadEnd(const engine::Value& arg);
inline constexpr int kEndWin = 2, kEndLose = 3;

// The three kinds that report one count when a match ends.
class TaskCountingKind : public TaskBase {
 public:
  void EndGame(bool gameComplete) override;

 protected:
  void ResetValues() override { count_ = 0; }
  int count_ = 0;
};

class TaskGainBonus : public TaskCountingKind {
 public:
  int bonus = -1;
  int gained() const { return count_; }
  void configure(const std::vector<data::TaskParam>& config) override;
  void GainBonus(const engine::Value& bonusRow) override;
};

class TaskHoldNSecond : public TaskBase {
 public:
  float aliveTime = 0, endTime = 0;
  bool playerDead = false;
  void Start() override;
  void Update() override;
  void PlayerDie() override { playerDead = true; }
  void PlayerRespawn() override { playerDead = false; }
};

class TaskKillNMonsters : public TaskCountingKind {
 public:
  int frags = 0, monsterType = -1;
  bool initialized = false;
  int monsterKilled() const { return count_; }
  void configure(const std::vector<data::TaskParam>& config) override;
  void Start() override;
  void Update() override;
  void MonsterDeadByMe(const engine::Value& monster) override;
};

class TaskKillNPlayers : public TaskCountingKind {
 public:
  int frags = 0, weaponId = -1, weaponGroup = -1, gameType = -1;
  bool headshot = false, initialized = false;
  int playersKilled() const { return count_; }
  void configure(const std::vector<data::TaskParam>& config) override;
  void Start() override;
  void PlayerDeadByMe(const engine::Value& arg) override;

 private:
  // One look 1 s after the start of a component no task configured: the
  // kills left on the HUD counter, and done once they are all made.
  engine::Routine CheckKillsLater();
};

class TaskEndBattle : public TaskBase {
 public:
  int onlyWin = 0, gameType = -1;
  void configure(const std::vector<data::TaskParam>& config) override;
  void EndGameEx(const engine::Value& arg) override;
};

// The two ownership kinds watch the profile in the menus as in battle; once
// met they open "dialog_task_done" (its "Open" gets the task's id) and remove
// their object after 2 s.
class TaskOwnershipKind : public TaskBase {
 public:
  void Start() override { Check(); }
  void Update() override { Check(); }

 protected:
  virtual bool Met() const = 0;

 private:
  void Check();
};

class TaskBuyWeapon : public TaskOwnershipKind {
 public:
  int weaponId = -1;
  void configure(const std::vector<data::TaskParam>& config) override;

 protected:
  bool Met() const override;
};

class TaskBuyItem : public TaskOwnershipKind {
 public:
  int itemId = -1, itemType = 0, itemCnt = 0;
  void configure(const std::vector<data::TaskParam>& config) override;

 protected:
  bool Met() const override;
};

}  // namespace vexel
