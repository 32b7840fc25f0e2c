// The match controller's monster bookkeeping: the scene's monsters, the
// spawn points' respawn check and tick, wave figures and the mission clock.
#include <algorithm>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/app/GameTag.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/SurvivalConfigObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/world/MapSpawnPoints.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

using engine::Log;
using engine::Value;

namespace {

// Returns a snapshot by value, so callers can loop over it while monsters come and go. It is empty
// when no monster library is installed.
std::vector<BattleMonsters::Monster> KnownMonsters() {
  if (BattleMonsters::current == nullptr) return {};
  return BattleMonsters::current->Monsters();
}

// Takes the first survival row whose config really is of the survival type, passing over others.
// The pointer belongs to the game parameters, so it is used at once and not stored.
const SurvivalConfigObj* SurvivalSettings() {
  if (!Vexel::GPS) return nullptr;
  for (const GameTypeConfig& row : Vexel::GPS->gameTypeConfig)
    if (row.gametype == GameType::survival)
      if (const auto* config = dynamic_cast<const SurvivalConfigObj*>(row.config.get())) return config;
  return nullptr;
}

}  // namespace

// The count comes from the tagged scene objects and not from the library's list, so the two can
// differ, for instance when no library is installed.
void BattleControllerScript::RefreshMonsters() {
  monsters.clear();
  for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag(GameTag::Monster)) monsters.emplace_back(o);
  monstersScript = KnownMonsters();
  currentNumMonsters = static_cast<int32_t>(monsters.size());
}

// Works in two passes: first it corrects points wrongly believed alive, then it asks for a respawn
// at each point whose delay has passed. Returns the number of requests sent, or 0 when the world,
// the network object or the monster library is missing.
int32_t BattleControllerScript::RequestDueMonsterPoints(const std::vector<BattleMonsters::Monster>& known) {
  WorldHolderScript* world = Vexel::WHS.get();
  if (world == nullptr || !NO) return 0;
  if (BattleMonsters::current == nullptr) {
    engine::Log::MissingHook("BattleMonsters", "current");
    return 0;
  }
  std::vector<float>& lastDie = world->monsterLastDieTime;
  // The two lists are read with the same index, so the shorter one sets the limit.
  const size_t count = std::min(world->monsterRespawnS.size(), lastDie.size());
  const float now = engine::Time::time();
  // A point believed alive whose monster is gone is due at once.
  for (size_t i = 0; i < count; ++i) {
    // A last death time in the future is the mark of a living monster. Such a point is checked
    // against the known monsters, and when none came from it the time is set to 0.
    if (!world->monsterRespawnS[i] || !(lastDie[i] > now)) continue;
    const bool lives = std::any_of(known.begin(), known.end(), [i](const BattleMonsters::Monster& m) {
      return m.spawnPoint == static_cast<int32_t>(i);
    });
    if (!lives) lastDie[i] = 0;
  }
  int32_t requests = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!world->monsterRespawnS[i]) continue;
    const std::optional<float> delay = BattleMonsters::current->RespawnSeconds(static_cast<int32_t>(i));
    // With the clock at 100 and a delay of 30, a point reset to 0 gives 100 > 30 and is requested,
    // while one that died at 80 gives 20 and waits. A time in the future gives a negative
    // difference, so a living monster's point is not requested.
    if (!delay || !(now - lastDie[i] > *delay)) continue;
    ++requests;
    NO->RequestToRespawnMonster(static_cast<int32_t>(i));
  }
  return requests;
}

void BattleControllerScript::MonsterRespawnTick() {
  const float now = engine::Time::time();
  // A client that is not the master returns without touching the check time. If it becomes master
  // later, its first check is therefore not held back by an interval it never used.
  if (!(now - lastCheckMonstersTime > lastCheckMonstersDeltaTime) || !DizuvoNetwork::isMasterClient()) return;
  monsters.clear();
  int32_t index = 0;
  for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag(GameTag::Monster)) {
    Log::Info(engine::Format("monster: {0} {1} {2}", index++, o->name(), o->transform().root()->gameObject().name()));
    monsters.emplace_back(o);
  }
  monstersScript = KnownMonsters();
  RequestDueMonsterPoints(monstersScript);
  lastCheckMonstersTime = now;
}

