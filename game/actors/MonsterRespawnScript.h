#pragma once
// A monster spawn point of the map. Here what the map's registry reads; the
// spawning comes with the monsters.
#include <cstdint>

#include "engine/core/Behaviour.h"

namespace vexel {

class MonsterRespawnScript : public engine::Behaviour {
 public:
  int32_t x = 0, y = 0, z = 0;  // cell
};

}  // namespace vexel
