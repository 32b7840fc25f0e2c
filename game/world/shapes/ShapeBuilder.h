#pragma once
// Writing a shape: its rotation-0 polygons slot by slot, each with its corners
// in winding order, its stored texture offsets and normals; the other three
// rotations are derived by the quarter-turn rule, plus the departures a shape
// names through RotationRules.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/world/shapes/ShapeTable.h"

namespace vexel {

// A texture offset before it is stored; Uv8(a, b) is (a / 8, b / 8), as the
// mappings are usually written.
struct ExactUv {
  double u = 0;
  double v = 0;
};
constexpr ExactUv Uv8(double a, double b) { return {a / 8.0, b / 8.0}; }

// How a table writes its offsets: three decimals, with the exceptions the
// tables carry (some write u = 1/8 as 0.124, some v = -1/16 as -0.062).
struct UvStyle {
  float fullU = 0.125f;
  float halfV = -0.063f;
};
// 1/16 is 0.063 in u; 1/32 and 3/32 are 0.032 and 0.093 in either.
float StoreUvComponent(double exact, bool isV, const UvStyle& style = {});
engine::Vector2 StoreUv(ExactUv uv, const UvStyle& style = {});

using UvMap = std::function<ExactUv(engine::Vector3)>;

// Mappings several tables share: faces looking up or down (plan), forward or
// back (front), right or left (side).
inline ExactUv PlanMapping(engine::Vector3 p) { return Uv8(p.x + 0.5, -(p.z + 0.5)); }
inline ExactUv FrontMapping(engine::Vector3 p) { return Uv8(p.x + 0.5, -(p.y + 0.5)); }
inline ExactUv SideMapping(engine::Vector3 p) { return Uv8(p.y + 0.5, -(p.z + 0.5)); }

// Planar mapping on two signed axes: u = (s + 1/2) / 8, v = -(t + 1/2) / 8
// with s and t the position along `s` and `t`.
UvMap PlanarMapping(engine::Vector3 s, engine::Vector3 t);

// The corners in the order that winds them toward `normal` (as listed, or
// reversed), for faces described by their outline only.
std::vector<engine::Vector3> Facing(engine::Vector3 normal, std::vector<engine::Vector3> corners);

// One flat polygon of rotation 0.
struct ShapeFace {
  std::vector<engine::Vector3> corners;  // in winding order: (B - A) x (C - A) points out
  std::vector<engine::Vector2> uv;       // stored offsets, one per corner
  std::vector<engine::Vector3> normals;  // stored normals, one per corner
  std::vector<int32_t> triangles;        // corner numbers, three per triangle; empty: cut by Triangulate
};

// A face whose offsets follow from its corners' positions.
ShapeFace Face(std::vector<engine::Vector3> corners, engine::Vector3 normal, const UvMap& map,
               const UvStyle& style = {});
// A face with its offsets listed.
ShapeFace Face(std::vector<engine::Vector3> corners, engine::Vector3 normal, std::vector<engine::Vector2> uv);

// Cuts a simple flat polygon (convex or not) into n - 2 triangles that lie
// inside it and keep its winding; a convex one becomes a fan from corner 0.
std::vector<int32_t> Triangulate(const std::vector<engine::Vector3>& corners);

struct ShapeModel {
  std::array<std::vector<ShapeFace>, ShapeSlot::kCount> slots;
  SideCodes sideCodes{};

  // Triangulates the face when it has no triangles of its own.
  void Add(int slot, ShapeFace face);
};

// What a shape does differently from the plain rule at rotations 90, 180, 270.
struct RotationRules {
  // Rotation-0 slots whose faces do not turn: same corners, order and uv.
  std::vector<int> unturnedSlots;
  // Side codes listed per rotation (order 0, 90, 180, 270) instead of moved.
  std::optional<std::array<SideCodes, 4>> sideCodes;
  // Gets the carried-over uv of face `face` of rotation-0 slot `slot0` at a
  // turned rotation and may change them.
  std::function<void(int angle, int slot0, size_t face, const ShapeFace& rot0, std::vector<engine::Vector2>& uv)>
      turnedUv;
};

ShapeRotation BuildRotation(const ShapeModel& rot0, int angle, const RotationRules& rules = {});
ShapeTable BuildShapeTable(std::string name, const ShapeModel& rot0, const RotationRules& rules = {});

}  // namespace vexel