// The sum covers all the selected monsters, and the wave number is ignored.
int32_t BattleControllerScript::GetNumMonstersPerWave(int32_t) const {
  int32_t sum = 0;
  for (const MonsterWave& w : selectedMonsters) sum += w.cnt;
  return sum;
}

int32_t BattleControllerScript::GetMaxMonstersPerWave(int32_t) const {
  int32_t sum = 0;
  // Each entry is rounded up on its own, so a single monster still counts as 1. Counts of 3 and 5
  // give 2.1 and 3.5, hence 3 + 4 = 7, where rounding the total of 5.6 would give 6.
  for (const MonsterWave& w : selectedMonsters)
    sum += static_cast<int32_t>(std::ceil(static_cast<float>(w.cnt) * 0.7f));
  return sum;
}

// Turns the mission's elapsed time into start and end times on this client's own clock. With the
// clock at 500, 120 seconds elapsed and a limit of 600, the start is 380 and the end 980. The real
// time since startup is used, so the time scale has no effect.
void BattleControllerScript::MissionSetParams(float elapsed) {
  const float now = engine::Time::realtimeSinceStartup();
  gameStartTime = now - elapsed;
  gameEndTime_ = static_cast<int32_t>(_gameMaxTime + gameStartTime);
  Log::Info(engine::Format("{0} {1} {2}", now, gameStartTime, gameEndTime_));
}

// Picks the template name for a wave and monster type, or none when the settings hold nothing
// usable.
std::optional<std::string> BattleControllerScript::MissionMonster(int32_t wave, int32_t monsterType) {
  const SurvivalConfigObj* config = SurvivalSettings();
  if (config == nullptr || config->waves.empty()) {
    // The flag is static, so the error is logged once per run and not at every spawn.
    static bool logged = false;
    if (!logged) Log::Error("No survival waves in the settings: missions make no monsters");
    logged = true;
    return std::nullopt;
  }
  // A wave outside the list, negative ones included, falls back to the first. The type below is
  // treated the same way, so -1 for both asks for the first monster of the first wave.
  const size_t row = wave >= 0 && static_cast<size_t>(wave) < config->waves.size() ? static_cast<size_t>(wave) : 0;
  const std::vector<SurvivalConfigObj::Zombies>& zombies = config->waves[row].zombies;
  if (zombies.empty()) return std::nullopt;
  const size_t entry =
      monsterType >= 0 && static_cast<size_t>(monsterType) < zombies.size() ? static_cast<size_t>(monsterType) : 0;
  std::string name = zombies[entry].templateName();
  if (name.empty()) return std::nullopt;
  return name;
}

// Makes the networked monster for one spawn point and returns whether it was made. The point's
// number is checked against the list before it is used as an index.
bool BattleControllerScript::OrderToCreateMonster(int32_t point) {
  WorldHolderScript* world = Vexel::WHS.get();
  if (world == nullptr || point < 0 || static_cast<size_t>(point) >= world->monsterRespawnS.size()) return false;
  MonsterRespawnBase* spawn = world->monsterRespawnS[static_cast<size_t>(point)].get();
  const std::optional<std::string> name = MissionMonster(-1, -1);
  if (spawn == nullptr || !name) return false;
  engine::SceneObject* monster =
      DizuvoNetwork::Instantiate(*name, spawn->transform().position(), engine::Quaternion::identity, 0);
  if (monster == nullptr) return false;
  // The monster is told its point's number, because the respawn check matches monsters to points
  // by it. The message is optional, so a template without a receiver for it is accepted.
  monster->SendMessage("SetRespawnNum", Value(point), engine::SendMessageOptions::DontRequireReceiver);
  return true;
}

}  // namespace vexel
