// Full-height shapes: the notched cube, the quarter post, the octagonal column
// and the upright (chamfered) beam.
#include <algorithm>
#include <cmath>

#include "game/world/shapes/ShapeBuilder.h"
#include "game/world/shapes/ShapeTables.h"

namespace vexel {

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float h = 0.5f;
constexpr Vector3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
constexpr Vector3 kUp{0, 1, 0}, kDown{0, -1, 0}, kForward{0, 0, 1}, kBack{0, 0, -1}, kRight{1, 0, 0},
    kLeft{-1, 0, 0};

// Faces across y map on (x, z), across z on (x, y), across x on (y, z).
UvMap MapFor(Vector3 normal) {
  if (std::fabs(normal.y) > 0.5f) return PlanarMapping(X, Z);
  if (std::fabs(normal.z) > 0.5f) return PlanarMapping(X, Y);
  return PlanarMapping(Y, Z);
}

// A face given by its outline, wound toward its normal and mapped by its orientation.
ShapeFace Outline(Vector3 normal, std::vector<Vector3> corners, UvStyle style) {
  return Face(Facing(normal, std::move(corners)), normal, MapFor(normal), style);
}

// The notched cube writes half a tile in v as -0.062 where v comes from z and
// as -0.063 where it comes from y.
ShapeFace NotchFace(Vector3 normal, std::vector<Vector3> corners) {
  const bool vFromY = std::fabs(normal.z) > 0.5f;
  return Outline(normal, std::move(corners), UvStyle{0.125f, vFromY ? -0.063f : -0.062f});
}

ShapeTable NotchedCube() {
  ShapeModel m;
  m.Add(ShapeSlot::up,
        NotchFace(kUp, {{-h, h, -h}, {h, h, -h}, {h, h, h}, {0, h, h}, {0, h, 0}, {-h, h, 0}}));
  m.Add(ShapeSlot::down, NotchFace(kDown, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}));
  m.Add(ShapeSlot::forward,
        NotchFace(kForward, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {0, h, h}, {0, 0, h}, {-h, 0, h}}));
  m.Add(ShapeSlot::back, NotchFace(kBack, {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}}));
  m.Add(ShapeSlot::right, NotchFace(kRight, {{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}));
  m.Add(ShapeSlot::left,
        NotchFace(kLeft, {{-h, -h, -h}, {-h, h, -h}, {-h, h, 0}, {-h, 0, 0}, {-h, 0, h}, {-h, -h, h}}));
  // The notch: its floor, its wall at x = 0, its wall at z = 0.
  m.Add(ShapeSlot::inner, NotchFace(kUp, {{-h, 0, 0}, {0, 0, 0}, {0, 0, h}, {-h, 0, h}}));
  m.Add(ShapeSlot::inner, NotchFace(kLeft, {{0, 0, 0}, {0, h, 0}, {0, h, h}, {0, 0, h}}));
  m.Add(ShapeSlot::inner, NotchFace(kForward, {{-h, 0, 0}, {0, 0, 0}, {0, h, 0}, {-h, h, 0}}));
  m.sideCodes = {2, 0, 1, 0, 0, 1, 0};
  return BuildShapeTable("gH", m);
}

