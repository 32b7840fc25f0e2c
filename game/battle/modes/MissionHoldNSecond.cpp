/*
 * Sets the deadline when the configuration is read, then spawns monsters until it passes. The
 * PlayerDie and PlayerRespawn messages keep the flag that decides the result.
 */
#include "game/battle/modes/MissionHoldNSecond.h"

#include <cmath>

#include "engine/core/Time.h"
#include "game/battle/BattleHud.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(MissionHoldNSecond, PlayerDie, PlayerRespawn)

void MissionHoldNSecond::ReadConfig() {
  endTime = engine::Time::time() + static_cast<float>(Config(1));
  // The third entry is optional; testing the size first keeps the default -1 and avoids the
  // missing-entry error.
  if (ConfigSize() > 2) monsterType = Config(2);
  if (hud != nullptr) {
    hud->SetTimerVisible(true);
    hud->SetStatusVisible(false);
  }
}

void MissionHoldNSecond::MissionStep() {
  if (!InGame()) return;
  const float now = engine::Time::time();
  const bool alive = LocalAlive();
  if (alive && hud != nullptr) {
    DisplayGravePoints();
    hud->SetTimer(static_cast<int32_t>(std::trunc(endTime - now)));
  }
  if (now > endTime) {
    End(playerDead ? EndGameType::lose : EndGameType::win);
    return;
  }
  if (alive) SpawnMonsters(monsterType, -1);
}

}  // namespace vexel
