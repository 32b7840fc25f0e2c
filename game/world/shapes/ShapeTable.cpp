/*
 * Turns an angle into an index into the four stored rotations; a negative index marks an angle
 * without a rotation.
 */
#include "game/world/shapes/ShapeTable.h"

#include "engine/base/Log.h"

namespace vexel {

const ShapeRotation& ShapeTable::rotation(int angle) const {
  int index = AngleIndex(angle);
  if (index < 0) {
    engine::Log::Error("ShapeTable " + name_ + ": no rotation " + std::to_string(angle) + ", using 0");
    return rotations_[0];
  }
  return rotations_[static_cast<size_t>(index)];
}

}  // namespace vexel
