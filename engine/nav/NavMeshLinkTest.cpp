/*
 * Checks off-mesh links and partial rebuilds on small block worlds, from the builder's return
 * value and log through path queries to an agent that walks the result. The link tests share one
 * map with a gap that only a link can bridge, so a complete path proves the link was connected.
 * The rebuild test opens a wall and compares path lengths, then compares the updated mesh with one
 * built whole.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavTesting.h"

namespace engine {
namespace {

using testing::Blocks;
using testing::SmallAgent;

// A ledge three blocks high (walked on at y = 3) for x < 5, a gap, and a
// floor one block high for x >= 8; a link drops from the ledge to the floor.
testing::BlockMesh LedgeAndFloor() {
  // Along x, cells 0 to 4 are 3 high, 5 to 7 are 0 and 8 to 11 are 1.
  return Blocks(12, 12, [](int x, int) { return x < 5 ? 3 : x >= 8 ? 1 : 0; });
}

// A refused build returns null and adds nothing to NavMesh, which lets the tests use the result as
// the verdict.
std::shared_ptr<NavMeshData> Build(const testing::BlockMesh& mesh, std::span<const NavMeshLinkData> links) {
  NavMeshBuildSource src = mesh.Source();
  auto data = NavMeshBuilder::BuildNavMeshData(SmallAgent(), std::span<const NavMeshBuildSource>(&src, 1), links);
  if (data) NavMesh::AddNavMeshData(data);
  return data;
}

TEST(NavMeshLink, AgentsDropAcrossAOneWayLink) {
  testing::World world;
  NavMeshLinkData drop{{4.5f, 3, 6}, {8.5f, 1, 6}, 0.5f, false, 2};
  ASSERT_TRUE(Build(LedgeAndFloor(), std::span(&drop, 1)));

  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({1.5f, 3, 6}, {10.5f, 1, 6}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
  // The result is read from the status, as only a complete path would mean the one-way link was
  // taken backwards.
  NavMesh::CalculatePath({10.5f, 1, 6}, {1.5f, 3, 6}, NavMesh::AllAreas, path);
  EXPECT_NE(path.status(), NavMeshPathStatus::PathComplete) << "no way back up a drop";
  // Clears bit 2, the flag the builder gives a link of area 2, leaving no way across the gap.
  NavMesh::CalculatePath({1.5f, 3, 6}, {10.5f, 1, 6}, NavMesh::AllAreas & ~(1 << 2), path);
  EXPECT_NE(path.status(), NavMeshPathStatus::PathComplete) << "a mask without the jump area";

  auto& agent = world.Spawn("bot").AddComponent<NavMeshAgent>();
  agent.transform().set_position({1.5f, 3, 6});
  agent.set_radius(0.3f);
  agent.set_height(1.8f);
  world.Step();
  ASSERT_TRUE(agent.SetDestination({10.5f, 1, 6}));
  bool crossed = false;
  // Stops at the first step on the link, so the crossing is seen while it happens; 500 steps is
  // the limit if it never does.
  for (int i = 0; i < 500 && !crossed; ++i) {
    world.Step();
    crossed = agent.isOnOffMeshLink();
  }
  EXPECT_TRUE(crossed);
  world.StepSeconds(5.0);
  EXPECT_FALSE(agent.isOnOffMeshLink());
  EXPECT_LT(Vector3::Distance(agent.transform().position(), {10.5f, 1, 6}), 0.2f);
}

TEST(NavMeshLink, BadLinksAreRefused) {
  testing::World world;
  LogCapture logs;
  // One end is infinite, and one area is 16, just past the last allowed 15.
  NavMeshLinkData bad[] = {{{0, 0, 0}, {Mathf::Infinity, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, 0.5f, true, 16}};
  for (const auto& l : bad) EXPECT_EQ(Build(LedgeAndFloor(), std::span(&l, 1)), nullptr);
  // Each link is built alone and CheckLinks stops at its first failure, so two links give two
  // errors.
  EXPECT_EQ(logs.Count(LogLevel::Error), 2u);
}

// Tiles here are 3.2 wide: a link from x 1.5 to 10.5 spans four of them.
TEST(NavMeshLink, ALinkEndingBeyondTheNextTileIsLoggedNotSilentlyDropped) {
  testing::World world;
  LogCapture logs;
  // From origin 0, the first runs from column 0 to 3 and is left out; the second runs from 1 to 2
  // and is joined.
  NavMeshLinkData links[] = {{{1.5f, 3, 6}, {10.5f, 1, 6}, 0.5f, false, 2}, {{4.5f, 3, 6}, {8.5f, 1, 6}, 0.5f, false, 2}};
  ASSERT_TRUE(Build(LedgeAndFloor(), std::span(&links[0], 1)));
  EXPECT_EQ(logs.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "link 0 ends beyond the tiles next to its start"));
  NavMeshPath path;
  NavMesh::CalculatePath({1.5f, 3, 6}, {10.5f, 1, 6}, NavMesh::AllAreas, path);
  EXPECT_NE(path.status(), NavMeshPathStatus::PathComplete);

  // The same drop from next to the gap is joined, and nothing is logged.
  NavMesh::RemoveAllNavMeshData();
  ASSERT_TRUE(Build(LedgeAndFloor(), std::span(links)));
  // The capture keeps counting across both builds: one error from the first and one from this.
  EXPECT_EQ(logs.Count(LogLevel::Error), 2u) << "the far one again, only";
  ASSERT_TRUE(NavMesh::CalculatePath({1.5f, 3, 6}, {10.5f, 1, 6}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
}

TEST(NavMeshTiles, ABlockEditRebuildsOnlyTheTilesAroundIt) {
  testing::World world;
  auto height = [](bool open) {
    // A wall two blocks above the floor at x = 5, from z = 0 to 7; when open, it lacks z = 2 and
    // 3.
    return [open](int x, int z) { return x == 5 && z < 8 && !(open && z >= 2 && z < 4) ? 3 : 1; };
  };
  testing::BlockMesh before = Blocks(12, 12, height(false));
  NavMeshBuildSource src = before.Source();
  auto data = NavMeshBuilder::BuildNavMeshData(SmallAgent(), std::span<const NavMeshBuildSource>(&src, 1));
  ASSERT_TRUE(data);
  NavMesh::AddNavMeshData(data);
  int allTiles = data->tilesX() * data->tilesY();
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({2.5f, 1, 3}, {8.5f, 1, 3}, NavMesh::AllAreas, path));
  float around = 0;
  for (size_t i = 1; i < path.corners().size(); ++i) around += Vector3::Distance(path.corners()[i - 1], path.corners()[i]);
  // The straight line is 6 long, but the wall ends at z = 8, so the way round is about 5.6 + 1 +
  // 5.6 = 12.2.
  EXPECT_GT(around, 10);

  // Knock a two-block hole in the wall.
  testing::BlockMesh after = Blocks(12, 12, height(true));
  NavMeshBuildSource edited = after.Source();
  Bounds hole;
  // Exactly the box of the removed blocks; the builder itself widens it to reach neighbouring
  // tiles.
  hole.SetMinMax({5, 1, 2}, {6, 3, 4});
  int rebuilt = NavMeshBuilder::UpdateNavMeshData(*data, std::span<const NavMeshBuildSource>(&edited, 1), hole);
  EXPECT_GT(rebuilt, 0);
  EXPECT_LT(rebuilt, allTiles);
  ASSERT_TRUE(NavMesh::CalculatePath({2.5f, 1, 3}, {8.5f, 1, 3}, NavMesh::AllAreas, path));
  float through = 0;
  for (size_t i = 1; i < path.corners().size(); ++i) through += Vector3::Distance(path.corners()[i - 1], path.corners()[i]);
  EXPECT_LT(through, 7) << "straight through the hole";

  // The same mesh as building it whole from the edited geometry.
  auto whole = NavMeshBuilder::BuildNavMeshData(SmallAgent(), std::span<const NavMeshBuildSource>(&edited, 1));
  // Equal counts also show that the running totals stayed right while tiles were removed and added
  // again.
  EXPECT_EQ(data->tileCount(), whole->tileCount());
  EXPECT_EQ(data->polygonCount(), whole->polygonCount());

  LogCapture logs;
  Bounds bad;
  bad.SetMinMax({0, 0, 0}, {Mathf::Infinity, 0, 0});
  EXPECT_EQ(NavMeshBuilder::UpdateNavMeshData(*data, std::span<const NavMeshBuildSource>(&edited, 1), bad), -1);
}

}  // namespace
}  // namespace engine
