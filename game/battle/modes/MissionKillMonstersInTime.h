#pragma once
// Kill a number of monsters together before the time runs out: every
// player's kill counts, and the time-out is tested first.
#include "engine/core/MessagesTable.h"
#include "engine/value/Value.h"
#include "game/battle/modes/MissionBase.h"

namespace vexel {

class MissionKillMonstersInTime : public MissionBase {
 public:
  int32_t monsterKilled = 0;
  float endTime = 0;
  int32_t frags = 0;

  void KilledMonster(const engine::Value& killer);

 protected:
  void ReadConfig() override;
  void MissionStep() override;

 private:
  ENGINE_MESSAGES(MissionKillMonstersInTime)
};

}  // namespace vexel
