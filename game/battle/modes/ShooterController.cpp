/*
 * Lets the local player into a timed match and watches its clock. BeginGame sets the game process
 * only after the player is created, and LegacyUpdate does nothing outside that process, so the
 * clock and vehicles wait for it.
 */
#include "game/battle/modes/ShooterController.h"

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "game/app/VexelScreen.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/ModeSteps.h"

namespace vexel {

void ShooterController::InternalAwake() {
  RoundGameType::InternalAwake();
  _canUseSpecItems = false;
  _canOpenShop = true;
  _canUseKillstreak = true;
  _autoRespawn = true;
}

void ShooterController::BeginGame() {
  RoundGameType::BeginGame();
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  if (hud != nullptr) hud->SetTimerVisible(true);
  CreateLocalPlayerAt(*bcs, respawnPlace());
  VexelScreen::set_lockCursor(true);
  bcs->set_gameProcess(GameProcess::game);
}

void ShooterController::UpdateHUD() {
  if (hud != nullptr) hud->SetTimer(SecondsLeft());
}

void ShooterController::LegacyUpdate() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->process() != GameProcess::game) return;
  UpdateHUD();
  // The master keeps the map's vehicles in play (the gun game too).
  TransportRespawnTick();
  if (!bcs->ps) return;
  // The gun game runs through this update too, but running out of time does not end it here.
  if (engine::Time::realtimeSinceStartupAsDouble() > bcs->gameEndTime() && bcs->gameType != GameType::gungame) {
    engine::Log::Info("Time is out. End game");
    EndGame(false, EndGameType::exit);
  }
}

}  // namespace vexel
