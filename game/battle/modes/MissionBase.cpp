/*
 * Gives the mission modes their life cycle: awakening applies the map's switches, Start reads the
 * configuration through ReadConfig, and each Update runs the mode's MissionStep. State tests,
 * configuration reads and the ending go through the battle controller and tolerate its absence.
 * MonsterRespawnCheck and SpawnMonsters share one timestamp, so a run of either holds back both
 * until the interval has passed.
 */
#include "game/battle/modes/MissionBase.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleMonsters.h"
#include "game/battle/modes/MissionActivator.h"
#include "game/net/DizuvoNetwork.h"
#include "game/world/MapSpawnPoints.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

void MissionBase::InternalAwake() {
  GameTypeControllerBase::InternalAwake();
  if (BattleControllerScript* bcs = Controller()) ActivateMission(bcs->roomChoice.missionId);
}

void MissionBase::ActivateMission(int32_t missionId) {
  // Several switches may carry the same mission number, so the loop goes on after a match.
  for (MissionActivator* activator : engine::World::Get().FindObjectsOfType<MissionActivator>(true))
    if (activator->mission == missionId) activator->Activate();
}

void MissionBase::BeginGame() {
  // With syncStart set, the mode has to call EnterGame itself, as MissionExitInTime does from its
  // step.
  if (syncStart) return;
  if (BattleControllerScript* bcs = Controller()) bcs->EnterGame();
}

void MissionBase::Start() { Init(); }

void MissionBase::Init() {
  // Without this guard, a Start that follows an early exit touch would run ReadConfig again and
  // reset the budgets and deadlines it sets.
  if (initialized) return;
  initialized = true;
  ReadConfig();
}

void MissionBase::Update() { MissionStep(); }

size_t MissionBase::ConfigSize() const {
  const BattleControllerScript* bcs = Controller();
  return bcs != nullptr ? bcs->roomChoice.missionConfig.size() : 0;
}

int32_t MissionBase::Config(size_t index) {
  const BattleControllerScript* bcs = Controller();
  if (bcs != nullptr && index < bcs->roomChoice.missionConfig.size()) return bcs->roomChoice.missionConfig[index];
  // The insert succeeds only for an index not seen before, which keeps a read repeated each frame
  // from flooding the log. With the list {4}, Config(0) gives 4 and Config(3) logs once and gives
  // 0.
  if (missingLogged_.insert(index).second)
    engine::Log::Error("Mission config has no entry " + std::to_string(index) + ": it reads 0");
  return 0;
}

bool MissionBase::InGame() const {
  const BattleControllerScript* bcs = Controller();
  return bcs != nullptr && bcs->process() == GameProcess::game;
}

bool MissionBase::LocalAlive() const {
  const BattleControllerScript* bcs = Controller();
  return bcs != nullptr && bcs->ps && !bcs->ps->dead;
}

// Not the negation of LocalAlive: both are false while there is no controller or no character.
bool MissionBase::LocalDead() const {
  const BattleControllerScript* bcs = Controller();
  return bcs != nullptr && bcs->ps && bcs->ps->dead;
}

void MissionBase::End(EndGameType type) {
  if (BattleControllerScript* bcs = Controller()) bcs->EndGame(type);
}

void MissionBase::ExitReached() {
  if (LocalDead()) return;
  Init();
  End(EndGameType::win);
}

std::optional<int32_t> MissionBase::MonsterRespawnCheck() {
  const float now = engine::Time::time();
  // Strictly greater: with an interval of 2 and the last check at 10.0, a call at 12.0 is refused
  // and one at 12.1 runs. An empty result means no check ran, while 0 means it ran and requested
  // nothing.
  if (!(now - lastCheckMonstersTime > lastCheckMonstersDeltaTime)) return std::nullopt;
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return std::nullopt;
  std::vector<BattleMonsters::Monster> known;
  if (BattleMonsters::current != nullptr) known = BattleMonsters::current->Monsters();
  const int32_t requests = bcs->RequestDueMonsterPoints(known);
  lastCheckMonstersTime = now;
  return requests;
}

void MissionBase::SpawnMonsters(int32_t monsterType, int32_t wave) {
  const float now = engine::Time::time();
  if (!(now - lastCheckMonstersTime > lastCheckMonstersDeltaTime)) return;
  // Stamped before the limit and spawn point tests, so an attempt that makes nothing also uses up
  // the interval.
  lastCheckMonstersTime = now;
  int32_t mine = 0;
  if (BattleMonsters::current != nullptr)
    for (const BattleMonsters::Monster& m : BattleMonsters::current->Monsters()) mine += m.mine ? 1 : 0;
  // Monsters owned by other clients don't count, so the total in the room can exceed aliveLimit.
  if (mine >= aliveLimit) return;
  std::vector<MonsterRespawnBase*> points;
  if (WorldHolderScript* world = Vexel::WHS.get())
    for (const auto& p : world->monsterRespawnS)
      if (p) points.push_back(p.get());
  if (points.empty()) {
    // The map decides: without spawn points the mission has no monsters.
    if (!noSpawnPointLogged_) engine::Log::Warning("No monster spawn point: the mission makes no monsters");
    noSpawnPointLogged_ = true;
    return;
  }
  const std::optional<std::string> name = BattleControllerScript::MissionMonster(wave, monsterType);
  if (!name) return;
  // Null points were filtered out and an empty list has returned above, so the index has a valid
  // point to pick.
  const MonsterRespawnBase* at = points[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points.size())))];
  DizuvoNetwork::Instantiate(*name, at->transform().position(), engine::Quaternion::identity, 0);
}

}  // namespace vexel
