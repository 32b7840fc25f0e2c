#pragma once
// Reach the exit; nothing loses. The master keeps the spawn points in
// monsters while the respawn budget lasts.
#include "engine/core/MessagesTable.h"
#include "game/battle/modes/MissionBase.h"

namespace vexel {

class MissionReachTheExit : public MissionBase {
 public:
  int32_t frags = 0;  // the respawn budget

  void BeginGame() override;
  void TriggerExitReached() { ExitReached(); }
  void FoundItem() {}

 protected:
  void ReadConfig() override;
  void MissionStep() override;

 private:
  ENGINE_MESSAGES(MissionReachTheExit)
};

}  // namespace vexel
