/*
 * Counts the local character's kills towards a configured target and spawns monsters at random
 * intervals until it is reached. There is no deadline, so the step can only end in a win.
 */
#include "game/battle/modes/MissionKillNMonsters.h"

#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "game/battle/BattleControllerScript.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(MissionKillNMonsters, KilledMonster)

void MissionKillNMonsters::ReadConfig() {
  monsterKilled = 0;
  frags = Config(0);
  aliveLimit = Config(1);
  monsterType = Config(2);
  wave = Config(3);
  nextSpawn = engine::Time::time() + engine::Random::Range(5.0f, 15.0f);
}

void MissionKillNMonsters::KilledMonster(const engine::Value& killer) {
  const BattleControllerScript* bcs = Controller();
  const auto character = engine::Ref<PlayerScript>::FromHandle(killer.AsObject());
  // Kills by other characters, or with a handle that yields no character, are not counted.
  if (bcs != nullptr && character && bcs->ps == character.get()) ++monsterKilled;
}

void MissionKillNMonsters::MissionStep() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || !InGame()) return;
  DisplayGravePoints();
  if (hud != nullptr) hud->SetStatusValue(0, std::to_string(monsterKilled) + "/" + std::to_string(frags));
  if (monsterKilled >= frags) {
    End(EndGameType::win);
    return;
  }
  const float now = engine::Time::time();
  // This tests the controller's monster count; SpawnMonsters then applies the same limit to this
  // client's own monsters.
  if (now > nextSpawn && bcs->currentNumMonsters < aliveLimit) {
    SpawnMonsters(monsterType, wave);
    // A wave of 3 draws a gap of 1 to 4 seconds. A gap shorter than SpawnMonsters' own interval
    // makes the next call produce nothing, and a new gap is drawn.
    nextSpawn = now + (wave < 0 ? engine::Random::Range(1.0f, 5.0f)
                                : engine::Random::Range(1.0f, static_cast<float>(wave) + 1.0f));
  }
}

}  // namespace vexel
