#pragma once
// A vehicle spawn point of the map. Here what the map's registry reads and
// writes; the spawning comes with the vehicles.
#include <cstdint>

#include "engine/core/Behaviour.h"

namespace vexel {

class TransportRespawnScript : public engine::Behaviour {
 public:
  int32_t x = 0, y = 0, z = 0;  // cell
  virtual void SaveTransportRespawn() {}
};

}  // namespace vexel
