#pragma once
// The property component of every map item template, item asset and placed
// item: the fields the block world reads and writes (MapItemProps), and the
// shop model; the item behaviour grows around this class with weapons and combat.
#include <memory>

#include "engine/core/Template.h"
#include "game/world/MapItemProps.h"

namespace vexel {

class ItemPropsScript : public MapItemProps {
 public:
  std::shared_ptr<engine::Template> shopGoPrefab;
};

}  // namespace vexel
