/*
 * Builds navigation meshes from small block-shaped floors and checks what path and position
 * queries make of them. The query tests share one order: a testing::World comes first, then
 * geometry is built and added, then NavMesh's static calls are asked for paths or hits, whose
 * numbers follow from the block grid. Added data stays until it is removed, so tests that try
 * several settings clear it between rounds. The last test calls the builder directly and judges it
 * by its return value and the captured log.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/nav/NavTesting.h"

namespace engine {
namespace {

using testing::BuildAndAdd;
using testing::CrossesWall;
using testing::FloorWithWall;

// Sums the distances between neighbouring corners; a path of no corners or one has length 0, since
// the loop starts at the second.
float Length(const NavMeshPath& path) {
  float sum = 0;
  for (size_t i = 1; i < path.corners().size(); ++i) sum += Vector3::Distance(path.corners()[i - 1], path.corners()[i]);
  return sum;
}

TEST(NavMesh, PathGoesRoundTheWall) {
  testing::World world;
  auto data = BuildAndAdd(FloorWithWall());
  ASSERT_TRUE(data);
  EXPECT_GT(data->tileCount(), 1);
  EXPECT_GT(data->polygonCount(), 0);

  NavMeshPath path;
  Vector3 from(2.5f, 1, 2.5f), to(8.5f, 1, 2.5f);
  ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
  const auto& c = path.corners();
  ASSERT_GE(c.size(), 3u);  // start, at least one turn round the wall's end, target
  EXPECT_NEAR(Vector3::Distance(c.front(), from), 0.0f, 0.2f);
  EXPECT_NEAR(Vector3::Distance(c.back(), to), 0.0f, 0.2f);
  float furthest = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    EXPECT_NEAR(c[i].y, 1.0f, 0.15f);  // on the floor's top
    furthest = std::max(furthest, c[i].z);
    // The agent's radius keeps the path off the wall.
    if (i > 0) {
      EXPECT_FALSE(CrossesWall(c[i - 1], c[i], 0.2f)) << "segment " << i;
    }
  }
  // Both ends lie at z = 2.5, so only a path that goes round the wall's end gets this far in z.
  EXPECT_GT(furthest, 8.2f);
  // Crossing 6 in x while going from z = 2.5 out to 8.2 and back takes at least 2 * sqrt(3 * 3 +
  // 5.7 * 5.7), about 12.9; straight through the wall would be 6.
  EXPECT_GT(Length(path), 12.0f);

  // Along the open side the path is straight.
  ASSERT_TRUE(NavMesh::CalculatePath(Vector3(2.5f, 1, 10.5f), Vector3(8.5f, 1, 10.5f), NavMesh::AllAreas, path));
  // The path still held the detour's corners, so a count of two also shows that a new query
  // replaces them.
  EXPECT_EQ(path.corners().size(), 2u);
  EXPECT_NEAR(Length(path), 6.0f, 0.05f);

  // Room for one corner of the two: the copy stops at the smaller count and hands back the start.
  std::array<Vector3, 1> first;
  EXPECT_EQ(path.GetCornersNonAlloc(first), 1);
  EXPECT_NEAR(first[0].x, 2.5f, 0.05f);
}

// Terraces rising one block at x = 6 and two more at x = 10: the block
// world's agent walks up the first and not the second.
TEST(NavMesh, TheBlockWorldAgentStepsUpOneBlockNotTwo) {
  testing::World world;
  testing::BlockMesh terraces = testing::Blocks(14, 6, [](int x, int) { return x < 6 ? 1 : x < 10 ? 2 : 4; });
  NavMeshPath path;
  struct Case {
    // Settings to build with, and whether that agent is expected to climb the single block.
    NavMeshBuildSettings settings;
    bool upOne;
  } cases[] = {{NavMeshBuildSettings::BlockWorld(), true}, {testing::SmallAgent(), false}};
  for (const Case& c : cases) {
    // Without this the mesh of the previous agent would still be there to answer the queries.
    NavMesh::RemoveAllNavMeshData();
    ASSERT_TRUE(BuildAndAdd(terraces, c.settings));
    // The result is not asserted, as a partial path also returns true; the status tells whether
    // the step was climbed.
    NavMesh::CalculatePath({2.5f, 1, 3}, {8.5f, 2, 3}, NavMesh::AllAreas, path);
    EXPECT_EQ(path.status() == NavMeshPathStatus::PathComplete, c.upOne) << c.settings.agentClimb;
    if (c.upOne) {
      // 6 across with the rise of 1 spread along it is about 6.08, inside the tolerance; a detour
      // would not be.
      EXPECT_NEAR(Length(path), 6, 0.2f) << "straight up the step";
    }
    NavMesh::CalculatePath({8.5f, 2, 3}, {12.5f, 4, 3}, NavMesh::AllAreas, path);
    EXPECT_NE(path.status(), NavMeshPathStatus::PathComplete) << "two blocks are a wall";
  }
}

// A wall two blocks high across the floor at x = 6 with a gap of one block at
// z = 5: however the ground is cut into regions, the gap stays open.
TEST(NavMesh, TheBlockWorldAgentPassesAGapOfOneBlock) {
  testing::World world;
  // The wall fills x from 6 to 7 and stands at 3 over a floor at 1; the gap covers z from 5 to 6,
  // its middle at 5.5.
  const testing::BlockMesh wall = testing::Blocks(12, 12, [](int x, int z) { return x == 6 && z != 5 ? 3 : 1; });
  for (NavMeshPartition partition : {NavMeshPartition::Monotone, NavMeshPartition::Watershed}) {
    SCOPED_TRACE(static_cast<int>(partition));
    NavMeshBuildSettings settings = NavMeshBuildSettings::BlockWorld();
    settings.partition = partition;
    NavMesh::RemoveAllNavMeshData();
    ASSERT_TRUE(BuildAndAdd(wall, settings));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({2.5f, 1, 5.5f}, {10.5f, 1, 5.5f}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(Length(path), 8, 0.2f) << "straight through the gap";
    // Now both ends face solid wall, so the path has to turn aside to reach the gap.
    ASSERT_TRUE(NavMesh::CalculatePath({2.5f, 1, 1.5f}, {10.5f, 1, 1.5f}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    for (const Vector3& c : path.corners()) {
      // Corners within half a block of the wall must have z between 5.05 and 5.95, inside the gap;
      // a path with no corner there passes this loop.
      if (c.x > 5.5f && c.x < 7.5f) {
        EXPECT_NEAR(c.z, 5.5f, 0.45f) << "through the gap, not the wall";
      }
    }
  }
}

TEST(NavMesh, SamplePositionSnapsToTheFloor) {
  testing::World world;
  ASSERT_TRUE(BuildAndAdd(FloorWithWall()));
  NavMeshHit hit;
  // The point is 1.5 above the floor's top at y = 1, within the radius of 2, so the hit lies
  // straight below it.
  ASSERT_TRUE(NavMesh::SamplePosition(Vector3(3.3f, 2.5f, 4.2f), hit, 2.0f, NavMesh::AllAreas));
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.x, 3.3f, 0.05f);
  EXPECT_NEAR(hit.position.y, 1.0f, 0.1f);
  EXPECT_NEAR(hit.position.z, 4.2f, 0.05f);
  EXPECT_NEAR(hit.distance, 1.5f, 0.1f);
  // The mask is the found area as a bit, not its number: area 0 gives 1.
  EXPECT_EQ(hit.mask, 1 << 0);
  // Too far off: nothing, and the hit says so.
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(3.3f, 4.5f, 4.2f), hit, 2.0f, NavMesh::AllAreas));
  // The hit still held the earlier success, so the failed query has to overwrite it.
  EXPECT_FALSE(hit.hit);
  EXPECT_TRUE(std::isinf(hit.position.x));
  // Beyond the floor's edge the nearest point is on the eroded border.
  ASSERT_TRUE(NavMesh::SamplePosition(Vector3(14, 1, 6), hit, 5.0f, NavMesh::AllAreas));
  EXPECT_GT(hit.position.x, 11.4f);
  EXPECT_LT(hit.position.x, 11.8f);
  // Only the areas asked for.
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(3.3f, 1, 4.2f), hit, 2.0f, 1 << 4));
}

TEST(NavMesh, AnEnclosedTargetGivesAPartialPathAndAFarOneNone) {
  testing::World world;
  // A pen of two-block walls around cells x 9..11, z 1..3.
  auto pen = testing::Blocks(14, 12, [](int x, int z) {
    // The ring takes x 8..12 and z 0..4 less the cells inside; row z = 0 belongs to it, so the pen
    // is closed on all four sides.
    bool ring = x >= 8 && x <= 12 && z <= 4 && !(x >= 9 && x <= 11 && z >= 1 && z <= 3);
    return ring ? 3 : 1;
  });
  ASSERT_TRUE(BuildAndAdd(pen));
  NavMeshPath path;
  Vector3 inside(10.5f, 1, 2.5f);
  ASSERT_TRUE(NavMesh::CalculatePath(Vector3(2, 1, 8), inside, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
  // The pen's inner faces are 1.5 from the target, so a path that ends outside them stays more
  // than 1 away.
  EXPECT_GT(Vector3::Distance(path.corners().back(), inside), 1.0f);
  // From inside, the pen's floor is all there is.
  ASSERT_TRUE(NavMesh::CalculatePath(inside, Vector3(9.6f, 1, 1.6f), NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);

  EXPECT_FALSE(NavMesh::CalculatePath(Vector3(2, 1, 8), Vector3(40, 1, 40), NavMesh::AllAreas, path));
  // The path was complete a moment ago; a failed query must leave neither its status nor its
  // corners behind.
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners().empty());
}

TEST(NavMesh, AreasAndAWorldWithoutAMesh) {
  testing::World world;
  NavMeshHit hit;
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3::zero, hit, 10, NavMesh::AllAreas));
  EXPECT_FALSE(NavMesh::CalculatePath(Vector3::zero, Vector3::one, NavMesh::AllAreas, path));

  // A floor of area 0 and, beside it, a strip of area 3 and one that is not walkable.
  auto floor = testing::Blocks(4, 4, [](int, int) { return 1; });
  auto strip = testing::Blocks(4, 4, [](int, int) { return 1; });
  auto lava = testing::Blocks(4, 4, [](int, int) { return 1; });
  // Each mesh starts at x = 0, so the shifts lay them side by side: floor 0 to 4, strip 4 to 8,
  // the last 8 to 12.
  for (Vector3& v : strip.vertices) v.x += 4;
  for (Vector3& v : lava.vertices) v.x += 8;
  NavMeshBuildSource sources[] = {floor.Source(0), strip.Source(3), lava.Source(1)};
  auto data = NavMeshBuilder::BuildNavMeshData(testing::SmallAgent(), sources);
  ASSERT_TRUE(data);
  NavMesh::AddNavMeshData(data);
  ASSERT_TRUE(NavMesh::SamplePosition(Vector3(6, 1, 2), hit, 0.5f, NavMesh::AllAreas));
  EXPECT_EQ(hit.mask, 1 << 3);
  // A radius of 0.5 about x = 6 stays within the strip, so the floor of area 0 is out of reach and
  // the mask leaves nothing.
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(6, 1, 2), hit, 0.5f, 1 << 0));
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(10, 1, 2), hit, 0.5f, NavMesh::AllAreas));
  // Across the strip only when its area may be used.
  EXPECT_TRUE(NavMesh::CalculatePath(Vector3(2, 1, 2), Vector3(7, 1, 2), NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
  // The target is 3 past the floor's edge at x = 4, and with the strip masked out the query fails
  // outright instead of giving a partial path.
  EXPECT_FALSE(NavMesh::CalculatePath(Vector3(2, 1, 2), Vector3(7, 1, 2), 1 << 0, path));

  NavMesh::RemoveAllNavMeshData();
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(2, 1, 2), hit, 1, NavMesh::AllAreas));
}

TEST(NavMeshBuilder, RefusesBadInput) {
  auto floor = testing::Blocks(4, 4, [](int, int) { return 1; });
  LogCapture log;
  // A text the logged error must contain, and the change to otherwise good input that should cause
  // it.
  struct Case {
    const char* error;
    std::function<void(NavMeshBuildSettings&, std::vector<int>&, NavMeshBuildSource&)> spoil;
  };
  std::vector<Case> cases = {
      {"agentHeight", [](auto& s, auto&, auto&) { s.agentHeight = 0; }},
      {"agentSlope", [](auto& s, auto&, auto&) { s.agentSlope = 95; }},
      {"tileSize", [](auto& s, auto&, auto&) { s.tileSize = 4; }},
      {"multiple of 3", [](auto&, auto& t, auto&) { t.pop_back(); }},
      {"outside the vertices", [](auto&, auto& t, auto&) { t[4] = 100000; }},
      {"area must be", [](auto&, auto&, auto& src) { src.area = 16; }},
      {"no triangles", [](auto&, auto& t, auto&) { t.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // A message left from the case before could otherwise satisfy this one's check.
    log.Clear();
    NavMeshBuildSettings s = testing::SmallAgent();
    // A copy, so that spoiling the indices leaves the shared floor intact for the next case.
    std::vector<int> tris = floor.triangles;
    NavMeshBuildSource src = floor.Source();
    c.spoil(s, tris, src);
    // Set after the spoiling, so the source describes the changed list at its new length.
    src.triangles = tris;
    EXPECT_EQ(NavMeshBuilder::BuildNavMeshData(s, std::span<const NavMeshBuildSource>(&src, 1)), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
  }
  // Geometry with nothing to stand on builds an empty mesh and says so.
  auto walls = testing::Blocks(4, 4, [](int, int) { return 1; });
  std::vector<int> sides;
  for (size_t t = 0; t + 2 < walls.triangles.size(); t += 3) {
    Vector3 a = walls.vertices[walls.triangles[t]];
    // Only a triangle with all three corners at y = 1 is a top and left out; a side has corners at
    // other heights and is kept.
    if (std::fabs(a.y - 1.0f) > 1e-4f || std::fabs(walls.vertices[walls.triangles[t + 1]].y - 1.0f) > 1e-4f ||
        std::fabs(walls.vertices[walls.triangles[t + 2]].y - 1.0f) > 1e-4f)
      sides.insert(sides.end(), {walls.triangles[t], walls.triangles[t + 1], walls.triangles[t + 2]});
  }
  NavMeshBuildSource src = walls.Source();
  src.triangles = sides;
  log.Clear();
  auto empty = NavMeshBuilder::BuildNavMeshData(testing::SmallAgent(), std::span<const NavMeshBuildSource>(&src, 1));
  // Unlike the refused input above, this gives data, only without tiles, and a warning in place of
  // an error.
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->tileCount(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no walkable surface"));
}

}  // namespace
}  // namespace engine
