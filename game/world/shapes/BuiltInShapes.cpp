/*
 * Builds a fixed set of shape tables once and hands them out read-only. Each shape is first
 * modelled at rotation 0 as faces filed under slots, every face carrying its corners, its normal
 * and a mapping from position to tile uv. The constructor passes the models through BuildRotation
 * and then KeepNormals, which empties the normal lists that are not wanted. The two ramps go
 * through ByGroupPosition instead, which does the same for four turned copies. The results live in
 * the single static object that Get returns.
 */
#include "game/world/shapes/BuiltInShapes.h"

#include <algorithm>

#include "game/world/shapes/ShapeBuilder.h"

namespace vexel {

using engine::Vector2;
using engine::Vector3;

namespace {

// Cells are centred on the origin, so outer corners lie at plus or minus h and the pillar's walls
// at plus or minus q.
constexpr float h = 0.5f;
constexpr float q = 0.25f;

// The half slabs' side faces take the bottom quarter of the tile in v.
ShapeModel UpperHalfSlab() {
  ShapeModel m;
  // The corner order makes the uv come out in side_uv's order: the first corner, x = z = -h, gives
  // u = 0 and v = -1, which Uv8 scales to (0, -0.125).
  m.Add(ShapeSlot::up, Face({{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, {0, 1, 0},
                            [](Vector3 p) { return Uv8(p.x + h, p.z - h); }));
  m.Add(ShapeSlot::forward, Face({{h, 0, h}, {h, h, h}, {-h, h, h}, {-h, 0, h}}, {0, 0, 1},
                                 [](Vector3 p) { return Uv8(h - p.x, (p.y - 2) / 2); }));
  m.Add(ShapeSlot::back, Face({{-h, 0, -h}, {-h, h, -h}, {h, h, -h}, {h, 0, -h}}, {0, 0, -1},
                              [](Vector3 p) { return Uv8(p.x + h, (p.y - 2) / 2); }));
  m.Add(ShapeSlot::right, Face({{h, 0, -h}, {h, h, -h}, {h, h, h}, {h, 0, h}}, {1, 0, 0},
                               [](Vector3 p) { return Uv8(p.z + h, (p.y - 2) / 2); }));
  m.Add(ShapeSlot::left, Face({{-h, 0, h}, {-h, h, h}, {-h, h, -h}, {-h, 0, -h}}, {-1, 0, 0},
                              [](Vector3 p) { return Uv8(h - p.z, (p.y - 2) / 2); }));
  // The cut face at y = 0 lies inside the cell and not on its boundary, so it goes into the inner
  // slot.
  m.Add(ShapeSlot::inner, Face({{h, 0, -h}, {h, 0, h}, {-h, 0, h}, {-h, 0, -h}}, {0, -1, 0},
                               [](Vector3 p) { return Uv8(h - p.x, p.z - h); }));
  // One code per slot, in the order up, down, forward, back, right, left, inner.
  m.sideCodes = {0, 2, 1, 1, 1, 1, 1};
  return m;
}

ShapeModel LowerHalfSlab() {
  ShapeModel m;
  m.Add(ShapeSlot::down, Face({{h, -h, -h}, {h, -h, h}, {-h, -h, h}, {-h, -h, -h}}, {0, -1, 0},
                              [](Vector3 p) { return Uv8(h - p.x, p.z - h); }));
  // The offset is 1.5 here and 2 in the upper slab because this face spans y = -0.5 to 0; both
  // give v from -1 to -0.75 before scaling.
  m.Add(ShapeSlot::forward, Face({{h, -h, h}, {h, 0, h}, {-h, 0, h}, {-h, -h, h}}, {0, 0, 1},
                                 [](Vector3 p) { return Uv8(h - p.x, (p.y - 1.5) / 2); }));
  m.Add(ShapeSlot::back, Face({{-h, -h, -h}, {-h, 0, -h}, {h, 0, -h}, {h, -h, -h}}, {0, 0, -1},
                              [](Vector3 p) { return Uv8(p.x + h, (p.y - 1.5) / 2); }));
  m.Add(ShapeSlot::right, Face({{h, -h, -h}, {h, 0, -h}, {h, 0, h}, {h, -h, h}}, {1, 0, 0},
                               [](Vector3 p) { return Uv8(p.z + h, (p.y - 1.5) / 2); }));
  m.Add(ShapeSlot::left, Face({{-h, -h, h}, {-h, 0, h}, {-h, 0, -h}, {-h, -h, -h}}, {-1, 0, 0},
                              [](Vector3 p) { return Uv8(h - p.z, (p.y - 1.5) / 2); }));
  m.Add(ShapeSlot::inner, Face({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, {0, 1, 0},
                               [](Vector3 p) { return Uv8(p.x + h, p.z - h); }));
  m.sideCodes = {2, 0, 1, 1, 1, 1, 1};
  return m;
}

ShapeModel Pillar() {
  ShapeModel m;
  m.Add(ShapeSlot::up, Face({{-q, h, -q}, {-q, h, q}, {q, h, q}, {q, h, -q}}, {0, 1, 0},
                            [](Vector3 p) { return Uv8(p.x + h, p.z - h); }));
  m.Add(ShapeSlot::down, Face({{q, -h, -q}, {q, -h, q}, {-q, -h, q}, {-q, -h, -q}}, {0, -1, 0},
                              [](Vector3 p) { return Uv8(h - p.x, p.z - h); }));
  // All four walls stand a quarter cell in from the sides, so they share the inner slot, and the
  // order of these calls fixes which vertices belong to which wall. The mapping still measures
  // from the cell's edge, so a wall shows u from 0.25 to 0.75 of the tile.
  m.Add(ShapeSlot::inner, Face({{q, -h, q}, {q, h, q}, {-q, h, q}, {-q, -h, q}}, {0, 0, 1},
                               [](Vector3 p) { return Uv8(h - p.x, p.y - h); }));
  m.Add(ShapeSlot::inner, Face({{-q, -h, -q}, {-q, h, -q}, {q, h, -q}, {q, -h, -q}}, {0, 0, -1},
                               [](Vector3 p) { return Uv8(p.x + h, p.y - h); }));
  m.Add(ShapeSlot::inner, Face({{q, -h, -q}, {q, h, -q}, {q, h, q}, {q, -h, q}}, {1, 0, 0},
                               [](Vector3 p) { return Uv8(p.z + h, p.y - h); }));
  m.Add(ShapeSlot::inner, Face({{-q, -h, q}, {-q, h, q}, {-q, h, -q}, {-q, -h, -q}}, {-1, 0, 0},
                               [](Vector3 p) { return Uv8(h - p.z, p.y - h); }));
  m.sideCodes = {1, 1, 0, 0, 0, 0, 0};
  return m;
}

// The ramps' side triangles are written in the order of g4_side_uv and
// g5_side_uv; on the right face that order runs against the winding, so its
// triangle is 0, 2, 1.
ShapeFace SideTriangle(std::vector<Vector3> corners, Vector3 normal, bool reversed) {
  // Both sides take u from z + h, so the left and right triangles get the same uv list.
  ShapeFace face = Face(std::move(corners), normal, [](Vector3 p) { return Uv8(p.z + h, p.y - h); });
  // Only the triangle's indexes change; points and uv keep their order. For the ramp's right side,
  // corners 0, 1, 2 have a cross product toward -x, and 0, 2, 1 turns it toward +x.
  if (reversed) face.triangles = {0, 2, 1};
  return face;
}

ShapeModel Ramp() {
  ShapeModel m;
  m.Add(ShapeSlot::down, Face({{h, -h, -h}, {h, -h, h}, {-h, -h, h}, {-h, -h, -h}}, {0, -1, 0},
                              [](Vector3 p) { return Uv8(h - p.x, p.z - h); }));
  m.Add(ShapeSlot::back, Face({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1},
                              [](Vector3 p) { return Uv8(p.x + h, p.y - h); }));
  m.Add(ShapeSlot::right, SideTriangle({{h, h, -h}, {h, -h, -h}, {h, -h, h}}, {1, 0, 0}, true));
  m.Add(ShapeSlot::left, SideTriangle({{-h, h, -h}, {-h, -h, -h}, {-h, -h, h}}, {-1, 0, 0}, false));
  // The slope falls from the top of the back wall to the bottom front edge. Taking v from the
  // height alone spreads the whole tile over it.
  m.Add(ShapeSlot::inner, Face({{h, -h, h}, {h, h, -h}, {-h, h, -h}, {-h, -h, h}}, {0, 0.71f, 0.71f},
                               [](Vector3 p) { return Uv8(h - p.x, p.y - h); }));
  m.sideCodes = {2, 1, 2, 0, 1, 1, 0};
  return m;
}

ShapeModel UpsideDownRamp() {
  ShapeModel m;
  m.Add(ShapeSlot::up, Face({{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, {0, 1, 0},
                            [](Vector3 p) { return Uv8(p.x + h, p.z - h); }));
  m.Add(ShapeSlot::back, Face({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1},
                              [](Vector3 p) { return Uv8(p.x + h, p.y - h); }));
  m.Add(ShapeSlot::right, SideTriangle({{h, h, -h}, {h, -h, -h}, {h, h, h}}, {1, 0, 0}, true));
  m.Add(ShapeSlot::left, SideTriangle({{-h, h, -h}, {-h, -h, -h}, {-h, h, h}}, {-1, 0, 0}, false));
  // Winding this face toward its downward normal makes the first edge run along x, so u comes from
  // y and v from x to keep the uv in side_uv's order.
  m.Add(ShapeSlot::inner, Face({{-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}}, {0, -0.71f, 0.71f},
                               [](Vector3 p) { return Uv8(p.y + h, p.x - h); }));
  m.sideCodes = {1, 2, 2, 0, 0, 0, 0};
  return m;
}

// Keeps the normal lists of the slots named, empties the others.
ShapeRotation KeepNormals(ShapeRotation r, std::initializer_list<int> slots) {
  for (int s = 0; s < ShapeSlot::kCount; ++s) {
    // The list stays in its slot but becomes empty; points, uv and indexes are untouched. With no
    // slots named, every normal list is emptied.
    if (std::find(slots.begin(), slots.end(), s) == slots.end()) r.normals[static_cast<size_t>(s)].clear();
  }
  return r;
}

std::array<ShapeRotation, 4> ByGroupPosition(const ShapeModel& model, int bottomOrTopSlot) {
  RotationRules rules;
  // The full bottom (ramp) or top (upside-down ramp) is the same face in all
  // four codes, so its texture does not turn with the block.
  rules.unturnedSlots = {bottomOrTopSlot};
  std::array<ShapeRotation, 4> out;
  // Index k follows the group order and not the angle order: out[2] is turned by 270 and out[3] by
  // 180.
  for (size_t k = 0; k < 4; ++k) out[k] = KeepNormals(BuildRotation(model, kGroupAngles[k], rules), {});
  return out;
}

}  // namespace

BuiltInShapes::BuiltInShapes()
    : side_uv{{{0, -0.125f}, {0, 0}, {0.125f, 0}, {0.125f, -0.125f}}},
      g4_side_uv{{{0, 0}, {0, -0.125f}, {0.125f, -0.125f}}},
      g5_side_uv{{{0, 0}, {0, -0.125f}, {0.125f, 0}}},
      g1(KeepNormals(BuildRotation(UpperHalfSlab(), 0), {ShapeSlot::inner})),
      g2(KeepNormals(BuildRotation(LowerHalfSlab(), 0), {})),
      g3(KeepNormals(BuildRotation(Pillar(), 0), {ShapeSlot::inner})),
      g4(ByGroupPosition(Ramp(), ShapeSlot::down)),
      g5(ByGroupPosition(UpsideDownRamp(), ShapeSlot::up)) {}

const BuiltInShapes& BuiltInShapes::Get() {
  // A function-local static is initialised once, even when several threads make the first call
  // together.
  static const BuiltInShapes shapes;
  return shapes;
}

}  // namespace vexel
