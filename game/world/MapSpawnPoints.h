#pragma once
// What the map holder reads and writes of the monster and vehicle spawn
// points of a map; the actors derive the spawning from these.
#include <cstdint>

#include "engine/core/Behaviour.h"

namespace vexel {

class MonsterRespawnBase : public engine::Behaviour {
 public:
  int32_t x = 0, y = 0, z = 0;  // cell
};

class TransportRespawnBase : public engine::Behaviour {
 public:
  int32_t x = 0, y = 0, z = 0;  // cell
  virtual void SaveTransportRespawn() {}
};

}  // namespace vexel
