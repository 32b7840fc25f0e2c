/*
 * Turns the shooter mode into a course run by cutting the inventory to one slot and ending the
 * game as a win when the exit message arrives.
 */
#include "game/battle/modes/BunnyHopController.h"

#include "game/battle/BattleControllerScript.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(BunnyHopController, TriggerExitReached)

void BunnyHopController::InternalAwake() {
  ShooterController::InternalAwake();
  _canUseSpecItems = false;
  _showNames = true;
}

void BunnyHopController::PlayerSpawned(PlayerScript& character) { character.setPhy(0); }

FastInventory BunnyHopController::MakeInventory(FastInventory fastInventar) {
  // Only the entry at index 2 passes through; the others become the pair -1, -1.
  for (size_t slot = 0; slot < fastInventar.size(); ++slot)
    if (slot != 2) fastInventar[slot] = FastInventar(-1, -1);
  return fastInventar;
}

void BunnyHopController::TriggerExitReached() {
  if (BattleControllerScript* bcs = Controller()) bcs->EndGame(EndGameType::win);
}

}  // namespace vexel
