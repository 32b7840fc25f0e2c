#pragma once
// A map item that makes a box of cells act (doors, lifts, force fields). Here
// what the world's lookups read; the area's record and motion come with it.
#include <cstdint>

#include "game/world/GameMapItem.h"

namespace vexel {

class ActionAreaScript : public GameMapItem {
 public:
  int32_t id = -1;  // the area's key for wires and the battle hub
};

}  // namespace vexel
