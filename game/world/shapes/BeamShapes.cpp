// The chamfered beam: a straight length along z and four quarter bends that
// take a beam entering through the back face out through the right, top,
// bottom or left face. Every face a beam passes through carries the same
// octagon, so they join into continuous beams.
#include <cmath>

#include "game/world/shapes/ShapeBuilder.h"
#include "game/world/shapes/ShapeTables.h"

namespace vexel {

using engine::Vector2;
using engine::Vector3;

namespace {

// Shapes are built around the cell's centre, so the cell's faces lie at plus and minus a, and a
// flat face ends at b where its bevel begins.
constexpr float a = 0.5f;
constexpr float b = 0.3f;  // every bevel cuts 0.2 off both faces it joins
constexpr Vector3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

// The stored normals: the outward direction with two decimals (1, 0.71, 0.58).
Vector3 StoredNormal(const std::vector<Vector3>& corners) {
  // Summing the cross products of a fan from corner 0 gives a vector along the normal whose sign
  // follows the winding, so listing a polygon's corners the other way round turns its normal
  // inward. The right bend's wall sums to a multiple of (-1, 0, 1) and is stored as (-0.71, 0,
  // 0.71), which is no longer exactly unit length.
  Vector3 area;
  for (size_t i = 1; i + 1 < corners.size(); ++i) {
    area += Vector3::Cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
  }
  Vector3 n = area.normalized();
  auto two = [](float v) { return std::round(v * 100.0f) / 100.0f; };
  return {two(n.x), two(n.y), two(n.z)};
}

ShapeFace Polygon(std::vector<Vector3> corners, const UvMap& map) {
  // Taken in its own statement because the next line moves the corners away, and the evaluation
  // order of call arguments is not fixed.
  Vector3 normal = StoredNormal(corners);
  return Face(std::move(corners), normal, map);
}

// A whole cell face with its corners cut at 45 degrees, in the frame (p, q) of
// two signed axes in the face (p x q points out).
ShapeFace Octagon(Vector3 p, Vector3 q, const UvMap& map) {
  // The corners do not follow the outline: they go over the top from +p to -p, then take the lower
  // four in pairs. The fan in StoredNormal therefore has some negative terms, but its sum stays
  // positive (0.52) along p x q, so the normal still points out.
  static constexpr std::array<Vector2, 8> kFrame = {
      {{a, b}, {b, a}, {-b, a}, {-a, b}, {a, -b}, {-a, -b}, {b, -a}, {-b, -a}}};
  // Swapping or negating one axis moves the octagon to the opposite face: (X, Y) lies at z = +a
  // and (X, -Y) at z = -a.
  const Vector3 out = Vector3::Cross(p, q) * a;
  std::vector<Vector3> corners;
  for (Vector2 f : kFrame) corners.push_back(p * f.x + q * f.y + out);
  ShapeFace face = Polygon(std::move(corners), map);
  // A plain fan from corner 0 would not tile this corner order. These are two triangles each for
  // the top trapezoid, the middle band and the bottom trapezoid, all wound like p x q.
  face.triangles = {0, 1, 2, 0, 2, 3, 4, 0, 3, 4, 3, 5, 6, 4, 5, 6, 5, 7};
  return face;
}

// This mapping and the three after it are built on first use and then shared by reference.
const UvMap& XZ() {
  static const UvMap map = PlanarMapping(X, Z);
  return map;
}
const UvMap& XY() {
  static const UvMap map = PlanarMapping(X, Y);
  return map;
}
const UvMap& YZ() {
  static const UvMap map = PlanarMapping(Y, Z);
  return map;
}
const UvMap& XNegY() {
  static const UvMap map = PlanarMapping(X, -Y);
  return map;
}

// The bends' faces toward the right or left take the (y, z) mapping of their
// rotation-0 corners once turned.
void TurnedSideMapping(const ShapeFace& rot0, std::vector<Vector2>& uv) {
  // Needs one uv per rotation-0 corner, in the same order. The right bend's octagon corner (0.5,
  // -0.3, 0.5) has uv (0, -0.1) unturned and (0.025, -0.125) once turned.
  for (size_t i = 0; i < uv.size(); ++i) uv[i] = StoreUv(YZ()(rot0.corners[i]));
}

ShapeTable LevelBeam() {
  ShapeModel m;
  m.Add(ShapeSlot::up, Polygon({{b, a, a}, {b, a, -a}, {-b, a, -a}, {-b, a, a}}, XZ()));
  m.Add(ShapeSlot::down, Polygon({{b, -a, -a}, {b, -a, a}, {-b, -a, a}, {-b, -a, -a}}, XZ()));
  m.Add(ShapeSlot::forward, Octagon(X, Y, XY()));
  m.Add(ShapeSlot::back, Octagon(X, -Y, XY()));
  m.Add(ShapeSlot::right, Polygon({{a, b, -a}, {a, b, a}, {a, -b, a}, {a, -b, -a}}, PlanarMapping(-Z, Y)));
  m.Add(ShapeSlot::left, Polygon({{-a, -b, -a}, {-a, -b, a}, {-a, b, a}, {-a, b, -a}}, PlanarMapping(-Z, -Y)));
  // The bevel strips show a band across the tile, lengthwise along the strip.
  const std::vector<Vector2> band = {{0.125f, -0.125f}, {0, -0.125f}, {0, -0.09f}, {0.125f, -0.09f}};
  // Each strip starts with an edge along z, so the band's u runs the length of the beam. The band
  // is 0.035 high because a bevel is 0.2 * sqrt(2) = 0.283 wide and a whole cell spans 0.125.
  for (std::vector<Vector3> strip : {std::vector<Vector3>{{-a, b, -a}, {-a, b, a}, {-b, a, a}, {-b, a, -a}},
                                     std::vector<Vector3>{{-b, -a, -a}, {-b, -a, a}, {-a, -b, a}, {-a, -b, -a}},
                                     std::vector<Vector3>{{a, b, a}, {a, b, -a}, {b, a, -a}, {b, a, a}},
                                     std::vector<Vector3>{{a, -b, -a}, {a, -b, a}, {b, -a, a}, {b, -a, -a}}}) {
    Vector3 normal = StoredNormal(strip);
    m.Add(ShapeSlot::inner, Face(std::move(strip), normal, band));
  }
  m.sideCodes = {1, 1, 1, 1, 1, 1, 1};
  RotationRules rules;
  // Chosen by the slot a face has at rotation 0, not the one it turns into: at 90 the right face
  // lies in the back slot and still needs this mapping.
  rules.turnedUv = [](int, int slot0, size_t, const ShapeFace& rot0, std::vector<Vector2>& uv) {
    if (slot0 == ShapeSlot::right || slot0 == ShapeSlot::left) TurnedSideMapping(rot0, uv);
  };
  return BuildShapeTable("gL", m, rules);
}

ShapeTable RightBend() {
  ShapeModel m;
  m.Add(ShapeSlot::up, Polygon({{a, a, b}, {a, a, -b}, {b, a, -a}, {-b, a, -a}}, XZ()));
  m.Add(ShapeSlot::down, Polygon({{a, -a, b}, {-b, -a, -a}, {b, -a, -a}, {a, -a, -b}}, XZ()));
  m.Add(ShapeSlot::back, Octagon(-X, Y, XY()));
  m.Add(ShapeSlot::right, Octagon(Z, -Y, PlanarMapping(-Z, -Y)));
  // The tests split the inner slot by position, so every bend keeps the order wall, two corner
  // facets, two strips (4, 3, 3, 4 and 4 corners).
  m.Add(ShapeSlot::inner, Polygon({{a, -b, a}, {a, b, a}, {-a, b, -a}, {-a, -b, -a}}, XNegY()));  // wall
  m.Add(ShapeSlot::inner, Polygon({{a, b, -a}, {b, a, -a}, {a, a, -b}}, XNegY()));
  m.Add(ShapeSlot::inner, Polygon({{a, -a, -b}, {b, -a, -a}, {a, -b, -a}}, XNegY()));
  ShapeFace topStrip = Polygon({{-b, a, -a}, {-a, b, -a}, {a, b, a}, {a, a, b}}, XNegY());
  // With u = 0 here the strip's first two corners share one u, and its uv becomes an upright
  // rectangle from 0 to 0.125.
  topStrip.uv[0].x = 0;  // as stored: the mapping gives 0.025
  m.Add(ShapeSlot::inner, std::move(topStrip));
  m.Add(ShapeSlot::inner, Polygon({{a, -a, b}, {a, -b, a}, {-a, -b, -a}, {-b, -a, -a}}, XNegY()));
  // The quads above and below have 1 and are hidden by a solid cube; the octagons have 0 and stay
  // drawn even where a beam continues them.
  m.sideCodes = {1, 1, 0, 0, 0, 0, 0};
  RotationRules rules;
  rules.turnedUv = [](int, int slot0, size_t, const ShapeFace& rot0, std::vector<Vector2>& uv) {
    if (slot0 == ShapeSlot::right) TurnedSideMapping(rot0, uv);
  };
  return BuildShapeTable("gM", m, rules);
}

// No turned mapping is needed here, since the side quads use the (y, z) mapping from the start.
ShapeTable UpwardBend() {
  ShapeModel m;
  m.Add(ShapeSlot::up, Octagon(Z, X, XZ()));
  m.Add(ShapeSlot::back, Octagon(-Y, -X, XY()));
  m.Add(ShapeSlot::right, Polygon({{a, -b, -a}, {a, b, -a}, {a, a, -b}, {a, a, b}}, YZ()));
  m.Add(ShapeSlot::left, Polygon({{-a, -b, -a}, {-a, a, b}, {-a, a, -b}, {-a, b, -a}}, YZ()));
  m.Add(ShapeSlot::inner, Polygon({{-b, -a, -a}, {b, -a, -a}, {b, a, a}, {-b, a, a}}, XNegY()));  // wall
  m.Add(ShapeSlot::inner, Polygon({{b, a, -a}, {a, a, -b}, {a, b, -a}}, XNegY()));
  m.Add(ShapeSlot::inner, Polygon({{-a, b, -a}, {-a, a, -b}, {-b, a, -a}}, XNegY()));
  m.Add(ShapeSlot::inner, Polygon({{a, a, b}, {b, a, a}, {b, -a, -a}, {a, -b, -a}}, XNegY()));
  m.Add(ShapeSlot::inner, Polygon({{-a, -b, -a}, {-b, -a, -a}, {-b, a, a}, {-a, a, b}}, XNegY()));
  m.sideCodes = {0, 0, 0, 0, 1, 1, 0};
  return BuildShapeTable("gN", m);
}

// The upward bend mirrored in y. Mirroring reverses the winding, so the corners are listed in the
// opposite sense to keep the normals outward.
ShapeTable DownwardBend() {
  ShapeModel m;
  m.Add(ShapeSlot::down, Octagon(Z, -X, XZ()));
  m.Add(ShapeSlot::back, Octagon(Y, X, XY()));
  m.Add(ShapeSlot::right, Polygon({{a, b, -a}, {a, -a, b}, {a, -a, -b}, {a, -b, -a}}, YZ()));
  m.Add(ShapeSlot::left, Polygon({{-a, b, -a}, {-a, -b, -a}, {-a, -a, -b}, {-a, -a, b}}, YZ()));
  m.Add(ShapeSlot::inner, Polygon({{b, a, -a}, {-b, a, -a}, {-b, -a, a}, {b, -a, a}}, XNegY()));  // wall
  m.Add(ShapeSlot::inner, Polygon({{-b, -a, -a}, {-a, -a, -b}, {-a, -b, -a}}, XNegY()));
  m.Add(ShapeSlot::inner, Polygon({{a, -b, -a}, {a, -a, -b}, {b, -a, -a}}, XNegY()));
  m.Add(ShapeSlot::inner, Polygon({{-a, -a, b}, {-b, -a, a}, {-b, a, -a}, {-a, b, -a}}, XNegY()));
  m.Add(ShapeSlot::inner, Polygon({{a, b, -a}, {b, a, -a}, {b, -a, a}, {a, -a, b}}, XNegY()));
  // The bottom octagon has 1, unlike the upward bend's top octagon with 0, so a solid cube below
  // does hide it.
  m.sideCodes = {0, 1, 0, 0, 1, 1, 0};
  return BuildShapeTable("gO", m);
}

// Has the same geometry as the right bend turned a further 90 degrees, with each inner quad
// starting one corner later, but different uvs. A change to the corners of one bend has to be made
// in the other too.
ShapeTable LeftBend() {
  ShapeModel m;
  m.Add(ShapeSlot::up, Polygon({{b, a, -a}, {-b, a, -a}, {-a, a, -b}, {-a, a, b}}, XZ()));
  m.Add(ShapeSlot::down, Polygon({{b, -a, -a}, {-a, -a, b}, {-a, -a, -b}, {-b, -a, -a}}, XZ()));
  m.Add(ShapeSlot::back, Octagon(X, -Y, XY()));
  m.Add(ShapeSlot::left, Octagon(Z, Y, YZ()));
  m.Add(ShapeSlot::inner, Polygon({{a, b, -a}, {-a, b, a}, {-a, -b, a}, {a, -b, -a}}, XNegY()));  // wall
  m.Add(ShapeSlot::inner, Polygon({{-a, b, -a}, {-a, a, -b}, {-b, a, -a}}, XNegY()));
  m.Add(ShapeSlot::inner, Polygon({{-b, -a, -a}, {-a, -a, -b}, {-a, -b, -a}}, XNegY()));
  m.Add(ShapeSlot::inner, Polygon({{-a, b, a}, {a, b, -a}, {b, a, -a}, {-a, a, b}}, XNegY()));
  m.Add(ShapeSlot::inner, Polygon({{a, -b, -a}, {-a, -b, a}, {-a, -a, b}, {b, -a, -a}}, XNegY()));
  m.sideCodes = {1, 1, 0, 0, 0, 0, 0};
  return BuildShapeTable("gP", m);
}

}  // namespace

// Each table is built once, on the first call, and the reference stays valid until the program's
// statics are destroyed.
const ShapeTable& gL::table() {
  static const ShapeTable t = LevelBeam();
  return t;
}

const ShapeTable& gM::table() {
  static const ShapeTable t = RightBend();
  return t;
}

const ShapeTable& gN::table() {
  static const ShapeTable t = UpwardBend();
  return t;
}

const ShapeTable& gO::table() {
  static const ShapeTable t = DownwardBend();
  return t;
}

const ShapeTable& gP::table() {
  static const ShapeTable t = LeftBend();
  return t;
}

}  // namespace vexel
