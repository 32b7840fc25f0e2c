#pragma once
// The property component of every map item template, item asset and placed
// item: the fields the block world reads and writes (MapItemProps), and the
// shop model; the item behaviour grows around this class with weapons and combat.
#include <cstdint>
#include <memory>

#include "engine/core/Template.h"
#include "engine/math/Vector3.h"
#include "game/world/MapItemProps.h"

namespace vexel {

// How an item is put into the world.
enum class ItemPlaceType : int32_t {
  fourRotations = 0,
  onFloor = 1,
  onTheSide = 2,
  onTheCeil = 3,
  onTheItem = 4,
  justUse = 5,
  onAnyCube = 6,
};

class ItemPropsScript : public MapItemProps {
 public:
  std::shared_ptr<engine::Template> shopGoPrefab;
  ItemPlaceType placeType = ItemPlaceType::fourRotations;

  template <class F>
  void Fields(F& f) {
    ItemBase::Fields(f);
    f("shopGoPrefab", shopGoPrefab);
    f("placeType", placeType);
  }
  // Items are not moved once placed.
  void MoveItem(const engine::Vector3&) {}
};

}  // namespace vexel
