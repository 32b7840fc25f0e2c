#pragma once
// The six sides of a cell and the seven face slots of a shape table, and how a
// quarter turn about the vertical axis moves positions and sides.
#include <array>
#include <cstdint>

#include "engine/math/Vector3.h"

namespace vexel {

// Side order shared by neighbour offsets, side normals, table slots and culling.
enum class CubeSides : int32_t { up = 0, down = 1, forward = 2, back = 3, right = 4, left = 5 };

// Face slots of a shape table: the six sides, then the inner part.
struct ShapeSlot {
  static constexpr int up = 0;
  static constexpr int down = 1;
  static constexpr int forward = 2;
  static constexpr int back = 3;
  static constexpr int right = 4;
  static constexpr int left = 5;
  static constexpr int inner = 6;
  static constexpr int kSides = 6;
  static constexpr int kCount = 7;
};

constexpr int Slot(CubeSides side) { return static_cast<int>(side); }

// Outward direction of side slot 0 to 5; zero for the inner part or a bad slot.
constexpr engine::Vector3 SideDirection(int slot) {
  switch (slot) {
    case ShapeSlot::up: return {0, 1, 0};
    case ShapeSlot::down: return {0, -1, 0};
    case ShapeSlot::forward: return {0, 0, 1};
    case ShapeSlot::back: return {0, 0, -1};
    case ShapeSlot::right: return {1, 0, 0};
    case ShapeSlot::left: return {-1, 0, 0};
    default: return {0, 0, 0};
  }
}

// Rotations are named by their angle; the tables keep them in this order.
constexpr std::array<int, 4> kShapeAngles = {0, 90, 180, 270};

// Position of an angle in kShapeAngles, or -1 when it is none of them.
constexpr int AngleIndex(int angle) {
  for (int i = 0; i < 4; ++i) {
    if (kShapeAngles[i] == angle) return i;
  }
  return -1;
}

// Within a group of four shape codes the rotations run 0, 90, 270, 180.
constexpr std::array<int, 4> kGroupAngles = {0, 90, 270, 180};

// Turns a rotation-0 position about the vertical axis through the cell centre;
// 90 carries forward (+z) to right (+x). Other angles leave it as it is.
constexpr engine::Vector3 RotatePoint(engine::Vector3 p, int angle) {
  switch (angle) {
    case 90: return {p.z, p.y, -p.x};
    case 180: return {-p.x, p.y, -p.z};
    case 270: return {-p.z, p.y, p.x};
    default: return p;
  }
}

// The slot that rotation-0 slot `slot` moves to; up, down and the inner part stay.
constexpr int RotateSlot(int slot, int angle) {
  if (slot < ShapeSlot::forward || slot >= ShapeSlot::kSides) return slot;
  engine::Vector3 d = RotatePoint(SideDirection(slot), angle);
  if (d.z > 0.5f) return ShapeSlot::forward;
  if (d.z < -0.5f) return ShapeSlot::back;
  if (d.x > 0.5f) return ShapeSlot::right;
  return ShapeSlot::left;
}

}  // namespace vexel
