// The shape registry: which code names which shape and rotation, rows that
// point at the tables' own arrays, safe refusal of codes with no shape, the
// normals derived on first use, and the side test the mesher culls with.
#include <gtest/gtest.h>

#include <climits>

#include "engine/base/Log.h"
#include "game/world/shapes/BuiltInShapes.h"
#include "game/world/shapes/ShapeRegistry.h"
#include "game/world/shapes/ShapeTables.h"
#include "game/world/shapes/ShapeTesting.h"

namespace vexel {
namespace {

using engine::Vector3;
using namespace shape_testing;

TEST(ShapeRegistry, CodesNameClassesInGroupsOfFourInTheOrder0_90_270_180) {
  ShapeRegistry& registry = ShapeRegistry::Get();
  struct Case {
    int code;
    std::string_view shape;
    int rotation;
    int tableClass;
  };
  const Case cases[] = {
      {0, "cube", 0, -1}, {1, "g1", 0, -1},      {3, "g3", 0, -1},      {4, "g4", 0, -1},
      {5, "g4", 90, -1},  {6, "g4", 270, -1},    {7, "g4", 180, -1},    {8, "g5", 0, -1},
      {11, "g5", 180, -1}, {12, "g6_wall", 0, 0}, {13, "g6_wall", 90, 0}, {14, "g6_wall", 270, 0},
      {15, "g6_wall", 180, 0}, {32, "gB", 0, 5},   {55, "gG", 180, 10},  {57, "gH", 90, 11},
      {58, "gH", 270, 11}, {59, "gH", 180, 11},  {74, "gL", 270, 15},  {91, "gP", 180, 19},
  };
  for (const Case& c : cases) {
    auto info = registry.Resolve(c.code);
    ASSERT_TRUE(info) << c.code;
    EXPECT_EQ(info->shape, c.shape) << c.code;
    EXPECT_EQ(info->rotation, c.rotation) << c.code;
    EXPECT_EQ(info->tableClass, c.tableClass) << c.code;
  }
  for (int k = 0; k < ShapeRegistry::kTableClassCount; ++k) {
    EXPECT_EQ(ShapeRegistry::CodeOf(k, 0), 12 + 4 * k);
    EXPECT_EQ(ShapeRegistry::CodeOf(k, 90), 13 + 4 * k);
    EXPECT_EQ(ShapeRegistry::CodeOf(k, 270), 14 + 4 * k);
    EXPECT_EQ(ShapeRegistry::CodeOf(k, 180), 15 + 4 * k);
  }
  EXPECT_EQ(ShapeRegistry::CodeOf(20, 0), -1);
  EXPECT_EQ(ShapeRegistry::CodeOf(-1, 0), -1);
  EXPECT_EQ(ShapeRegistry::CodeOf(0, 45), -1);
}

TEST(ShapeRegistry, RowsPointAtTheClassArraysOfTheirRotation) {
  ShapeRegistry& registry = ShapeRegistry::Get();
  for (int k = 0; k < ShapeRegistry::kTableClassCount; ++k) {
    const ShapeTable* table = ShapeRegistry::Table(k);
    ASSERT_NE(table, nullptr) << k;
    EXPECT_EQ(table->name(), ShapeRegistry::ClassName(k));
    for (int angle : kShapeAngles) {
      const int code = ShapeRegistry::CodeOf(k, angle);
      const ShapeRotation& r = table->rotation(angle);
      EXPECT_EQ(registry.geomNumVerts(code), &r.geomNumVerts) << code;
      EXPECT_EQ(registry.geomNumTris(code), &r.geomNumTris) << code;
      EXPECT_EQ(registry.neighbor_has_side(code), &r.neighbor_has_side) << code;
      GeomInfo* info = registry.geomInfo(code - 4);
      ASSERT_NE(info, nullptr) << code;
      for (size_t s = 0; s < ShapeSlot::kCount; ++s) {
        EXPECT_EQ(info->points[s].data(), r.points[s].data()) << code;
        EXPECT_EQ(info->points[s].size(), r.points[s].size()) << code;
        EXPECT_EQ(info->indexes[s].data(), r.indexes[s].data()) << code;
        EXPECT_EQ(info->uv[s].data(), r.uv[s].data()) << code;
      }
    }
  }
}

TEST(ShapeRegistry, EveryByteCodeResolvesToAShapeOrIsRefused) {
  ShapeRegistry& registry = ShapeRegistry::Get();
  for (int code = 0; code <= 255; ++code) {
    auto info = registry.Resolve(code);
    if (code >= ShapeRegistry::kCodeCount) {
      EXPECT_FALSE(info) << code;
      EXPECT_EQ(registry.geomNumVerts(code), nullptr) << code;
      EXPECT_EQ(registry.geomInfo(code - 4), nullptr) << code;
      continue;
    }
    ASSERT_TRUE(info) << code;
    ASSERT_NE(registry.geomNumVerts(code), nullptr) << code;
    ASSERT_NE(registry.geomNumTris(code), nullptr) << code;
    ASSERT_NE(registry.neighbor_has_side(code), nullptr) << code;
    if (info->tableClass >= 0) {
      EXPECT_EQ(ShapeRegistry::ClassName(info->tableClass), info->shape) << code;
      EXPECT_EQ(ShapeRegistry::CodeOf(info->tableClass, info->rotation), code);
    }
    if (code < ShapeRegistry::kFirstGeomInfoCode) continue;
    // The mesher sizes its buffers from the counts and fills them from the
    // arrays: the two must agree slot by slot.
    const GeomInfo* geometry = registry.geomInfo(code - 4);
    ASSERT_NE(geometry, nullptr) << code;
    for (size_t s = 0; s < ShapeSlot::kCount; ++s) {
      EXPECT_EQ(static_cast<size_t>((*registry.geomNumVerts(code))[s]), geometry->points[s].size()) << code;
      EXPECT_EQ(static_cast<size_t>((*registry.geomNumVerts(code))[s]), geometry->uv[s].size()) << code;
      EXPECT_EQ(static_cast<size_t>((*registry.geomNumTris(code))[s]), geometry->indexes[s].size()) << code;
    }
  }
  // The last entry belongs to code 91, the left bend at 180.
  EXPECT_EQ(registry.geomInfo(87)->points[ShapeSlot::back].data(),
            ShapeRegistry::Table(19)->rotation(180).points[ShapeSlot::back].data());
}

TEST(ShapeRegistry, FullCubeRowAndTheBuiltInEntries) {
  ShapeRegistry& registry = ShapeRegistry::Get();
  EXPECT_EQ(*registry.geomNumVerts(0), (SlotCounts{4, 4, 4, 4, 4, 4, 0}));
  EXPECT_EQ(*registry.geomNumTris(0), (SlotCounts{6, 6, 6, 6, 6, 6, 0}));
  EXPECT_EQ(*registry.neighbor_has_side(0), (SideCodes{2, 2, 2, 2, 2, 2, 2}));
  // Entry 0 is code 4, the ramp; the slabs and the pillar have none.
  const BuiltInShapes& b = BuiltInShapes::Get();
  EXPECT_EQ(registry.geomInfo(0)->points[ShapeSlot::inner].data(), b.g4[0].points[ShapeSlot::inner].data());
  EXPECT_EQ(registry.geomInfo(7)->points[ShapeSlot::up].data(), b.g5[3].points[ShapeSlot::up].data());
  EXPECT_EQ(registry.geomNumVerts(1), &b.g1.geomNumVerts);
}

TEST(ShapeRegistry, CodesWithoutAShapeAreRefused) {
  ShapeRegistry& registry = ShapeRegistry::Get();
  for (int code : {92, 200, 255, 256, -1, INT_MIN, INT_MAX}) {
    EXPECT_FALSE(ShapeRegistry::IsShapeCode(code));
    EXPECT_FALSE(registry.Resolve(code)) << code;
    EXPECT_EQ(registry.geomNumVerts(code), nullptr) << code;
    EXPECT_EQ(registry.geomNumTris(code), nullptr) << code;
    EXPECT_EQ(registry.neighbor_has_side(code), nullptr) << code;
  }
  for (int index : {INT_MIN, -4, -1, 88, 1000, INT_MAX}) EXPECT_EQ(registry.geomInfo(index), nullptr) << index;
}

TEST(ShapeRegistry, ABadCodeIsLoggedOnceHoweverOftenItIsMet) {
  ShapeRegistry registry;
  engine::LogCapture log;
  for (int round = 0; round < 2; ++round) {
    for (int code : {93, 201, 254, 256, -7}) {
      registry.Resolve(code);
      registry.geomNumVerts(code);
      registry.neighbor_has_side(code);
      registry.geomInfo(code - 4);
    }
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Shape code 201"));
  // One line for each byte value, one for all values outside a byte.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 4u);
}

TEST(ShapeRegistry, NormalsAreDerivedOnFirstUseAndKept) {
  GeomInfo* ramp = ShapeRegistry::Get().geomInfo(0);
  ASSERT_NE(ramp, nullptr);
  ramp->CalcNormals();
  ASSERT_TRUE(ramp->hasNormals());
  const float r = std::sqrt(0.5f);
  for (Vector3 n : ramp->normals[ShapeSlot::inner]) EXPECT_TRUE(engine::math_testing::Near(n, {0, r, r}));
  for (int s = 0; s < ShapeSlot::kSides; ++s) {
    for (Vector3 n : ramp->normals[static_cast<size_t>(s)]) EXPECT_TRUE(Same(n, SideDirection(s))) << s;
  }
  const Vector3* kept = ramp->normals[ShapeSlot::inner].data();
  ramp->CalcNormals();
  EXPECT_EQ(ramp->normals[ShapeSlot::inner].data(), kept);
}

TEST(ShapeRegistry, NormalOfADegenerateTriangleIsZeroAndALaterTriangleWins) {
  std::array<std::vector<int32_t>, ShapeSlot::kCount> indexes;
  std::array<std::vector<Vector3>, ShapeSlot::kCount> points;
  std::array<std::vector<engine::Vector2>, ShapeSlot::kCount> uv;
  points[ShapeSlot::inner] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {2, 0, 0}, {0, 1, 0}};
  // Upward triangle, then a degenerate one (0, 1, 3 on one line), then one facing +z.
  indexes[ShapeSlot::inner] = {0, 2, 1, 0, 1, 3, 3, 4, 1};
  uv[ShapeSlot::inner].resize(5);
  GeomInfo info(indexes, points, uv);
  EXPECT_FALSE(info.hasNormals());
  info.CalcNormals();
  const auto& n = info.normals[ShapeSlot::inner];
  ASSERT_EQ(n.size(), 5u);
  EXPECT_TRUE(Same(n[0], {0, 0, 0}));
  EXPECT_TRUE(Same(n[2], {0, 1, 0}));
  EXPECT_TRUE(Same(n[1], {0, 0, 1}));
  EXPECT_TRUE(Same(n[3], {0, 0, 1}));
  EXPECT_TRUE(Same(n[4], {0, 0, 1}));
}

// Codes used below.
constexpr int kCube = 0, kPillar = 3, kRamp = 4, kHalfWall = 12, kCorner = 16, kDiagonal = 20, kLowShallow = 24,
              kHighShallow = 28;
constexpr int kStone = 5, kGlass = 7;
constexpr int kSolid = ShapeRegistry::kDrawSolid, kTransparent = 1, kNone = ShapeRegistry::kDrawNone;

struct SideCase {
  const char* name;
  int side, type, code;
  SideNeighbour neighbour;
  bool hidden;
};

void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class SideTestCase : public ::testing::TestWithParam<SideCase> {};

TEST_P(SideTestCase, HidesOnlyWhereTheRuleSays) {
  const SideCase& c = GetParam();
  EXPECT_EQ(ShapeRegistry::Get().SideHidden(c.side, c.type, c.code, c.neighbour), c.hidden);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SideTestCase,
    ::testing::Values(
        SideCase{"EdgeOfTheWorld", ShapeSlot::up, kStone, kPillar, {false, 0, 0, kNone}, true},
        SideCase{"AirIsNeverHidden", ShapeSlot::up, 0, kHalfWall, {true, 0, kHalfWall, kSolid}, false},
        // Half walls side by side along the wall hide the touching end faces (code 1, same code).
        SideCase{"HalfWallsSideBySide", ShapeSlot::right, kStone, kHalfWall, {true, kStone, kHalfWall, kSolid}, true},
        // At 270 the wall's code right is 0: another code, nothing to cover with.
        SideCase{"HalfWallsOfOtherRotation", ShapeSlot::right, kStone, kHalfWall,
                 {true, kStone, kHalfWall + 2, kSolid}, false},
        // A cube left of a wall corner: the corner's left face stays (its code 0).
        SideCase{"CornerBesideCube", ShapeSlot::left, kStone, kCorner, {true, kStone, kCube, kSolid}, false},
        // A cube above a diagonal half block: its triangular top stays (code up 0).
        SideCase{"DiagonalUnderCube", ShapeSlot::up, kStone, kDiagonal, {true, kStone, kCube, kSolid}, false},
        // Upper shallow ramp with the lower one in front: neither face is hidden.
        SideCase{"ShallowPairUpperFront", ShapeSlot::forward, kStone, kHighShallow,
                 {true, kStone, kLowShallow, kSolid}, false},
        SideCase{"ShallowPairLowerBack", ShapeSlot::back, kStone, kLowShallow, {true, kStone, kHighShallow, kSolid},
                 false},
        // Stacked like ramps hide the upper one's bottom (code down 1, same code).
        SideCase{"UpperShallowRampsStacked", ShapeSlot::down, kStone, kHighShallow,
                 {true, kStone, kHighShallow, kSolid}, true},
        SideCase{"RampsStacked", ShapeSlot::down, kStone, kRamp, {true, kStone, kRamp, kSolid}, true},
        SideCase{"LowerShallowRampsAcrossTheSlope", ShapeSlot::right, kStone, kLowShallow,
                 {true, kStone, kLowShallow, kSolid}, true},
        // A pillar among cubes keeps its sides open, so its inner part is drawn.
        SideCase{"PillarBesideCube", ShapeSlot::forward, kStone, kPillar, {true, kStone, kCube, kSolid}, false},
        // A solid cube of another type hides code 1 and code 2 sides.
        SideCase{"SolidCubeHidesCodeOne", ShapeSlot::right, kStone, kHalfWall, {true, kGlass, kCube, kSolid}, true},
        SideCase{"SolidCubeHidesCodeTwo", ShapeSlot::forward, kStone, kHalfWall, {true, kGlass, kCube, kSolid},
                 true},
        // Another type that is not solid hides nothing, even a full cube.
        SideCase{"OtherTypeNotSolid", ShapeSlot::forward, kStone, kHalfWall, {true, kGlass, kCube, kTransparent},
                 false},
        // Same type and code: code 2 is hidden unless the type draws as none.
        SideCase{"SameCodeTwoDrawn", ShapeSlot::forward, kStone, kHalfWall, {true, kStone, kHalfWall, kTransparent},
                 true},
        SideCase{"SameCodeTwoNone", ShapeSlot::forward, kStone, kHalfWall, {true, kStone, kHalfWall, kNone}, false},
        SideCase{"SameCodeZero", ShapeSlot::back, kStone, kHalfWall, {true, kStone, kHalfWall, kSolid}, false},
        // A neighbour whose code names no shape covers nothing.
        SideCase{"NeighbourWithoutShape", ShapeSlot::right, kStone, kHalfWall, {true, kStone, 200, kSolid}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeRegistry, SideTestRefusesABadSide) {
  engine::LogCapture log;
  EXPECT_FALSE(ShapeRegistry::Get().SideHidden(6, kStone, kCube, {true, kStone, kCube, kSolid}));
  EXPECT_FALSE(ShapeRegistry::Get().SideHidden(-1, kStone, kCube, {false, 0, 0, kSolid}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

}  // namespace
}  // namespace vexel
