#pragma once
// What the block world reads and writes of a map item's property component
// (MapItemProps, combat, derives from it): every item template, item asset
// and placed item carries one.
#include <cstdint>

#include "engine/math/Color.h"
#include "game/world/CubePhys.h"
#include "game/world/ItemBase.h"

namespace vexel {

class MapItemProps : public ItemBase {
 public:
  int32_t id = 0;     // map item id of its cell: x + 65536 y + 256 z
  int32_t type = 0;   // item number in the map's template list
  CubePhys phys = CubePhys::air;  // what the item gives the cell under it
  int32_t state = 0;  // door position 0 to 2
  engine::Color lightColor{0, 0, 0, 0};  // glow colour; black for items that do not glow
};

}  // namespace vexel
