// The mesher's own shapes (codes 1 to 11): sound tables, the registry rows of
// their description, the shared uv lists, and the bottom of the ramp and the
// top of the upside-down ramp that do not turn.
#include <gtest/gtest.h>

#include "game/world/shapes/BuiltInShapes.h"
#include "game/world/shapes/ShapeRegistry.h"
#include "game/world/shapes/ShapeTesting.h"

namespace vexel {
namespace {

using engine::Vector2;
using engine::Vector3;
using namespace shape_testing;

constexpr float h = 0.5f;

// The group positions 0, 1, 2, 3 in the angle order the check walks.
ShapeTable ByAngle(const char* name, const std::array<ShapeRotation, 4>& byGroup) {
  // Group index 3 holds angle 180 and index 2 holds 270, so the last two trade places.
  return ShapeTable(name, {byGroup[0], byGroup[1], byGroup[3], byGroup[2]});
}

TEST(BuiltInShapes, EveryShapePassesTheTableCheck) {
  const BuiltInShapes& b = BuiltInShapes::Get();
  // The slabs and the pillar have one rotation only.
  ShapeCheckOptions options;
  // Most normal lists of these shapes are emptied on purpose, so the check must accept missing
  // normals.
  options.normalsRequired = false;
  // The lambda holds options by reference and replaces its solid on each call, so one options
  // object serves all three shapes.
  auto check = [&](const ShapeRotation& r, Solid inside) {
    options.inside = inside;
    return CheckShapeRotation(r, 0, options);
  };
  // Each predicate describes the solid part of the cell with its boundary included, so that points
  // on the cut face at y = 0 still count as inside.
  EXPECT_EQ(check(b.g1, [](Vector3 p) { return p.y >= 0; }), std::vector<std::string>{});
  EXPECT_EQ(check(b.g2, [](Vector3 p) { return p.y <= 0; }), std::vector<std::string>{});
  EXPECT_EQ(check(b.g3, [](Vector3 p) { return std::fabs(p.x) <= 0.25f && std::fabs(p.z) <= 0.25f; }),
            std::vector<std::string>{});
  // At rotation 0 the ramp is full height at z = -0.5 and falls to the floor at z = 0.5, so its
  // slope is the plane y = -z.
  EXPECT_TRUE(Sound(ByAngle("g4", b.g4), [](Vector3 p) { return p.y <= -p.z; }, false));
  EXPECT_TRUE(Sound(ByAngle("g5", b.g5), [](Vector3 p) { return p.y >= p.z; }, false));
}

TEST(BuiltInShapes, RegistryRowsOfCodesOneToEleven) {
  struct Row {
    int code;
    // Tris counts index entries, three per triangle: a quadrilateral has 6. The pillar's inner
    // slot joins four walls, hence 16 vertices and 24 entries.
    SlotCounts verts, tris;
    SideCodes sides;
  };
  // Rows 5 to 7 and 9 to 11 are rows 4 and 8 with the side columns moved by the turn. At 90
  // degrees back goes to left and right goes to back, so code 4's back count of 4 appears under
  // left in code 5, and its right count of 3 under back.
  const Row rows[] = {
      {1, {4, 0, 4, 4, 4, 4, 4}, {6, 0, 6, 6, 6, 6, 6}, {0, 2, 1, 1, 1, 1, 1}},
      {2, {0, 4, 4, 4, 4, 4, 4}, {0, 6, 6, 6, 6, 6, 6}, {2, 0, 1, 1, 1, 1, 1}},
      {3, {4, 4, 0, 0, 0, 0, 16}, {6, 6, 0, 0, 0, 0, 24}, {1, 1, 0, 0, 0, 0, 0}},
      {4, {0, 4, 0, 4, 3, 3, 4}, {0, 6, 0, 6, 3, 3, 6}, {2, 1, 2, 0, 1, 1, 0}},
      {5, {0, 4, 3, 3, 0, 4, 4}, {0, 6, 3, 3, 0, 6, 6}, {2, 1, 1, 1, 2, 0, 0}},
      {6, {0, 4, 3, 3, 4, 0, 4}, {0, 6, 3, 3, 6, 0, 6}, {2, 1, 1, 1, 0, 2, 0}},
      {7, {0, 4, 4, 0, 3, 3, 4}, {0, 6, 6, 0, 3, 3, 6}, {2, 1, 0, 2, 1, 1, 0}},
      {8, {4, 0, 0, 4, 3, 3, 4}, {6, 0, 0, 6, 3, 3, 6}, {1, 2, 2, 0, 0, 0, 0}},
      {9, {4, 0, 3, 3, 0, 4, 4}, {6, 0, 3, 3, 0, 6, 6}, {1, 2, 0, 0, 2, 0, 0}},
      {10, {4, 0, 3, 3, 4, 0, 4}, {6, 0, 3, 3, 6, 0, 6}, {1, 2, 0, 0, 0, 2, 0}},
      {11, {4, 0, 4, 0, 3, 3, 4}, {6, 0, 6, 0, 3, 3, 6}, {1, 2, 0, 2, 0, 0, 0}},
  };
  ShapeRegistry& registry = ShapeRegistry::Get();
  for (const Row& row : rows) {
    // The pointer is dereferenced below, so a missing row ends the test here instead of crashing
    // it.
    ASSERT_NE(registry.geomNumVerts(row.code), nullptr) << row.code;
    EXPECT_EQ(*registry.geomNumVerts(row.code), row.verts) << "code " << row.code;
    EXPECT_EQ(*registry.geomNumTris(row.code), row.tris) << "code " << row.code;
    EXPECT_EQ(*registry.neighbor_has_side(row.code), row.sides) << "code " << row.code;
  }
}

TEST(BuiltInShapes, RampBottomAndUpsideDownRampTopDoNotTurn) {
  const BuiltInShapes& b = BuiltInShapes::Get();
  // The set must match exactly: the bottom's points (slot 1) depart from the turning rule at each
  // of the three turned angles, and nothing else does.
  EXPECT_EQ(RotationRuleDepartures(b.g4, kGroupAngles),
            (std::set<std::string>{"90 points 1", "270 points 1", "180 points 1"}));
  EXPECT_EQ(RotationRuleDepartures(b.g5, kGroupAngles),
            (std::set<std::string>{"90 points 0", "270 points 0", "180 points 0"}));
  // Position 0 is the unturned reference, so the comparison starts at 1.
  for (size_t k = 1; k < 4; ++k) {
    EXPECT_EQ(b.g4[k].points[ShapeSlot::down], b.g4[0].points[ShapeSlot::down]) << k;
    EXPECT_EQ(b.g4[k].uv[ShapeSlot::down], b.g4[0].uv[ShapeSlot::down]) << k;
    EXPECT_EQ(b.g5[k].points[ShapeSlot::up], b.g5[0].points[ShapeSlot::up]) << k;
    EXPECT_EQ(b.g5[k].uv[ShapeSlot::up], b.g5[0].uv[ShapeSlot::up]) << k;
  }
}

TEST(BuiltInShapes, RampOfCodeFiveClimbsTowardTheLeft) {
  // Index 1 is code 5 - 4, the 90 degree turn. It carries the full back wall from z = -h to x =
  // -h, and the side triangles to forward and back.
  const ShapeRotation& code5 = BuiltInShapes::Get().g4[1];
  EXPECT_EQ(code5.geomNumVerts[ShapeSlot::left], 4);
  EXPECT_EQ(code5.geomNumVerts[ShapeSlot::forward], 3);
  EXPECT_EQ(code5.geomNumVerts[ShapeSlot::back], 3);
  for (Vector3 p : code5.points[ShapeSlot::left]) EXPECT_FLOAT_EQ(p.x, -h);
  // Code 6 climbs toward the right, code 7 toward the front.
  EXPECT_EQ(BuiltInShapes::Get().g4[2].geomNumVerts[ShapeSlot::right], 4);
  // Index 3 is the 180 degree turn, which takes the back wall to the front.
  EXPECT_EQ(BuiltInShapes::Get().g4[3].geomNumVerts[ShapeSlot::forward], 4);
}

TEST(BuiltInShapes, SharedUvLists) {
  const BuiltInShapes& b = BuiltInShapes::Get();
  const std::vector<Vector2> whole(b.side_uv.begin(), b.side_uv.end());
  EXPECT_EQ(whole, (std::vector<Vector2>{{0, -0.125f}, {0, 0}, {0.125f, 0}, {0.125f, -0.125f}}));
  // Every full quadrilateral of the slabs and ramps shows the whole tile in
  // side_uv's order.
  EXPECT_EQ(b.g1.uv[ShapeSlot::up], whole);
  // The inner face looks down, yet its corners are ordered so that the list is the same as for the
  // top.
  EXPECT_EQ(b.g1.uv[ShapeSlot::inner], whole);
  EXPECT_EQ(b.g2.uv[ShapeSlot::down], whole);
  EXPECT_EQ(b.g2.uv[ShapeSlot::inner], whole);
  const std::vector<Vector2> ramp(b.g4_side_uv.begin(), b.g4_side_uv.end());
  const std::vector<Vector2> upside(b.g5_side_uv.begin(), b.g5_side_uv.end());
  for (size_t k = 0; k < 4; ++k) {
    for (int s = 0; s < ShapeSlot::kCount; ++s) {
      const auto& uv4 = b.g4[k].uv[static_cast<size_t>(s)];
      const auto& uv5 = b.g5[k].uv[static_cast<size_t>(s)];
      // The vertex count tells the faces apart: 4 is a quadrilateral, 3 a side triangle, and empty
      // slots match neither branch. Running through all four positions also shows that turning a
      // ramp leaves its uv lists alone.
      if (uv4.size() == 4) {
        EXPECT_EQ(uv4, whole) << "g4 " << k << " slot " << s;
      }
      if (uv4.size() == 3) {
        EXPECT_EQ(uv4, ramp) << "g4 " << k << " slot " << s;
      }
      if (uv5.size() == 4) {
        EXPECT_EQ(uv5, whole) << "g5 " << k << " slot " << s;
      }
      if (uv5.size() == 3) {
        EXPECT_EQ(uv5, upside) << "g5 " << k << " slot " << s;
      }
    }
  }
}

TEST(BuiltInShapes, SlabSidesShowTheBottomQuarterOfTheTile) {
  const ShapeRotation& upper = BuiltInShapes::Get().g1;
  // At y = 0.5 the mapping gives (0.5 - 2) / 2 = -0.75, and an eighth of that is -0.09375, written
  // here as -0.093.
  EXPECT_TRUE(UvAt(upper, ShapeSlot::forward, {h, h, h}, {0, -0.093f}));
  EXPECT_TRUE(UvAt(upper, ShapeSlot::forward, {h, 0, h}, {0, -0.125f}));
  const ShapeRotation& lower = BuiltInShapes::Get().g2;
  // The lower slab reaches the same value at its own top edge, y = 0: (0 - 1.5) / 2 = -0.75.
  EXPECT_TRUE(UvAt(lower, ShapeSlot::back, {-h, 0, -h}, {0, -0.093f}));
  EXPECT_TRUE(UvAt(lower, ShapeSlot::back, {-h, -h, -h}, {0, -0.125f}));
}

TEST(BuiltInShapes, PillarShowsTheMiddleOfTheTile) {
  const ShapeRotation& pillar = BuiltInShapes::Get().g3;
  // The corner is a quarter cell from the edge: u = 0.25 / 8 = 0.03125 and v = -0.75 / 8 =
  // -0.09375, compared with three-decimal values.
  EXPECT_TRUE(UvAt(pillar, ShapeSlot::up, {-0.25f, h, -0.25f}, {0.032f, -0.093f}));
  EXPECT_TRUE(UvAt(pillar, ShapeSlot::up, {0.25f, h, 0.25f}, {0.093f, -0.032f}));
  // Seen from below, u runs against x, so x = 0.25 gives the u that x = -0.25 gives on top.
  EXPECT_TRUE(UvAt(pillar, ShapeSlot::down, {0.25f, -h, -0.25f}, {0.032f, -0.093f}));
}

TEST(BuiltInShapes, NormalsOnlyInTheInnerPartsOfTheUpperSlabAndThePillar) {
  const BuiltInShapes& b = BuiltInShapes::Get();
  for (int s = 0; s < ShapeSlot::kCount; ++s) {
    const size_t i = static_cast<size_t>(s);
    // One flag serves both shapes: the inner slot must have normals and the six sides must not.
    const bool expected = s == ShapeSlot::inner;
    EXPECT_EQ(!b.g1.normals[i].empty(), expected) << s;
    EXPECT_EQ(!b.g3.normals[i].empty(), expected) << s;
    EXPECT_TRUE(b.g2.normals[i].empty()) << s;
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_TRUE(b.g4[k].normals[i].empty());
      EXPECT_TRUE(b.g5[k].normals[i].empty());
    }
  }
  for (Vector3 n : b.g1.normals[ShapeSlot::inner]) EXPECT_TRUE(Same(n, {0, -1, 0}));
  const auto& pillar = b.g3.normals[ShapeSlot::inner];
  // The fixed indexes below need all 16 entries, so a wrong size stops the test first.
  ASSERT_EQ(pillar.size(), 16u);
  // Four normals per wall, in the order the walls were added: forward, back, right, left. Indexes
  // 0, 4, 8 and 12 are the first vertex of each.
  EXPECT_TRUE(Same(pillar[0], {0, 0, 1}));
  EXPECT_TRUE(Same(pillar[4], {0, 0, -1}));
  EXPECT_TRUE(Same(pillar[8], {1, 0, 0}));
  EXPECT_TRUE(Same(pillar[12], {-1, 0, 0}));
}

}  // namespace
}  // namespace vexel
