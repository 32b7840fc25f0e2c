// Where two ramps meet at a right angle, in rotation 0 the planes y = -z
// (rising toward the back) and y = x (rising toward the right): the outer
// corner lies below both, the inner corner below either.
#include "game/world/shapes/ShapeBuilder.h"
#include "game/world/shapes/ShapeTables.h"

namespace vexel {

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float h = 0.5f;
constexpr float r2 = 0.70710678f;

ShapeTable OuterRampCorner() {
  ShapeModel m;
  m.Add(ShapeSlot::down, Face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0}, PlanMapping));
  m.Add(ShapeSlot::back, Face({{-h, -h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1}, FrontMapping));
  m.Add(ShapeSlot::right, Face({{h, -h, -h}, {h, h, -h}, {h, -h, h}}, {1, 0, 0}, SideMapping));
  m.Add(ShapeSlot::inner, Face({{-h, -h, h}, {h, -h, h}, {h, h, -h}}, {0, r2, r2}, FrontMapping));   // y = -z
  m.Add(ShapeSlot::inner, Face({{-h, -h, -h}, {-h, -h, h}, {h, h, -h}}, {-r2, r2, 0}, PlanMapping));  // y = x
  m.sideCodes = {2, 1, 1, 0, 0, 1, 1};
  return BuildShapeTable("gF", m);
}

ShapeTable InnerRampCorner() {
  ShapeModel m;
  m.Add(ShapeSlot::down, Face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0}, PlanMapping));
  m.Add(ShapeSlot::forward, Face({{-h, -h, h}, {h, -h, h}, {h, h, h}}, {0, 0, 1}, FrontMapping));
  m.Add(ShapeSlot::back, Face({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1}, FrontMapping));
  m.Add(ShapeSlot::right, Face({{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}, {1, 0, 0},
                               [](Vector3 p) { return Uv8(h - p.y, p.z - h); }));
  m.Add(ShapeSlot::left, Face({{-h, -h, -h}, {-h, -h, h}, {-h, h, -h}}, {-1, 0, 0}, SideMapping));
  m.Add(ShapeSlot::inner, Face({{-h, -h, h}, {h, h, -h}, {-h, h, -h}}, {0, r2, r2},
                               [](Vector3 p) { return Uv8(h - p.x, p.y - h); }));  // y = -z
  m.Add(ShapeSlot::inner, Face({{-h, -h, h}, {h, h, h}, {h, h, -h}}, {-r2, r2, 0},
                               [](Vector3 p) { return Uv8(h - p.z, p.x - h); }));  // y = x
  m.sideCodes = {2, 1, 1, 0, 0, 1, 0};
  RotationRules rules;
  // Once turned, the full right face takes the side mapping of its rotation-0
  // corners: its rotation-0 texture turned half a turn.
  rules.turnedUv = [](int, int slot0, size_t, const ShapeFace& rot0, std::vector<Vector2>& uv) {
    if (slot0 != ShapeSlot::right) return;
    for (size_t i = 0; i < uv.size(); ++i) uv[i] = StoreUv(SideMapping(rot0.corners[i]));
  };
  return BuildShapeTable("gG", m, rules);
}

}  // namespace

const ShapeTable& gF::table() {
  static const ShapeTable t = OuterRampCorner();
  return t;
}

const ShapeTable& gG::table() {
  static const ShapeTable t = InnerRampCorner();
  return t;
}

}  // namespace vexel
