#pragma once
// Kill a number of monsters yourself: only the local player's kills count.
// Monsters come in small groups at random spacing.
#include "engine/core/MessagesTable.h"
#include "engine/value/Value.h"
#include "game/battle/modes/MissionBase.h"

namespace vexel {

class MissionKillNMonsters : public MissionBase {
 public:
  int32_t monsterKilled = 0;
  int32_t frags = 0;
  int32_t monsterType = -1, wave = -1;
  float nextSpawn = 0;

  // A character killed a monster (the killer's character as a handle).
  void KilledMonster(const engine::Value& killer);

 protected:
  void ReadConfig() override;
  void MissionStep() override;

 private:
  ENGINE_MESSAGES(MissionKillNMonsters)
};

}  // namespace vexel
