// Ramps that rise one cell over two: the lower half-height wedge and the upper
// block whose top falls from full to half height. Both turn by the plain rule.
#include "game/world/shapes/ShapeBuilder.h"
#include "game/world/shapes/ShapeTables.h"

namespace vexel {

using engine::Vector3;

namespace {

constexpr float h = 0.5f;
// These tables write u = 1/8 as 0.124.
constexpr UvStyle kStyle{0.124f, -0.063f};
// The slope's normal as the tables store it (2/sqrt 5 and 1/sqrt 5).
constexpr Vector3 kSlope{0, 0.89f, 0.45f};

// On the vertical faces the tile stands upside down: v = 0 at the bottom.
ExactUv Upright(double u, Vector3 p) { return {u / 8.0, -(p.y + h) / 8.0}; }

ShapeTable LowerShallowRamp() {
  ShapeModel m;
  m.Add(ShapeSlot::down, Face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0},
                              [](Vector3 p) { return Uv8(h - p.x, -(p.z + h)); }, kStyle));
  m.Add(ShapeSlot::back, Face({{-h, -h, -h}, {-h, 0, -h}, {h, 0, -h}, {h, -h, -h}}, {0, 0, -1},
                              [](Vector3 p) { return Upright(h - p.x, p); }, kStyle));
  m.Add(ShapeSlot::right, Face({{h, -h, -h}, {h, 0, -h}, {h, -h, h}}, {1, 0, 0},
                               [](Vector3 p) { return Upright(h - p.z, p); }, kStyle));
  m.Add(ShapeSlot::left, Face({{-h, -h, -h}, {-h, -h, h}, {-h, 0, -h}}, {-1, 0, 0},
                              [](Vector3 p) { return Upright(p.z + h, p); }, kStyle));
  m.Add(ShapeSlot::inner, Face({{-h, -h, h}, {h, -h, h}, {h, 0, -h}, {-h, 0, -h}}, kSlope,
                               [](Vector3 p) { return Uv8(h - p.x, p.z - h); }, kStyle));
  m.sideCodes = {2, 0, 1, 0, 1, 1, 0};
  return BuildShapeTable("g9", m);
}

ShapeTable UpperShallowRamp() {
  ShapeModel m;
  m.Add(ShapeSlot::down, Face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0},
                              [](Vector3 p) { return Uv8(p.x + h, -(p.z + h)); }, kStyle));
  m.Add(ShapeSlot::forward, Face({{-h, -h, h}, {h, -h, h}, {h, 0, h}, {-h, 0, h}}, {0, 0, 1},
                                 [](Vector3 p) { return Upright(h - p.x, p); }, kStyle));
  m.Add(ShapeSlot::back, Face({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1},
                              [](Vector3 p) { return Upright(h - p.x, p); }, kStyle));
  m.Add(ShapeSlot::right, Face({{h, -h, -h}, {h, h, -h}, {h, 0, h}, {h, -h, h}}, {1, 0, 0},
                               [](Vector3 p) { return Upright(h - p.z, p); }, kStyle));
  m.Add(ShapeSlot::left, Face({{-h, -h, -h}, {-h, -h, h}, {-h, 0, h}, {-h, h, -h}}, {-1, 0, 0},
                              [](Vector3 p) { return Upright(p.z + h, p); }, kStyle));
  m.Add(ShapeSlot::inner, Face({{-h, 0, h}, {h, 0, h}, {h, h, -h}, {-h, h, -h}}, kSlope,
                               [](Vector3 p) { return Uv8(h - p.x, p.z - h); }, kStyle));
  m.sideCodes = {2, 1, 2, 0, 1, 1, 1};
  return BuildShapeTable("gA", m);
}

}  // namespace

const ShapeTable& g9::table() {
  static const ShapeTable t = LowerShallowRamp();
  return t;
}

const ShapeTable& gA::table() {
  static const ShapeTable t = UpperShallowRamp();
  return t;
}

}  // namespace vexel