ShapeTable QuarterPost() {
  constexpr UvStyle style{0.125f, -0.062f};
  ShapeModel m;
  m.Add(ShapeSlot::up, Outline(kUp, {{0, h, -h}, {h, h, -h}, {h, h, 0}, {0, h, 0}}, style));
  m.Add(ShapeSlot::down, Outline(kDown, {{0, -h, -h}, {h, -h, -h}, {h, -h, 0}, {0, -h, 0}}, style));
  m.Add(ShapeSlot::back, Outline(kBack, {{0, -h, -h}, {h, -h, -h}, {h, h, -h}, {0, h, -h}}, style));
  m.Add(ShapeSlot::right, Outline(kRight, {{h, -h, -h}, {h, h, -h}, {h, h, 0}, {h, -h, 0}}, style));
  m.Add(ShapeSlot::inner, Outline(kForward, {{0, -h, 0}, {h, -h, 0}, {h, h, 0}, {0, h, 0}}, style));
  m.Add(ShapeSlot::inner, Outline(kLeft, {{0, -h, -h}, {0, h, -h}, {0, h, 0}, {0, -h, 0}}, style));
  m.sideCodes = {0, 0, 1, 0, 0, 0, 0};
  RotationRules rules;
  // Listed as they are: at 90 and 270 the codes do not move with the faces.
  rules.sideCodes = std::array<SideCodes, 4>{{
      {0, 0, 1, 0, 0, 0, 0},
      {0, 0, 1, 0, 0, 0, 0},
      {0, 0, 0, 1, 0, 0, 0},
      {0, 0, 0, 1, 0, 0, 0},
  }};
  return BuildShapeTable("gI", m, rules);
}

// The octagon's corners as (x, z), from the one on -x toward -z and round
// through +x and +z; 0.35 is 0.5 cos 45 as stored.
constexpr float kDiagonal = 0.35f;
constexpr std::array<Vector2, 8> kOctagon = {{{-h, 0},
                                              {-kDiagonal, -kDiagonal},
                                              {0, -h},
                                              {kDiagonal, -kDiagonal},
                                              {h, 0},
                                              {kDiagonal, kDiagonal},
                                              {0, h},
                                              {-kDiagonal, kDiagonal}}};

// The caps' texture comes from the exact octagon, not the stored corners.
ExactUv CapMapping(Vector3 p) {
  auto exact = [](float v) {
    return std::fabs(std::fabs(v) - kDiagonal) < 1e-6f ? std::copysign(std::sqrt(2.0) / 4.0, v) : double{v};
  };
  return Uv8(exact(p.x) + 0.5, -(exact(p.z) + 0.5));
}

ShapeTable OctagonalColumn() {
  ShapeModel m;
  std::vector<Vector3> top, bottom;
  for (Vector2 c : kOctagon) {
    top.push_back({c.x, h, c.y});
    bottom.push_back({c.x, -h, c.y});
  }
  m.Add(ShapeSlot::up, Face(Facing(kUp, top), kUp, CapMapping));
  m.Add(ShapeSlot::down, Face(Facing(kDown, bottom), kDown, CapMapping));
  // Each side takes half the tile's width, upright, u growing in the direction
  // of travel: left half and right half by turns, so each quarter of the
  // column shows the tile once. Normals point out through the corners.
  for (size_t i = 0; i < kOctagon.size(); ++i) {
    const Vector2 a = kOctagon[i], b = kOctagon[(i + 1) % kOctagon.size()];
    const float u0 = i % 2 == 0 ? 0.0f : 0.063f, u1 = i % 2 == 0 ? 0.063f : 0.125f;
    ShapeFace side = Face({{a.x, -h, a.y}, {a.x, h, a.y}, {b.x, h, b.y}, {b.x, -h, b.y}}, {},
                          {{u0, -0.125f}, {u0, 0}, {u1, 0}, {u1, -0.125f}});
    const Vector3 na = Vector3(a.x, 0, a.y).normalized(), nb = Vector3(b.x, 0, b.y).normalized();
    side.normals = {na, na, nb, nb};
    m.Add(ShapeSlot::inner, std::move(side));
  }
  m.sideCodes = {1, 1, 0, 0, 0, 0, 0};
  return BuildShapeTable("gJ", m);
}

constexpr float kChamfer = 0.3f;  // where the upright beam's chamfers begin
constexpr float r2 = 0.71f;

