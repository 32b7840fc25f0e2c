// The shallow diagonal wedge: a full-height prism over the triangle
// (x, z) = (-1/2, -1/2), (1/2, -1/2), (-1/2, 0), its sloped face one in two.
#include <cmath>

#include "game/world/shapes/ShapeBuilder.h"
#include "game/world/shapes/ShapeTables.h"

namespace vexel {

using engine::Vector3;

namespace {

constexpr float h = 0.5f;
constexpr UvStyle kStyle{0.124f, -0.063f};

ShapeTable ShallowDiagonalWedge() {
  ShapeModel m;
  const float r5 = 1.0f / std::sqrt(5.0f);
  m.Add(ShapeSlot::up, Face({{-h, h, -h}, {-h, h, 0}, {h, h, -h}}, {0, 1, 0},
                            [](Vector3 p) { return Uv8(h - p.x, -(p.z + h)); }, kStyle));
  m.Add(ShapeSlot::down, Face({{-h, -h, -h}, {h, -h, -h}, {-h, -h, 0}}, {0, -1, 0}, PlanMapping, kStyle));
  m.Add(ShapeSlot::back, Face({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1},
                              [](Vector3 p) { return Uv8(h - p.y, -(p.x + h)); }, kStyle));
  m.Add(ShapeSlot::left, Face({{-h, -h, -h}, {-h, -h, 0}, {-h, h, 0}, {-h, h, -h}}, {-1, 0, 0},
                              [](Vector3 p) { return Uv8(h - p.y, -(p.z + h)); }, kStyle));
  m.Add(ShapeSlot::inner, Face({{-h, -h, 0}, {h, -h, -h}, {h, h, -h}, {-h, h, 0}}, {r5, 0, 2 * r5},
                               [](Vector3 p) { return Uv8(h - p.y, p.x - h); }, kStyle));
  m.sideCodes = {0, 1, 2, 0, 1, 0, 0};
  RotationRules rules;
  // The codes do not simply move: the full face counts 1 at 90 and 270, and
  // the inner entry is 1 at 180.
  rules.sideCodes = std::array<SideCodes, 4>{{
      {0, 1, 2, 0, 1, 0, 0},
      {0, 1, 0, 1, 1, 0, 0},
      {0, 1, 0, 2, 0, 1, 1},
      {0, 1, 1, 0, 0, 1, 0},
  }};
  return BuildShapeTable("gB", m, rules);
}

}  // namespace

const ShapeTable& gB::table() {
  static const ShapeTable t = ShallowDiagonalWedge();
  return t;
}

}  // namespace vexel
