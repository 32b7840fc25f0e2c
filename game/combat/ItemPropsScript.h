#pragma once
// The property component of every map item template, item asset and placed
// item. Here the fields the block world reads and writes; the item behaviour
// grows around this class with weapons and combat.
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "game/world/CubePhys.h"

namespace vexel {

class ItemPropsScript : public engine::Behaviour {
 public:
  int32_t id = 0;     // map item id of its cell: x + 65536 y + 256 z
  int32_t type = 0;   // item number in the map's template list
  CubePhys phys = CubePhys::air;  // what the item gives the cell under it
  int32_t state = 0;  // door position 0 to 2
  engine::Color lightColor{0, 0, 0, 0};  // glow colour; black for items that do not glow
  std::shared_ptr<engine::Template> shopGoPrefab;
};

}  // namespace vexel
