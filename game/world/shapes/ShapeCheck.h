#pragma once
// Checks a shape table against the rules every table must keep, so that a
// slip in a table shows as a named fault rather than as a hole in the world.
#include <functional>
#include <string>
#include <vector>

#include "game/world/shapes/ShapeTable.h"

namespace vexel {

struct ShapeCheckOptions {
  // The solid at rotation 0 (points inside the cell); when set, every
  // triangle must have the solid just behind it and open space just before
  // it, which tests the winding and that each face lies on the surface.
  std::function<bool(engine::Vector3)> inside;
  // The built-in tables carry normals on a few slots only.
  bool normalsRequired = true;
};

// The faults of one rotation, each as a line of text; empty when sound.
// Checked: per-slot counts against the array lengths, index lists (multiples
// of three, in range, every vertex used), no degenerate triangle, outward
// winding (against the stored normals and, with `inside`, the solid), side
// slots in their side planes and facing out, positions in the cell, uv in the
// tile, side codes 0 to 2, and a closed surface.
std::vector<std::string> CheckShapeRotation(const ShapeRotation& rotation, int angle,
                                            const ShapeCheckOptions& options = {});
// All four rotations; each fault names its rotation.
std::vector<std::string> CheckShapeTable(const ShapeTable& table, const ShapeCheckOptions& options = {});

}  // namespace vexel
