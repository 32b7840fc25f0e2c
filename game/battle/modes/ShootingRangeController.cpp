/*
 * Brings the player straight into practice, with automatic respawn and no item spending.
 */
#include "game/battle/modes/ShootingRangeController.h"

#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/ModeSteps.h"

namespace vexel {

void ShootingRangeController::InternalAwake() {
  GameTypeControllerBase::InternalAwake();
  _canSpendInventarItems = false;
  _autoRespawn = true;
}

void ShootingRangeController::BeginGame() {
  GameTypeControllerBase::BeginGame();
  // The timer is hidden before the controller check, so it goes even when no player can be
  // created.
  if (hud != nullptr) hud->SetTimerVisible(false);
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  CreateLocalPlayerAt(*bcs, respawnPlace());
  bcs->set_gameProcess(GameProcess::game);
}

}  // namespace vexel
