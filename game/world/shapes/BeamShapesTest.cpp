// The chamfered beam family: how its shapes relate to one another, their
// stored offsets at every rotation, and the faces the side test hides where
// beams meet beams and cubes.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/world/shapes/ShapeRegistry.h"
#include "game/world/shapes/ShapeTables.h"
#include "game/world/shapes/ShapeTesting.h"

namespace vexel {
namespace {

using engine::Vector2;
using engine::Vector3;
using namespace shape_testing;

constexpr float a = 0.5f, b = 0.3f;
constexpr int kLevel = 72, kRight = 76, kUpward = 80, kDownward = 84, kLeft = 88;
constexpr int kStone = 3, kOther = 8;
constexpr int kSolid = ShapeRegistry::kDrawSolid;

bool Hidden(int side, int code, int neighbourCode, int neighbourType = kStone) {
  return ShapeRegistry::Get().SideHidden(side, kStone, code, {true, neighbourType, neighbourCode, kSolid});
}

std::vector<std::array<float, 3>> Sorted(const std::vector<Vector3>& points) {
  std::vector<std::array<float, 3>> out;
  for (Vector3 p : points) out.push_back({p.x, p.y, p.z});
  std::sort(out.begin(), out.end());
  return out;
}

// The corner lists of the polygons of slot 6, split by the polygon sizes.
std::vector<std::vector<Vector3>> InnerPolygons(const ShapeRotation& r, const std::vector<size_t>& sizes) {
  std::vector<std::vector<Vector3>> out;
  const auto& points = r.points[ShapeSlot::inner];
  size_t at = 0;
  for (size_t n : sizes) {
    out.emplace_back(points.begin() + static_cast<std::ptrdiff_t>(at),
                     points.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  }
  EXPECT_EQ(at, points.size());
  return out;
}

TEST(BeamShapes, LevelBeamTurnedHalfWayCoversTheSamePointsInAnotherOrder) {
  const ShapeTable& beam = gL::table();
  for (auto [first, second] : {std::pair{0, 180}, std::pair{90, 270}}) {
    bool orderDiffers = false;
    for (size_t s = 0; s < ShapeSlot::kCount; ++s) {
      const auto& p1 = beam.rotation(first).points[s];
      const auto& p2 = beam.rotation(second).points[s];
      EXPECT_EQ(Sorted(p1), Sorted(p2)) << first << " slot " << s;
      orderDiffers = orderDiffers || p1 != p2;
    }
    EXPECT_TRUE(orderDiffers) << first;
  }
  // Code 74 is rotation 270: a beam along x, its octagons on the right and left.
  const SlotCounts& code74 = *ShapeRegistry::Get().geomNumVerts(74);
  EXPECT_EQ(code74, (SlotCounts{4, 4, 4, 4, 8, 8, 16}));
}

TEST(BeamShapes, LeftBendIsTheRightBendAQuarterTurnFurther) {
  const std::vector<size_t> sizes = {4, 3, 3, 4, 4};  // wall, two corner facets, two strips
  for (int r : kShapeAngles) {
    const ShapeRotation& left = gP::table().rotation(r);
    const ShapeRotation& right = gM::table().rotation((r + 90) % 360);
    for (size_t s = 0; s < ShapeSlot::kSides; ++s) EXPECT_EQ(left.points[s], right.points[s]) << r << " slot " << s;
    auto l = InnerPolygons(left, sizes), m = InnerPolygons(right, sizes);
    for (size_t k = 0; k < sizes.size(); ++k) {
      const size_t shift = sizes[k] == 4 ? 1 : 0;  // the quads start one corner later
      for (size_t i = 0; i < sizes[k]; ++i) {
        EXPECT_TRUE(Same(l[k][i], m[k][(i + shift) % sizes[k]])) << r << " polygon " << k << " corner " << i;
      }
    }
    EXPECT_NE(left.uv, right.uv) << r;
  }
}

TEST(BeamShapes, DownwardBendIsTheUpwardBendUpsideDown) {
  const ShapeRotation& up = gN::table().rotation(0);
  const ShapeRotation& down = gO::table().rotation(0);
  auto flipped = [](std::vector<Vector3> corners) {
    for (Vector3& p : corners) p.y = -p.y;
    return Sorted(corners);
  };
  EXPECT_EQ(Sorted(down.points[ShapeSlot::down]), flipped(up.points[ShapeSlot::up]));
  for (size_t s : {ShapeSlot::back, ShapeSlot::right, ShapeSlot::left}) {
    EXPECT_EQ(Sorted(down.points[s]), flipped(up.points[s])) << s;
  }
  const std::vector<size_t> sizes = {4, 3, 3, 4, 4};
  std::vector<std::vector<std::array<float, 3>>> fromUp, fromDown;
  for (const auto& p : InnerPolygons(up, sizes)) fromUp.push_back(flipped(p));
  for (const auto& p : InnerPolygons(down, sizes)) fromDown.push_back(Sorted(p));
  std::sort(fromUp.begin(), fromUp.end());
  std::sort(fromDown.begin(), fromDown.end());
  EXPECT_EQ(fromUp, fromDown);
  EXPECT_TRUE(down.points[ShapeSlot::up].empty());
  // The bottom octagon in frame (z, -x): its first corner is (p, q) = (a, b).
  ASSERT_EQ(down.points[ShapeSlot::down].size(), 8u);
  EXPECT_TRUE(Same(down.points[ShapeSlot::down][0], {-b, -a, a}));
}

TEST(BeamShapes, RightBendAtOneEightyHasItsOctagonsForwardAndLeft) {
  const SlotCounts& code79 = *ShapeRegistry::Get().geomNumVerts(79);
  EXPECT_EQ(code79[ShapeSlot::forward], 8);
  EXPECT_EQ(code79[ShapeSlot::left], 8);
  EXPECT_EQ(code79[ShapeSlot::back], 0);
  EXPECT_EQ(code79[ShapeSlot::right], 0);
}

TEST(BeamShapes, StoredOffsetsOfTheRightBend) {
  const ShapeTable& bend = gM::table();
  // The right octagon's first corner, and the same corner at 90 in the back
  // slot with the (y, z) mapping.
  EXPECT_TRUE(Same(bend.rotation(0).points[ShapeSlot::right][0], {a, -b, a}));
  EXPECT_TRUE(Same(bend.rotation(0).uv[ShapeSlot::right][0], {0, -0.1f}));
  EXPECT_TRUE(Same(bend.rotation(90).points[ShapeSlot::back][0], {a, -b, -a}));
  EXPECT_TRUE(Same(bend.rotation(90).uv[ShapeSlot::back][0], {0.025f, -0.125f}));
  // The top bevel strip (the fourth polygon of slot 6) at every rotation.
  const std::vector<Vector2> strip = {{0, 0}, {0, -0.025f}, {0.125f, -0.025f}, {0.125f, 0}};
  for (const ShapeRotation& r : bend.rotations()) {
    const auto& uv = r.uv[ShapeSlot::inner];
    ASSERT_EQ(uv.size(), 18u);
    EXPECT_EQ(std::vector<Vector2>(uv.begin() + 10, uv.begin() + 14), strip);
  }
}

TEST(BeamShapes, LevelBeamStripsOnceTurned) {
  // The right strip at 90 lies in the back slot with the (y, z) mapping.
  const ShapeRotation& r90 = gL::table().rotation(90);
  EXPECT_EQ(r90.points[ShapeSlot::back],
            (std::vector<Vector3>{{-a, b, -a}, {a, b, -a}, {a, -b, -a}, {-a, -b, -a}}));
  EXPECT_EQ(r90.uv[ShapeSlot::back],
            (std::vector<Vector2>{{0.1f, 0}, {0.1f, -0.125f}, {0.025f, -0.125f}, {0.025f, 0}}));
  EXPECT_EQ(gL::table().rotation(0).uv[ShapeSlot::right],
            (std::vector<Vector2>{{0.125f, -0.1f}, {0, -0.1f}, {0, -0.025f}, {0.125f, -0.025f}}));
  // The bevel strips show the same band at every rotation.
  const std::vector<Vector2> band = {{0.125f, -0.125f}, {0, -0.125f}, {0, -0.09f}, {0.125f, -0.09f}};
  for (const ShapeRotation& r : gL::table().rotations()) {
    const auto& uv = r.uv[ShapeSlot::inner];
    ASSERT_EQ(uv.size(), 16u);
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(std::vector<Vector2>(uv.begin() + 4 * k, uv.begin() + 4 * k + 4), band) << k;
    }
  }
}

TEST(BeamShapes, EmptySlotsHaveEmptyArrays) {
  for (const ShapeTable* t : {&gM::table(), &gN::table(), &gO::table(), &gP::table()}) {
    const ShapeRotation& r = t->rotation(0);
    EXPECT_TRUE(r.points[ShapeSlot::forward].empty()) << t->name();
    EXPECT_TRUE(r.normals[ShapeSlot::forward].empty()) << t->name();
    EXPECT_TRUE(r.uv[ShapeSlot::forward].empty()) << t->name();
    EXPECT_TRUE(r.indexes[ShapeSlot::forward].empty()) << t->name();
    EXPECT_EQ(r.geomNumVerts[ShapeSlot::forward], 0);
    EXPECT_EQ(r.geomNumTris[ShapeSlot::forward], 0);
  }
}

TEST(BeamShapes, StoredNormalsHaveTwoDecimals) {
  const ShapeRotation& bend = gM::table().rotation(0);
  EXPECT_TRUE(Same(bend.normals[ShapeSlot::inner][0], {-0.71f, 0, 0.71f}));     // the wall
  EXPECT_TRUE(Same(bend.normals[ShapeSlot::inner][4], {0.58f, 0.58f, -0.58f}));  // corner facet
  EXPECT_TRUE(Same(bend.normals[ShapeSlot::inner][10], {-0.58f, 0.58f, 0.58f})); // top strip
  EXPECT_TRUE(Same(gL::table().rotation(0).normals[ShapeSlot::inner][0], {-0.71f, 0.71f, 0}));
}

TEST(BeamShapes, LevelBeamsHideTheFacesBetweenThem) {
  for (int side = 0; side < ShapeSlot::kSides; ++side) {
    EXPECT_TRUE(Hidden(side, kLevel, kLevel)) << side;           // in a row, side by side, stacked
    EXPECT_TRUE(Hidden(side, kLevel, 0, kOther)) << side;        // a solid cube hides every face it touches
  }
  // Rotations 0 and 180 in a row: other codes, so both octagons are drawn.
  EXPECT_FALSE(Hidden(ShapeSlot::forward, kLevel, kLevel + 3));
  EXPECT_FALSE(Hidden(ShapeSlot::back, kLevel + 3, kLevel));
}

TEST(BeamShapes, CubesHideTheBendsQuadsButNotTheirOctagons) {
  struct Case {
    int code;
    int side;
    bool hidden;
  };
  const Case cases[] = {
      {kRight, ShapeSlot::up, true},       {kRight, ShapeSlot::down, true},    {kLeft, ShapeSlot::up, true},
      {kLeft, ShapeSlot::down, true},      {kUpward, ShapeSlot::right, true},  {kUpward, ShapeSlot::left, true},
      {kDownward, ShapeSlot::right, true}, {kDownward, ShapeSlot::left, true}, {kDownward, ShapeSlot::down, true},
      {kRight, ShapeSlot::back, false},    {kRight, ShapeSlot::right, false},  {kLeft, ShapeSlot::left, false},
      {kUpward, ShapeSlot::up, false},     {kUpward, ShapeSlot::back, false},  {kDownward, ShapeSlot::back, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Hidden(c.side, c.code, 0, kOther), c.hidden) << c.code << " " << c.side;
  // Even where a beam continues them, a bend's octagons stay.
  EXPECT_FALSE(Hidden(ShapeSlot::back, kRight, kLevel));
}

TEST(BeamShapes, LikeBendsHideTheQuadsBetweenThem) {
  EXPECT_TRUE(Hidden(ShapeSlot::up, kRight, kRight));
  EXPECT_TRUE(Hidden(ShapeSlot::down, kRight, kRight));
  // Upward bends at 90 (code 81), one in front of the other.
  EXPECT_TRUE(Hidden(ShapeSlot::forward, kUpward + 1, kUpward + 1));
  EXPECT_TRUE(Hidden(ShapeSlot::back, kUpward + 1, kUpward + 1));
}

}  // namespace
}  // namespace vexel
