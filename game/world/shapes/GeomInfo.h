#pragma once
// The geometry of one registered shape orientation (shape codes 4 to 91), as
// the chunk mesher reads it: views of the table's own arrays, no copies, and
// normals derived from the triangles the first time the code is drawn.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game/world/shapes/ShapeTable.h"

namespace vexel {

struct GeomInfo {
  GeomInfo() = default;
  // The arrays must outlive the entry (the tables live as long as the program).
  GeomInfo(const std::array<std::vector<int32_t>, ShapeSlot::kCount>& indexes,
           const std::array<std::vector<engine::Vector3>, ShapeSlot::kCount>& points,
           const std::array<std::vector<engine::Vector2>, ShapeSlot::kCount>& uv);

  std::array<std::span<const int32_t>, ShapeSlot::kCount> indexes;
  std::array<std::span<const engine::Vector3>, ShapeSlot::kCount> points;
  std::array<std::vector<engine::Vector3>, ShapeSlot::kCount> normals;  // empty until CalcNormals
  std::array<std::span<const engine::Vector2>, ShapeSlot::kCount> uv;

  bool hasNormals() const { return hasNormals_; }
  // Once: each triangle writes the unit vector of (b - a) x (c - a), or zero
  // when that is at most 1e-5 long, to its three vertices, a later triangle
  // overwriting an earlier one. Every slot gets normals; a side slot's come out
  // as its side's direction.
  void CalcNormals();

 private:
  bool hasNormals_ = false;
};

}  // namespace vexel
