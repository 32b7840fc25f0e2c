// The notched cube, quarter post, octagonal column and upright beam: their
// stored offsets and rotation departures, and what the side test makes of
// their side codes.
#include <gtest/gtest.h>

#include "game/world/shapes/ShapeRegistry.h"
#include "game/world/shapes/ShapeTables.h"
#include "game/world/shapes/ShapeTesting.h"

namespace vexel {
namespace {

using engine::Vector2;
using engine::Vector3;
using namespace shape_testing;

constexpr float h = 0.5f;
constexpr int kNotched = 56, kQuarterPost = 60, kColumn = 64;
constexpr int kStone = 3;
constexpr int kSolid = ShapeRegistry::kDrawSolid;

bool Hidden(int side, int code, int neighbourCode, int neighbourType = kStone) {
  return ShapeRegistry::Get().SideHidden(side, kStone, code, {true, neighbourType, neighbourCode, kSolid});
}

TEST(PostShapes, NotchedCubeFacesAgainstItsNeighbours) {
  // One in front of the other (same code): the rear one's notched front face
  // is hidden, the front one's full back face is not.
  EXPECT_TRUE(Hidden(ShapeSlot::forward, kNotched, kNotched));
  EXPECT_FALSE(Hidden(ShapeSlot::back, kNotched, kNotched));
  // A cube above hides the notched top; the notched cube leaves the cube's bottom.
  EXPECT_TRUE(Hidden(ShapeSlot::up, kNotched, 0));
  EXPECT_FALSE(Hidden(ShapeSlot::down, 0, kNotched));
  // The full bottom, back and right faces stay whatever lies beside them.
  for (int side : {ShapeSlot::down, ShapeSlot::back, ShapeSlot::right}) {
    for (int n = 0; n < ShapeRegistry::kCodeCount; ++n) EXPECT_FALSE(Hidden(side, kNotched, n)) << side << " " << n;
  }
  // As a neighbour above, it hides a top coded 1 (half wall) or 2 (lower slab).
  EXPECT_TRUE(Hidden(ShapeSlot::up, 12, kNotched));
  EXPECT_TRUE(Hidden(ShapeSlot::up, 2, kNotched));
}

TEST(PostShapes, QuarterPostIsNeverHiddenAndHidesNothing) {
  ShapeRegistry& registry = ShapeRegistry::Get();
  for (int j = 0; j < 4; ++j) {
    const int post = kQuarterPost + j;
    const SlotCounts& verts = *registry.geomNumVerts(post);
    for (int side = 0; side < ShapeSlot::kSides; ++side) {
      for (int n = 0; n < ShapeRegistry::kCodeCount; ++n) {
        // Its one code 1 falls on an empty slot, so no drawn face is hidden.
        if (verts[static_cast<size_t>(side)] > 0) {
          EXPECT_FALSE(Hidden(side, post, n)) << post << " " << side << " " << n;
        }
        if (n < kQuarterPost || n >= kQuarterPost + 4) {
          EXPECT_FALSE(Hidden(side, n, post)) << n << " " << side;
        }
      }
    }
  }
}

TEST(PostShapes, ColumnCapsAgainstColumnsAndCubes) {
  EXPECT_TRUE(Hidden(ShapeSlot::up, kColumn, kColumn));
  EXPECT_TRUE(Hidden(ShapeSlot::down, kColumn, kColumn));
  EXPECT_FALSE(Hidden(ShapeSlot::up, kColumn, kColumn + 1));  // another rotation draws the cap
  // Enclosed by solid cubes of another type: no caps, but every side direction
  // is open, so the inner part (the eight sides) is drawn.
  EXPECT_TRUE(Hidden(ShapeSlot::up, kColumn, 0, 9));
  EXPECT_TRUE(Hidden(ShapeSlot::down, kColumn, 0, 9));
  for (int side = ShapeSlot::forward; side < ShapeSlot::kSides; ++side) EXPECT_FALSE(Hidden(side, kColumn, 0, 9));
}

TEST(PostShapes, HalfTilesAndDiagonals) {
  const ShapeRotation& notched = gH::table().rotation(0);
  // v from z stores a half tile as -0.062, v from y as -0.063.
  EXPECT_TRUE(UvAt(notched, ShapeSlot::up, {0, h, 0}, {0.063f, -0.062f}));
  EXPECT_TRUE(UvAt(notched, ShapeSlot::forward, {0, 0, h}, {0.063f, -0.063f}));
  EXPECT_TRUE(UvAt(notched, ShapeSlot::left, {-h, 0, 0}, {0.063f, -0.062f}));
  const ShapeRotation& post = gI::table().rotation(0);
  EXPECT_TRUE(UvAt(post, ShapeSlot::up, {0, h, 0}, {0.063f, -0.062f}));
  EXPECT_TRUE(UvAt(post, ShapeSlot::right, {h, h, 0}, {0.125f, -0.062f}));
  // The column's caps come from the exact octagon.
  const ShapeRotation& column = gJ::table().rotation(0);
  EXPECT_TRUE(UvAt(column, ShapeSlot::up, {-0.35f, h, -0.35f}, {0.018f, -0.018f}));
  EXPECT_TRUE(UvAt(column, ShapeSlot::up, {0.35f, h, 0.35f}, {0.107f, -0.107f}));
  EXPECT_TRUE(UvAt(column, ShapeSlot::down, {-h, -h, 0}, {0, -0.063f}));
  EXPECT_TRUE(UvAt(column, ShapeSlot::down, {0, -h, -h}, {0.063f, 0}));
}

TEST(PostShapes, ColumnSidesShowTheTileOncePerQuarterUpright) {
  const ShapeRotation& column = gJ::table().rotation(0);
  const auto& points = column.points[ShapeSlot::inner];
  const auto& uv = column.uv[ShapeSlot::inner];
  const auto& normals = column.normals[ShapeSlot::inner];
  ASSERT_EQ(points.size(), 32u);
  // From the corner on -x toward -z: the left half of the tile, then the
  // right half; u grows along the way round, v = 0 at the top.
  for (size_t face = 0; face < 8; ++face) {
    const float low = face % 2 == 0 ? 0.0f : 0.063f, high = face % 2 == 0 ? 0.063f : 0.125f;
    for (size_t k = 0; k < 4; ++k) {
      const size_t i = face * 4 + k;
      const bool first = k < 2;  // the face's first corner, toward -x at face 0
      EXPECT_FLOAT_EQ(uv[i].x, first ? low : high) << face << " " << k;
      EXPECT_FLOAT_EQ(uv[i].y, points[i].y > 0 ? 0.0f : -0.125f) << face << " " << k;
      // Stored normals point out through the corner.
      EXPECT_TRUE(engine::math_testing::Near(normals[i], Vector3(points[i].x, 0, points[i].z).normalized()));
    }
  }
  EXPECT_TRUE(Same(points[0], {-h, -h, 0}));
  EXPECT_TRUE(Same(points[3], {-0.35f, -h, -0.35f}));
}

TEST(PostShapes, UprightBeamSideFacesMirrorOnceTurned) {
  const ShapeTable& beam = gK::table();
  const ShapeRotation& r0 = beam.rotation(0);
  EXPECT_TRUE(UvAt(r0, ShapeSlot::forward, {-0.3f, -h, h}, {0.025f, 0}));
  EXPECT_TRUE(UvAt(r0, ShapeSlot::right, {h, h, -0.3f}, {0.025f, 0}));
  // At 90 the old front face, now right, shows the middle strip mirrored.
  EXPECT_TRUE(UvAt(beam.rotation(90), ShapeSlot::right, {h, -h, 0.3f}, {0.1f, 0}));
  struct Mirror {
    int angle;
    int slot0;
    bool mirrored;
  };
  const Mirror cases[] = {
      {90, ShapeSlot::forward, true}, {90, ShapeSlot::right, true}, {90, ShapeSlot::left, true},
      {90, ShapeSlot::back, false},   {270, ShapeSlot::right, true}, {270, ShapeSlot::left, true},
      {270, ShapeSlot::forward, false}, {270, ShapeSlot::back, false}, {180, ShapeSlot::forward, false},
      {180, ShapeSlot::right, false},
  };
  for (const Mirror& m : cases) {
    const auto& uv0 = r0.uv[static_cast<size_t>(m.slot0)];
    const auto& uv = beam.rotation(m.angle).uv[static_cast<size_t>(RotateSlot(m.slot0, m.angle))];
    ASSERT_EQ(uv.size(), uv0.size());
    for (size_t i = 0; i < uv.size(); ++i) {
      EXPECT_FLOAT_EQ(uv[i].x, m.mirrored ? 0.125f - uv0[i].x : uv0[i].x) << m.angle << " " << m.slot0;
      EXPECT_FLOAT_EQ(uv[i].y, uv0[i].y) << m.angle << " " << m.slot0;
    }
  }
}

TEST(PostShapes, EveryStoredOffsetIsOneOfTheListedValues) {
  const std::vector<float> values = {0, 0.018f, 0.025f, 0.063f, 0.1f, 0.107f, 0.125f};
  auto listed = [&](float x, bool v) {
    for (float value : values) {
      if (std::fabs(x - (v ? -value : value)) < 1e-6f) return true;
    }
    return v && std::fabs(x + 0.062f) < 1e-6f;
  };
  for (const ShapeTable* t : {&gH::table(), &gI::table(), &gJ::table(), &gK::table()}) {
    for (const ShapeRotation& r : t->rotations()) {
      for (const auto& slot : r.uv) {
        for (Vector2 uv : slot) {
          EXPECT_TRUE(listed(uv.x, false)) << t->name() << " u " << uv.x;
          EXPECT_TRUE(listed(uv.y, true)) << t->name() << " v " << uv.y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vexel
