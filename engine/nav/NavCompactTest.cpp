#include "engine/nav/NavCompact.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/nav/RecastTesting.h"

namespace engine::nav {
namespace {

using testing::Compact;
using testing::Field;

// Every span of the compact field as text (cell, height, links, area), so a
// difference names its cell.
std::vector<std::string> Describe(const rcCompactHeightfield& chf) {
  std::vector<std::string> out;
  out.push_back(std::to_string(chf.width) + "x" + std::to_string(chf.height) + " spans " +
                std::to_string(chf.spanCount) + " walk " + std::to_string(chf.walkableHeight) + "/" +
                std::to_string(chf.walkableClimb) + " top " + std::to_string(chf.bmax[1]));
  for (int c = 0; c < chf.width * chf.height; ++c) {
    const rcCompactCell& cell = chf.cells[c];
    for (unsigned i = cell.index, n = cell.index + cell.count; i < n; ++i) {
      const rcCompactSpan& s = chf.spans[i];
      out.push_back(std::to_string(c) + "/" + std::to_string(i) + ": " + std::to_string(s.y) + "+" +
                    std::to_string(s.h) + " con " + std::to_string(s.con) + " reg " + std::to_string(s.reg) +
                    " area " + std::to_string(chf.areas[i]));
    }
    if (cell.count == 0) out.push_back(std::to_string(c) + " empty at " + std::to_string(cell.index));
  }
  return out;
}

// Random block columns, overhangs at random heights (some too low to stand
// under), slopes, slivers and stacks of thin slabs with many spans a column.
testing::BlockMesh RandomLevel(std::mt19937& random) {
  std::uniform_int_distribution<int> tall(0, 4);
  std::vector<int> heights(18 * 18);
  for (int& h : heights) h = tall(random);
  testing::BlockMesh mesh =
      testing::Blocks(18, 18, [&](int x, int z) { return heights[static_cast<size_t>(x * 18 + z)]; });
  std::uniform_real_distribution<float> at(0.0f, 18.0f), up(0.2f, 6.0f), half(0.2f, 2.5f);
  for (int i = 0; i < 12; ++i) mesh.Quad({at(random), up(random), at(random)}, {half(random), 0, 0}, {0, 0, half(random)});
  // Floating slabs at block heights: beside or over a column they leave
  // exactly a whole number of blocks to stand in.
  std::uniform_int_distribution<int> level(1, 5);
  for (int i = 0; i < 60; ++i)
    mesh.Quad({at(random), static_cast<float>(level(random)), at(random)}, {half(random), 0, 0}, {0, 0, half(random)});
  for (int i = 0; i < 40; ++i) {  // slabs 0.1 to 0.3 apart over a few cells
    float y = 0.1f + 0.1f * static_cast<float>(i) + 0.02f * static_cast<float>(i % 3);
    mesh.Quad({3.1f, y, 14.2f}, {0.4f, 0, 0}, {0, 0, 0.3f});
  }
  std::uniform_real_distribution<float> wobble(-1.5f, 1.5f);
  for (int i = 0; i < 30; ++i) {
    const Vector3 c(at(random), up(random), at(random));
    const int base = static_cast<int>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), {c, c + Vector3(wobble(random), wobble(random), wobble(random)),
                                               c + Vector3(wobble(random), wobble(random), wobble(random))});
    for (int k : {0, 1, 2}) mesh.triangles.push_back(base + k);
  }
  return mesh;
}

// Against Recast's own filters, compact heightfield and erosion, run on the
// same rasterized field: the same cells, spans, links and areas, for the
// block world's agent and for others (a small one, one with no radius, one
// that climbs nothing, two a block tall with no radius, a wide one, one
// whose doubled radius wraps past a byte, and one of a negative radius), on
// tiles placed off the block grid.
TEST(NavCompact, GivesRecastsOwnErodedCompactHeightfield) {
  struct Agent {
    int height, climb, radius;
  } agents[] = {{36, 21, 4}, {8, 3, 2},   {3, 1, 0},     {12, 0, 1},  {19, 5, 0},
                {20, 5, 0},  {36, 21, 20}, {10, 21, 130}, {36, 21, -1}};
  std::mt19937 random(11);
  std::uniform_real_distribution<float> corner(-1.5f, 6.0f);
  for (int round = 0; round < 3; ++round) {
    testing::BlockMesh mesh = RandomLevel(random);
    const int count = static_cast<int>(mesh.triangles.size() / 3);
    std::vector<unsigned char> areas(static_cast<size_t>(count));
    for (int t = 0; t < count; ++t) areas[static_cast<size_t>(t)] = static_cast<unsigned char>(t % 7 == 0 ? 0 : 1 + t % 3);
    const float cx = corner(random), cz = corner(random);
    for (const Agent& agent : agents) {
      SCOPED_TRACE("round " + std::to_string(round) + ", agent " + std::to_string(agent.height) + "/" +
                   std::to_string(agent.climb) + "/" + std::to_string(agent.radius));
      rcContext ctx(false);
      Field solid;
      ASSERT_TRUE(testing::RasterizeLevel(ctx, mesh, areas, cx, cz, agent.climb, *solid.hf));
      Compact ours, theirs;
      ASSERT_TRUE(BuildErodedCompact(ctx, *solid.hf, agent.height, agent.climb, agent.radius, *ours.chf));
      rcFilterLowHangingWalkableObstacles(&ctx, agent.climb, *solid.hf);
      rcFilterLedgeSpans(&ctx, agent.height, agent.climb, *solid.hf);
      rcFilterWalkableLowHeightSpans(&ctx, agent.height, *solid.hf);
      ASSERT_TRUE(rcBuildCompactHeightfield(&ctx, agent.height, agent.climb, *solid.hf, *theirs.chf));
      ASSERT_TRUE(rcErodeWalkableArea(&ctx, agent.radius, *theirs.chf));
      const std::vector<std::string> want = Describe(*theirs.chf), got = Describe(*ours.chf);
      ASSERT_GT(theirs.chf->spanCount, 5000);
      EXPECT_EQ(got, want);
    }
  }
}

// A field with nothing in it: no spans, every cell empty, no failure.
TEST(NavCompact, AnEmptyFieldGivesAnEmptyCompactField) {
  rcContext ctx(false);
  Field solid;
  const float bmin[3] = {0, 0, 0}, bmax[3] = {1, 1, 1};
  ASSERT_TRUE(rcCreateHeightfield(&ctx, *solid.hf, 10, 10, bmin, bmax, 0.1f, 0.05f));
  Compact ours;
  ASSERT_TRUE(BuildErodedCompact(ctx, *solid.hf, 36, 21, 4, *ours.chf));
  EXPECT_EQ(ours.chf->spanCount, 0);
  for (int c = 0; c < 100; ++c) EXPECT_EQ(ours.chf->cells[c].count, 0u);
}

}  // namespace
}  // namespace engine::nav
