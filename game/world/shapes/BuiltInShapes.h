#pragma once
// The shapes the mesher carries itself: the upper half slab (shape code 1),
// the lower half slab (2), the pillar (3), the ramp (4 to 7) and the
// upside-down ramp (8 to 11). Their rows in the shape registry point here.
#include <array>

#include "game/world/shapes/ShapeTable.h"

namespace vexel {

class BuiltInShapes {
 public:
  // Built on first use; never changes afterwards.
  static const BuiltInShapes& Get();

  // The whole tile, corners (0, -1/8) (0, 0) (1/8, 0) (1/8, -1/8): the uv of
  // every full quadrilateral below.
  std::array<engine::Vector2, 4> side_uv;
  std::array<engine::Vector2, 3> g4_side_uv;  // the ramp's triangles
  std::array<engine::Vector2, 3> g5_side_uv;  // the upside-down ramp's triangles

  // Per slot, as the mesher reads them: g1.uv is the table g1_uv, g1.points
  // g1_points, g1.indexes g1_indicies, g1.normals g1_normals. Normals exist
  // only in the inner part of g1 and g3; the counts and side codes are the
  // registry rows of codes 1 to 3.
  ShapeRotation g1, g2, g3;
  // By k = code - 4 (g4) or code - 8 (g5): rotations 0, 90, 270, 180. No normals.
  std::array<ShapeRotation, 4> g4, g5;

 private:
  BuiltInShapes();
};

}  // namespace vexel
