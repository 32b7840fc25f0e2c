#pragma once
// Bunny hop: a jumping course with the melee weapon and the bunny-hop
// movement; reaching the map's exit wins, a time-out is a draw.
#include "engine/core/MessagesTable.h"
#include "game/battle/modes/ShooterController.h"

namespace vexel {

class BunnyHopController : public ShooterController {
 public:
  void PlayerSpawned(PlayerScript& character) override;
  FastInventory MakeInventory(FastInventory fastInventar) override;
  using ShooterController::MakeInventory;
  // Sent by the map's exit trigger to the controller object.
  void TriggerExitReached();

 protected:
  void InternalAwake() override;

 private:
  ENGINE_MESSAGES(BunnyHopController)
};

}  // namespace vexel
