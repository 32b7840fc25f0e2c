#pragma once
// Reach the exit in time. The match waits for the room to fill, 10 seconds
// at most, before it starts and the clock runs; the master keeps the spawn
// points in monsters while the respawn budget lasts.
#include <string>

#include "engine/core/MessagesTable.h"
#include "engine/imgui/GUI.h"
#include "game/battle/modes/MissionBase.h"

namespace vexel {

// The waiting line at the bottom of the screen.
class MissionWaitBox : public engine::imgui::GuiBehaviour {
 public:
  std::string text;  // nothing is drawn while empty
  void OnGUI() override;
};

class MissionExitInTime : public MissionBase {
 public:
  static constexpr float kWaitSeconds = 10;
  float endTime = 0, endWaitTime = 0;
  int32_t frags = 0;  // the respawn budget

  void TriggerExitReached() { ExitReached(); }
  void FoundItem() {}

 protected:
  void InternalAwake() override;
  void ReadConfig() override;
  void MissionStep() override;

 private:
  engine::Ref<MissionWaitBox> waitBox_;
  bool entered_ = false;
  ENGINE_MESSAGES(MissionExitInTime)
};

}  // namespace vexel
