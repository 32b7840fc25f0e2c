// What the tables are written with: how offsets are stored, how
// polygons are cut, and the quarter-turn rule for positions and slots.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/world/shapes/ShapeBuilder.h"
#include "game/world/shapes/ShapeTesting.h"

namespace vexel {
namespace {

using engine::Vector3;
using namespace shape_testing;

// Checks each special case of StoreUvComponent in both styles, next to values that are simply
// rounded: 1/24 is 0.04167 and is stored as 0.042, while 1/32 must give 0.032 and not the rounded
// 0.031.
TEST(ShapeBuilder, StoredOffsets) {
  struct Case {
    double exact;
    bool isV;
    UvStyle style;
    float stored;
  };
  const UvStyle plain{};
  // Differs from the plain style in both fields, so the rows show that fullU touches only u and
  // halfV only v: -1/8 in v stays -0.125 here.
  const UvStyle narrow{0.124f, -0.062f};
  const Case cases[] = {
      {0.125, false, plain, 0.125f},     {0.125, false, narrow, 0.124f},   {-0.125, true, narrow, -0.125f},
      {0.0625, false, plain, 0.063f},    {0.0625, false, narrow, 0.063f},  {-0.0625, true, plain, -0.063f},
      {-0.0625, true, narrow, -0.062f},  {1.0 / 32, false, plain, 0.032f}, {-3.0 / 32, true, plain, -0.093f},
      {1.0 / 24, false, plain, 0.042f},  {-1.0 / 12, true, plain, -0.083f}, {0.0183, false, plain, 0.018f},
      {0.10669, false, plain, 0.107f},   {0.025, false, plain, 0.025f},    {-0.1, true, plain, -0.1f},
      {-0.0, true, plain, 0.0f},
  };
  for (const Case& c : cases) {
    float stored = StoreUvComponent(c.exact, c.isV, c.style);
    EXPECT_FLOAT_EQ(stored, c.stored) << c.exact;
    // EXPECT_FLOAT_EQ takes -0 and 0 as equal, so the sign bit needs a check of its own.
    EXPECT_FALSE(std::signbit(stored) && stored == 0.0f) << "negative zero for " << c.exact;
  }
}

// The exact index order matters here, not just the cut. The hexagon lies in the plane y = 0 and
// winds toward -y, which shows that the cut follows the polygon's own winding rather than a fixed
// axis. Two corners give no triangle and no error.
TEST(ShapeBuilder, ConvexPolygonIsAFanFromItsFirstCorner) {
  std::vector<Vector3> hexagon = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {1, 0, 2}, {0, 0, 2}, {-1, 0, 1}};
  EXPECT_EQ(Triangulate(hexagon), (std::vector<int32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}));
  EXPECT_EQ(Triangulate({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_TRUE(Triangulate({{0, 0, 0}, {1, 0, 0}}).empty());
}

// Every triangle turns the polygon's way and lies inside it: its centre is
// inside the outline (tested in the plane z = 0).
bool InsideOutline(const std::vector<Vector3>& outline, Vector3 p) {
  bool inside = false;
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    Vector3 a = outline[i], b = outline[j];
    // Counts the edges crossed by a ray toward +x; an odd number means inside. An edge passes the
    // first test only if its ends lie on different sides of p.y, so level edges are skipped and
    // the division never meets a zero height.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

TEST(ShapeBuilder, NonConvexPolygonsAreCutInsideTheirOutline) {
  const std::vector<std::vector<Vector3>> outlines = {
      // L (the wall corner's top seen from above), reflex corner in the middle of the list.
      {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
      // Three steps (a stair side), two reflex corners.
      {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {1, 3, 0}, {0, 3, 0}},
      // Reflex corner first.
      {{1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0}},
  };
  for (const auto& outline : outlines) {
    std::vector<int32_t> t = Triangulate(outline);
    // Six corners must give 12 indexes and eight must give 18. The test stops here on a mismatch,
    // because the loop below reads the indexes in threes.
    ASSERT_EQ(t.size(), 3 * (outline.size() - 2));
    for (size_t i = 0; i < t.size(); i += 3) {
      Vector3 a = outline[static_cast<size_t>(t[i])], b = outline[static_cast<size_t>(t[i + 1])],
              c = outline[static_cast<size_t>(t[i + 2])];
      // The outlines all run counter-clockwise seen from +z, so a triangle that keeps their
      // winding has a positive z here.
      EXPECT_GT(Vector3::Cross(b - a, c - a).z, 0.0f) << "triangle " << i / 3;
      EXPECT_TRUE(InsideOutline(outline, (a + b + c) / 3.0f)) << "triangle " << i / 3;
    }
  }
}

TEST(ShapeBuilder, SelfCrossingPolygonIsLoggedAndStillGivesItsCounts) {
  // Must exist before Triangulate runs, so that the message is caught.
  engine::LogCapture log;
  // A bow tie: no ear is inside the outline.
  std::vector<int32_t> t = Triangulate({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});
  EXPECT_EQ(t.size(), 6u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Triangulate"));
}

// A turn of 90 takes (x, y, z) to (z, y, -x). Positions and slots must agree on this: forward
// faces +z, which lands on +x, the right slot. If only one of them changed, faces would be filed
// under a side they no longer lie on.
TEST(ShapeBuilder, QuarterTurnsOfPositionsAndSlots) {
  const Vector3 p{1, 2, 3};
  EXPECT_TRUE(Same(RotatePoint(p, 0), {1, 2, 3}));
  EXPECT_TRUE(Same(RotatePoint(p, 90), {3, 2, -1}));
  EXPECT_TRUE(Same(RotatePoint(p, 180), {-1, 2, -3}));
  EXPECT_TRUE(Same(RotatePoint(p, 270), {-3, 2, 1}));
  // The slot table: rotation-0 slot -> slot at 90, 180, 270.
  struct Row {
    int slot, at90, at180, at270;
  };
  // Up, down and inner map to themselves, since a turn about the vertical axis leaves them in
  // place.
  const Row rows[] = {
      {ShapeSlot::forward, ShapeSlot::right, ShapeSlot::back, ShapeSlot::left},
      {ShapeSlot::back, ShapeSlot::left, ShapeSlot::forward, ShapeSlot::right},
      {ShapeSlot::right, ShapeSlot::back, ShapeSlot::left, ShapeSlot::forward},
      {ShapeSlot::left, ShapeSlot::forward, ShapeSlot::right, ShapeSlot::back},
      {ShapeSlot::up, ShapeSlot::up, ShapeSlot::up, ShapeSlot::up},
      {ShapeSlot::down, ShapeSlot::down, ShapeSlot::down, ShapeSlot::down},
      {ShapeSlot::inner, ShapeSlot::inner, ShapeSlot::inner, ShapeSlot::inner},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(RotateSlot(r.slot, 0), r.slot);
    EXPECT_EQ(RotateSlot(r.slot, 90), r.at90) << r.slot;
    EXPECT_EQ(RotateSlot(r.slot, 180), r.at180) << r.slot;
    EXPECT_EQ(RotateSlot(r.slot, 270), r.at270) << r.slot;
  }
}

// Asking for an angle that is not a quarter turn logs an error and falls back to rotation 0. The
// addresses are compared, so it must be the same stored rotation and not an equal copy.
TEST(ShapeBuilder, ATableHasNoOtherRotation) {
  engine::LogCapture log;
  ShapeModel m;
  // The offsets do not matter here, so the mapping gives zero for each corner.
  m.Add(ShapeSlot::up, Face({{0, 0.5f, 0}, {0, 0.5f, 0.5f}, {0.5f, 0.5f, 0}}, {0, 1, 0},
                            [](Vector3) { return ExactUv{}; }));
  ShapeTable t = BuildShapeTable("probe", m);
  EXPECT_EQ(&t.rotation(45), &t.rotation(0));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no rotation 45"));
  // Seven is the first number past the slots. The face is refused with a log entry and the model
  // stays as it was.
  m.Add(7, ShapeFace{});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no slot 7"));
}

}  // namespace
}  // namespace vexel
