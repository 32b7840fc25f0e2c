/*
 * Counts KilledMonster messages against a target and a deadline, both read from the configuration,
 * while the spawn points are refilled.
 */
#include "game/battle/modes/MissionKillMonstersInTime.h"

#include <cmath>

#include "engine/core/Time.h"
#include "game/battle/BattleHud.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(MissionKillMonstersInTime, KilledMonster)

void MissionKillMonstersInTime::ReadConfig() {
  monsterKilled = 0;
  endTime = engine::Time::time() + static_cast<float>(Config(1));
  frags = Config(0);
  if (hud != nullptr) hud->SetTimerVisible(true);
}

// The killer is ignored, which is what makes the count shared.
void MissionKillMonstersInTime::KilledMonster(const engine::Value&) { ++monsterKilled; }

void MissionKillMonstersInTime::MissionStep() {
  if (!InGame()) return;
  const float now = engine::Time::time();
  if (hud != nullptr) {
    hud->SetStatusValue(0, std::to_string(monsterKilled) + "/" + std::to_string(frags));
    hud->SetTimer(static_cast<int32_t>(std::trunc(endTime - now)));
  }
  // With a target of 2, a second kill arriving in the frame the time runs out still loses.
  if (now > endTime) {
    End(EndGameType::lose);
    return;
  }
  // The number of requests is dropped, since this mode has no respawn budget.
  MonsterRespawnCheck();
  TransportRespawnTick();  // the master's alone
  if (monsterKilled >= frags) End(EndGameType::win);
}

}  // namespace vexel
