/*
 * Tries up to 100 random points around the summoner until one lies inside the world, then asks the
 * battle controller's network object to make the monster there, or instantiates it directly when
 * there is none. If no point fits, nothing is made and summoned() stays empty.
 */
#include "game/actors/monsters/SummonMonsterScript.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkObject.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

void SummonMonsterScript::Start() {
  if (!DizuvoNetwork::isMasterClient() || monstersName.empty()) return;
  const std::string& name =
      monstersName[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(monstersName.size())))];
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The upper half of the sphere: a point below the summoner's feet is in the ground.
    engine::Vector3 offset = engine::Random::insideUnitSphere() * radiusToSummon;
    offset.y = std::fabs(offset.y);
    const engine::Vector3 p = transform().position() + offset;
    const WorldHolderScript* world = Vexel::WHS.get();
    if (world != nullptr && !world->IsInWorld(static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)))
      continue;
    BattleControllerScript* bcs = Vexel::BCS.get();
    if (bcs != nullptr && bcs->NO) {
      bcs->NO->SummonMonster(p, name);
    } else {
      DizuvoNetwork::Instantiate(name, p, engine::Quaternion::identity, 0);
    }
    // Recorded whichever way the monster was requested. The return ends the search, so one start
    // asks for at most one monster.
    summoned_ = name;
    return;
  }
}

}  // namespace vexel
