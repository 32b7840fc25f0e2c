#pragma once
// The base of the mission modes: a co-operative battle against monsters with
// one goal, read from the mission's configuration list. Every client checks
// its own goal and timers and ends its own match; monsters made here belong
// to the client that made them, and each client limits only its own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>

#include "game/battle/GameTypeControllerBase.h"

namespace vexel {

class MissionBase : public GameTypeControllerBase {
 public:
  float lastCheckMonstersTime = 0, lastCheckMonstersDeltaTime = 2;
  int32_t aliveLimit = 5;

  // Enters the game at once unless the mode starts it itself (syncStart).
  void BeginGame() override;
  // At most once per lastCheckMonstersDeltaTime: one monster of the mission's
  // kind at a random spawn point while this client has fewer than aliveLimit.
  void SpawnMonsters(int32_t monsterType, int32_t wave);
  // Turns on the map's switches of mission `missionId`.
  static void ActivateMission(int32_t missionId);

 protected:
  void InternalAwake() override;
  void Start() override;
  void Update() override;
  // Reads the configuration once; the exit's touch may come first.
  void Init();
  virtual void ReadConfig() {}
  virtual void MissionStep() {}
  // Entry `index` of the mission's configuration; one the list lacks reads 0 (said once).
  int32_t Config(size_t index);
  size_t ConfigSize() const;
  // The spawn points' respawn check, at most once per lastCheckMonstersDeltaTime:
  // the number of requests, none when it did not run.
  std::optional<int32_t> MonsterRespawnCheck();
  bool InGame() const;
  // The local character, when it exists and lives.
  bool LocalAlive() const;
  bool LocalDead() const;
  void End(EndGameType type);
  // The exit's touch (the exit modes): a win unless the local character is dead.
  void ExitReached();

  bool initialized = false;

 private:
  std::set<size_t> missingLogged_;
  bool noSpawnPointLogged_ = false;
};

}  // namespace vexel
