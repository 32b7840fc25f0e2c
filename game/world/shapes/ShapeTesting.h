#pragma once
// Test helpers for the shape tables: the solids in the words of their
// descriptions, a gtest wrapper round the table check, and a comparison of
// each rotation with rotation 0 turned by the plain rule. Included by the
// *Test.cpp files only.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/math/MathTesting.h"
#include "game/world/shapes/ShapeCheck.h"
#include "game/world/shapes/ShapeTable.h"

namespace vexel::shape_testing {

using engine::Vector2;
using engine::Vector3;
using Solid = std::function<bool(Vector3)>;

inline ::testing::AssertionResult Sound(const ShapeTable& table, const Solid& inside, bool normalsRequired = true) {
  ShapeCheckOptions options;
  options.inside = inside;
  options.normalsRequired = normalsRequired;
  std::vector<std::string> faults = CheckShapeTable(table, options);
  if (faults.empty()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  for (const std::string& fault : faults) failure << "\n  " << fault;
  return failure;
}

inline bool Same(Vector3 a, Vector3 b) {
  return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f;
}
inline bool Same(Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f; }

// Where each rotation departs from rotation 0 turned by the plain rule, as
// "<angle> <what> <slot>" with the slot of the turned rotation ("points",
// "normals", "uv", "indexes"), or "<angle> sides" for the side codes.
inline std::set<std::string> RotationRuleDepartures(const std::array<ShapeRotation, 4>& rotations,
                                                    const std::array<int, 4>& angles = kShapeAngles) {
  std::set<std::string> out;
  const ShapeRotation& r0 = rotations[0];
  for (size_t i = 1; i < 4; ++i) {
    const int angle = angles[i];
    const ShapeRotation& r = rotations[i];
    const std::string at = std::to_string(angle) + " ";
    for (int s = 0; s < ShapeSlot::kCount; ++s) {
      const size_t from = static_cast<size_t>(s);
      const int to = RotateSlot(s, angle);
      const size_t t = static_cast<size_t>(to);
      const std::string slot = " " + std::to_string(to);
      auto turnedDiffers = [&](const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
        if (a.size() != b.size()) return true;
        for (size_t k = 0; k < a.size(); ++k) {
          if (!Same(RotatePoint(a[k], angle), b[k])) return true;
        }
        return false;
      };
      if (turnedDiffers(r0.points[from], r.points[t])) out.insert(at + "points" + slot);
      if (turnedDiffers(r0.normals[from], r.normals[t])) out.insert(at + "normals" + slot);
      if (r0.indexes[from] != r.indexes[t]) out.insert(at + "indexes" + slot);
      bool uvDiffers = r0.uv[from].size() != r.uv[t].size();
      for (size_t k = 0; !uvDiffers && k < r.uv[t].size(); ++k) uvDiffers = !Same(r0.uv[from][k], r.uv[t][k]);
      if (uvDiffers) out.insert(at + "uv" + slot);
    }
    SideCodes moved{};
    for (int s = 0; s < ShapeSlot::kCount; ++s) {
      moved[static_cast<size_t>(RotateSlot(s, angle))] = r0.neighbor_has_side[static_cast<size_t>(s)];
    }
    if (moved != r.neighbor_has_side) out.insert(at + "sides");
  }
  return out;
}

inline std::set<std::string> RotationRuleDepartures(const ShapeTable& table) {
  return RotationRuleDepartures(table.rotations());
}

// The index of the vertex at `p` in a slot; -1 when there is none.
inline int VertexAt(const ShapeRotation& r, int slot, Vector3 p) {
  const auto& points = r.points[static_cast<size_t>(slot)];
  for (size_t i = 0; i < points.size(); ++i) {
    if (Same(points[i], p)) return static_cast<int>(i);
  }
  return -1;
}

// The uv of the vertex at `p` in a slot, which must hold exactly one there.
inline ::testing::AssertionResult UvAt(const ShapeRotation& r, int slot, Vector3 p, Vector2 expected) {
  const auto& points = r.points[static_cast<size_t>(slot)];
  int found = 0;
  Vector2 uv;
  for (size_t i = 0; i < points.size(); ++i) {
    if (Same(points[i], p)) {
      ++found;
      uv = r.uv[static_cast<size_t>(slot)][i];
    }
  }
  if (found != 1) {
    return ::testing::AssertionFailure() << found << " vertices at " << ::testing::PrintToString(p) << " in slot "
                                         << slot;
  }
  if (!Same(uv, expected)) {
    return ::testing::AssertionFailure() << "uv at " << ::testing::PrintToString(p) << " is "
                                         << ::testing::PrintToString(uv) << ", not "
                                         << ::testing::PrintToString(expected);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace vexel::shape_testing
