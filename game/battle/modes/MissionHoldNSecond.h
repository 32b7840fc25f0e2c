#pragma once
// Hold out: alive when the hold time runs out wins, dead loses. Monsters keep
// coming while the local player lives.
#include "engine/core/MessagesTable.h"
#include "game/battle/modes/MissionBase.h"

namespace vexel {

class MissionHoldNSecond : public MissionBase {
 public:
  int32_t monsterType = -1;
  float endTime = 0;
  bool playerDead = false;

  // The local player's character died or came back.
  void PlayerDie() { playerDead = true; }
  void PlayerRespawn() { playerDead = false; }

 protected:
  void ReadConfig() override;
  void MissionStep() override;

 private:
  ENGINE_MESSAGES(MissionHoldNSecond)
};

}  // namespace vexel
