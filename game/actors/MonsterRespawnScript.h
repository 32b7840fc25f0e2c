#pragma once
// A monster spawn point of the map. Here what the map's registry reads; the
// spawning comes with the monsters.
#include "game/world/MapSpawnPoints.h"

namespace vexel {

class MonsterRespawnScript : public MonsterRespawnBase {};

}  // namespace vexel
