#pragma once
// A map item that reacts to this client's own character. Here what the
// world's lookups and registries read; the trigger's record and effects come
// with it.
#include <cstdint>

#include "game/world/GameMapItem.h"

namespace vexel {

class TriggerScript : public GameMapItem {
 public:
  int32_t x = 0, y = 0, z = 0;  // the trigger's cell
  int32_t id = -1;              // the trigger's key for wires
};

}  // namespace vexel
