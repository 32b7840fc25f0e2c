/*
 * Turns a shape written as rotation-0 polygons into a table holding its four quarter turns. Face
 * pairs each corner with a normal and a stored texture offset, and ShapeModel::Add cuts the
 * polygon into triangles and files it under a slot. BuildShapeTable then runs BuildRotation once
 * per angle, which turns the corners and normals, joins the faces of a slot into flat arrays and
 * places the side codes. Offsets are rounded once, when a face is made, and later carried over as
 * stored unless a rule rewrites them. No state is kept between calls, but faces must be added
 * before the table is built, since it copies the model.
 */
#include "game/world/shapes/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace vexel {

using engine::Vector2;
using engine::Vector3;

namespace {

bool Near(double a, double b) { return std::fabs(a - b) < 1e-6; }

// (b - a) x (c - a) along the polygon's own normal: positive for a corner that
// turns the polygon's way.
double Turn(Vector3 a, Vector3 b, Vector3 c, Vector3 normal) {
  // The normal need not have unit length: Triangulate passes one twice the polygon's area long, so
  // results, and the tolerances they are compared with, scale with the polygon. Only the sign has
  // meaning.
  return Vector3::Dot(Vector3::Cross(b - a, c - a), normal);
}

bool InsideOrOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c, Vector3 normal) {
  // Slightly below zero, so that a corner lying on an edge counts as inside despite rounding and
  // blocks the ear.
  constexpr double kEdge = -1e-7;
  return Turn(a, b, p, normal) >= kEdge && Turn(b, c, p, normal) >= kEdge && Turn(c, a, p, normal) >= kEdge;
}

}  // namespace

float StoreUvComponent(double exact, bool isV, const UvStyle& style) {
  // The sign is set aside here and put back at the end, so every special case is matched on size
  // alone.
  double magnitude = std::fabs(exact);
  double stored;
  if (Near(magnitude, 0.125)) {
    stored = isV ? 0.125 : style.fullU;
  } else if (Near(magnitude, 0.0625)) {
    // halfV is kept negative, as the tables write it, so it is negated to give a size.
    stored = isV ? -style.halfV : 0.063;
  } else if (Near(magnitude, 1.0 / 32)) {
    // Plain rounding would give 0.031 here (31.25 thousandths) and 0.094 for 3/32 (93.75), so both
    // need their own case.
    stored = 0.032;
  } else if (Near(magnitude, 3.0 / 32)) {
    stored = 0.093;
  } else {
    stored = std::round(magnitude * 1000.0) / 1000.0;
  }
  if (stored == 0.0) return 0.0f;  // no -0 in the tables
  return static_cast<float>(exact < 0 ? -stored : stored);
}

Vector2 StoreUv(ExactUv uv, const UvStyle& style) {
  return {StoreUvComponent(uv.u, false, style), StoreUvComponent(uv.v, true, style)};
}

ShapeFace Face(std::vector<Vector3> corners, Vector3 normal, const UvMap& map, const UvStyle& style) {
  ShapeFace face;
  for (Vector3 corner : corners) face.uv.push_back(StoreUv(map(corner), style));
  // The size is read before the corners are moved away; after the move the vector can no longer be
  // relied on for it.
  face.normals.assign(corners.size(), normal);
  face.corners = std::move(corners);
  return face;
}

ShapeFace Face(std::vector<Vector3> corners, Vector3 normal, std::vector<Vector2> uv) {
  ShapeFace face;
  face.normals.assign(corners.size(), normal);
  face.corners = std::move(corners);
  face.uv = std::move(uv);
  return face;
}

UvMap PlanarMapping(Vector3 s, Vector3 t) {
  // The axes are captured by value, so the mapping may outlive the call. With s = +x and t = +z it
  // equals PlanMapping: the corner x = z = 1/2 gives (0.125, -0.125).
  return [s, t](Vector3 p) { return Uv8(Vector3::Dot(p, s) + 0.5, -(Vector3::Dot(p, t) + 0.5)); };
}

std::vector<Vector3> Facing(Vector3 normal, std::vector<Vector3> corners) {
  Vector3 area;
  for (size_t i = 1; i + 1 < corners.size(); ++i) {
    area += Vector3::Cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
  }
  // The summed cross products point along the outline's winding, even for a non-convex one.
  // Reversing makes the last listed corner the first, and a zero sum leaves the order as listed.
  if (Vector3::Dot(area, normal) < 0) std::reverse(corners.begin(), corners.end());
  return corners;
}