// A full-height rectangle between two plan points, u from `ua` at a to `ub`
// at b; `topUp` puts the tile's top edge at the top of the cell.
ShapeFace Upright(Vector3 normal, Vector2 a, Vector2 b, double ua, double ub, bool topUp) {
  auto v = [topUp](float y) { return topUp ? (y - 0.5) / 8.0 : -(y + 0.5) / 8.0; };
  std::vector<Vector3> corners = {{a.x, -h, a.y}, {a.x, h, a.y}, {b.x, h, b.y}, {b.x, -h, b.y}};
  std::vector<Vector2> uv;
  for (size_t i = 0; i < 4; ++i) uv.push_back(StoreUv({i < 2 ? ua : ub, v(corners[i].y)}));
  // Wound toward the normal; reversing keeps each corner with its uv.
  if (Facing(normal, corners).front() != corners.front()) {
    std::reverse(corners.begin(), corners.end());
    std::reverse(uv.begin(), uv.end());
  }
  return Face(std::move(corners), normal, std::move(uv));
}

ShapeTable UprightBeam() {
  constexpr float k = kChamfer;
  ShapeModel m;
  const std::vector<Vector2> section = {{k, -h}, {h, -k}, {h, k}, {k, h}, {-k, h}, {-h, k}, {-h, -k}, {-k, -h}};
  std::vector<Vector3> top, bottom;
  for (Vector2 p : section) {
    top.push_back({p.x, h, p.y});
    bottom.push_back({p.x, -h, p.y});
  }
  m.Add(ShapeSlot::up, Face(Facing(kUp, top), kUp, PlanarMapping(X, Z)));
  m.Add(ShapeSlot::down, Face(Facing(kDown, bottom), kDown, PlanarMapping(X, Z)));
  auto u = [](float s) { return (s + 0.5) / 8.0; };
  m.Add(ShapeSlot::forward, Upright(kForward, {-k, h}, {k, h}, u(-k), u(k), false));
  m.Add(ShapeSlot::back, Upright(kBack, {-k, -h}, {k, -h}, u(-k), u(k), false));
  m.Add(ShapeSlot::right, Upright(kRight, {h, -k}, {h, k}, u(-k), u(k), true));
  m.Add(ShapeSlot::left, Upright(kLeft, {-h, -k}, {-h, k}, u(-k), u(k), false));
  m.Add(ShapeSlot::inner, Upright({r2, 0, -r2}, {k, -h}, {h, -k}, 0.025, 0, false));   // back-right
  m.Add(ShapeSlot::inner, Upright({r2, 0, r2}, {k, h}, {h, k}, 0.025, 0, true));       // front-right
  m.Add(ShapeSlot::inner, Upright({-r2, 0, -r2}, {-k, -h}, {-h, -k}, 0.1, 0.125, false));  // back-left
  m.Add(ShapeSlot::inner, Upright({-r2, 0, r2}, {-k, h}, {-h, k}, 0.125, 0.1, false));     // front-left
  m.sideCodes = {1, 1, 0, 0, 0, 0, 1};
  RotationRules rules;
  // Some turned side faces show the tile mirrored: at 90 those that were
  // forward, right and left, at 270 those that were right and left.
  rules.turnedUv = [](int angle, int slot0, size_t, const ShapeFace&, std::vector<Vector2>& uv) {
    const bool sideFace = slot0 == ShapeSlot::right || slot0 == ShapeSlot::left;
    const bool mirrored = (angle == 90 && (sideFace || slot0 == ShapeSlot::forward)) || (angle == 270 && sideFace);
    if (!mirrored) return;
    for (Vector2& t : uv) t.x = StoreUvComponent(0.125 - t.x, false);
  };
  return BuildShapeTable("gK", m, rules);
}

}  // namespace

const ShapeTable& gH::table() {
  static const ShapeTable t = NotchedCube();
  return t;
}

const ShapeTable& gI::table() {
  static const ShapeTable t = QuarterPost();
  return t;
}

const ShapeTable& gJ::table() {
  static const ShapeTable t = OctagonalColumn();
  return t;
}

const ShapeTable& gK::table() {
  static const ShapeTable t = UprightBeam();
  return t;
}

}  // namespace vexel
