#pragma once
// One shaped block kind in its four rotations: per rotation and face slot the
// triangle list, positions, normals and texture offsets, with the per-slot
// counts and the neighbour side codes the chunk mesher compares.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/world/shapes/CubeSides.h"

namespace vexel {

using SlotCounts = std::array<int32_t, ShapeSlot::kCount>;
using SideCodes = std::array<int16_t, ShapeSlot::kCount>;

// One rotation. Positions are in cell units about the cell centre (corners at
// +-0.5); uv are offsets from the top-left corner of the block's atlas tile,
// within [0, 0.125] x [-0.125, 0]. Every polygon has vertices of its own.
struct ShapeRotation {
  std::array<std::vector<int32_t>, ShapeSlot::kCount> indexes;  // three per triangle, into the slot's vertices
  std::array<std::vector<engine::Vector3>, ShapeSlot::kCount> points;
  std::array<std::vector<engine::Vector3>, ShapeSlot::kCount> normals;  // not read by the mesher
  std::array<std::vector<engine::Vector2>, ShapeSlot::kCount> uv;
  SlotCounts geomNumVerts{};  // length of each slot's vertex list
  SlotCounts geomNumTris{};   // length of each slot's index list (three per triangle)
  // Per direction: 2 closed, 1 partly closed, 0 open, as each shape sets it;
  // entry 6 is never read.
  SideCodes neighbor_has_side{};
};

class ShapeTable {
 public:
  ShapeTable() = default;
  ShapeTable(std::string name, std::array<ShapeRotation, 4> rotations)
      : name_(std::move(name)), rotations_(std::move(rotations)) {}

  const std::string& name() const { return name_; }
  // By angle 0, 90, 180 or 270; any other angle is a caller error, logged,
  // and gives rotation 0.
  const ShapeRotation& rotation(int angle) const;
  // In the order 0, 90, 180, 270.
  const std::array<ShapeRotation, 4>& rotations() const { return rotations_; }

 private:
  std::string name_;
  std::array<ShapeRotation, 4> rotations_;
};

}  // namespace vexel