std::vector<int32_t> Triangulate(const std::vector<Vector3>& corners) {
  std::vector<int32_t> triangles;
  const size_t n = corners.size();
  if (n < 3) return triangles;
  Vector3 normal;
  for (size_t i = 1; i + 1 < n; ++i) {
    normal += Vector3::Cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
  }
  std::vector<int32_t> left(n);
  for (size_t i = 0; i < n; ++i) left[i] = static_cast<int32_t>(i);

  // Ear clipping, trying the ear at the second remaining corner first so that
  // a convex polygon comes out as a fan from corner 0.
  while (left.size() > 3) {
    const size_t m = left.size();
    bool clipped = false;
    // k runs up to m and wraps, so corner 0 is tried last and stays in the list as the fan's
    // centre for as long as another ear exists.
    for (size_t k = 1; k <= m && !clipped; ++k) {
      int32_t prev = left[(k - 1) % m], cur = left[k % m], next = left[(k + 1) % m];
      Vector3 a = corners[prev], b = corners[cur], c = corners[next];
      // Skips reflex corners and corners on a straight line, which would give an inverted or empty
      // triangle.
      if (Turn(a, b, c, normal) <= 1e-9) continue;
      bool empty = true;
      for (int32_t other : left) {
        if (other == prev || other == cur || other == next) continue;
        Vector3 p = corners[other];
        // A corner at the same position as one of the ear's own would otherwise count as lying on
        // it and block it.
        if (p == a || p == b || p == c) continue;
        if (InsideOrOnTriangle(p, a, b, c, normal)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      triangles.insert(triangles.end(), {prev, cur, next});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(k % m));
      clipped = true;
    }
    if (!clipped) {
      // Not a simple polygon; a fan keeps the counts and the table check reports it.
      engine::Log::Error("Triangulate: polygon of " + std::to_string(n) + " corners has no ear");
      // Each ear clipped so far removed one corner, so fanning the rest still gives n - 2
      // triangles in total.
      for (size_t i = 1; i + 1 < left.size(); ++i) triangles.insert(triangles.end(), {left[0], left[i], left[i + 1]});
      return triangles;
    }
  }
  triangles.insert(triangles.end(), {left[0], left[1], left[2]});
  return triangles;
}

void ShapeModel::Add(int slot, ShapeFace face) {
  if (slot < 0 || slot >= ShapeSlot::kCount) {
    engine::Log::Error("ShapeModel: no slot " + std::to_string(slot));
    return;
  }
  if (face.triangles.empty()) face.triangles = Triangulate(face.corners);
  slots[static_cast<size_t>(slot)].push_back(std::move(face));
}

ShapeRotation BuildRotation(const ShapeModel& rot0, int angle, const RotationRules& rules) {
  ShapeRotation out;
  for (int slot0 = 0; slot0 < ShapeSlot::kCount; ++slot0) {
    const bool unturned =
        std::find(rules.unturnedSlots.begin(), rules.unturnedSlots.end(), slot0) != rules.unturnedSlots.end();
    const int turn = unturned ? 0 : angle;
    const size_t slot = static_cast<size_t>(RotateSlot(slot0, turn));
    const auto& faces = rot0.slots[static_cast<size_t>(slot0)];
    for (size_t f = 0; f < faces.size(); ++f) {
      const ShapeFace& face = faces[f];
      // Triangle indexes count from the face's own first corner, while the slot's arrays hold
      // several faces. With two three-cornered faces in one slot, the second starts at base 3 and
      // its 0, 1, 2 become 3, 4, 5.
      const auto base = static_cast<int32_t>(out.points[slot].size());
      for (Vector3 corner : face.corners) out.points[slot].push_back(RotatePoint(corner, turn));
      for (Vector3 normal : face.normals) out.normals[slot].push_back(RotatePoint(normal, turn));
      std::vector<Vector2> uv = face.uv;
      // The rule gets a copy of the offsets, so each rotation starts from the rotation-0 ones and
      // changes do not add up from angle to angle.
      if (angle != 0 && !unturned && rules.turnedUv) rules.turnedUv(angle, slot0, f, face, uv);
      out.uv[slot].insert(out.uv[slot].end(), uv.begin(), uv.end());
      for (int32_t index : face.triangles) out.indexes[slot].push_back(base + index);
    }
  }
  for (size_t s = 0; s < ShapeSlot::kCount; ++s) {
    out.geomNumVerts[s] = static_cast<int32_t>(out.points[s].size());
    out.geomNumTris[s] = static_cast<int32_t>(out.indexes[s].size());
  }
  // A listed set replaces the model's own codes entirely, at rotation 0 too. Otherwise each code
  // moves with its side, using the full angle even for slots whose faces stay unturned.
  if (rules.sideCodes && AngleIndex(angle) >= 0) {
    out.neighbor_has_side = (*rules.sideCodes)[static_cast<size_t>(AngleIndex(angle))];
  } else {
    for (int s = 0; s < ShapeSlot::kCount; ++s) {
      out.neighbor_has_side[static_cast<size_t>(RotateSlot(s, angle))] = rot0.sideCodes[static_cast<size_t>(s)];
    }
  }
  return out;
}

ShapeTable BuildShapeTable(std::string name, const ShapeModel& rot0, const RotationRules& rules) {
  std::array<ShapeRotation, 4> rotations;
  for (size_t i = 0; i < 4; ++i) rotations[i] = BuildRotation(rot0, kShapeAngles[i], rules);
  return ShapeTable(std::move(name), std::move(rotations));
}

}  // namespace vexel
