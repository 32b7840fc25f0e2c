/*
 * Fixes a spawn point's integer cell from its transform and turns its respawn choice into seconds.
 */
#include "game/actors/MonsterRespawnScript.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace vexel {

void MonsterRespawnScript::Init() {
  // Later calls leave here, so moving the object afterwards does not move the cell.
  if (initialized) return;
  const engine::Vector3 p = transform().position();
  x = engine::Mathf::RoundToInt(p.x);
  y = engine::Mathf::RoundToInt(p.y);
  z = engine::Mathf::RoundToInt(p.z);
  initialized = true;
}

float MonsterRespawnScript::RespawnSeconds() const {
  if (respawnTime < 0 || static_cast<size_t>(respawnTime) >= secToRespawn.size()) {
    if (!badChoiceLogged_)
      engine::Log::Error("Monster spawn point " + gameObject().name() + ": respawn choice " +
                         std::to_string(respawnTime) + " is none of 0-7, it never respawns");
    badChoiceLogged_ = true;
    // With the default list this is 99999999 seconds, over three years: a finite delay standing
    // for never.
    return static_cast<float>(secToRespawn.back());
  }
  return static_cast<float>(secToRespawn[static_cast<size_t>(respawnTime)]);
}

}  // namespace vexel
