/*
 * Leaves winning to the exit's message; the step only lets the master refill spawn points.
 */
#include "game/battle/modes/MissionReachTheExit.h"

#include "game/battle/BattleHud.h"
#include "game/net/DizuvoNetwork.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(MissionReachTheExit, TriggerExitReached, FoundItem)

void MissionReachTheExit::BeginGame() {
  MissionBase::BeginGame();
  if (hud != nullptr) hud->SetStatusVisible(false);
}

void MissionReachTheExit::ReadConfig() { frags = Config(0); }

void MissionReachTheExit::MissionStep() {
  // The budget is tested before a check, not during it, so three requests against 2 leave -1 and
  // end the refills.
  if (!DizuvoNetwork::isMasterClient() || !InGame() || frags < 1) return;
  if (const std::optional<int32_t> requests = MonsterRespawnCheck()) frags -= *requests;
  TransportRespawnTick();
}

}  // namespace vexel
