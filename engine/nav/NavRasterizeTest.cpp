#include "engine/nav/NavRasterize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/nav/RecastTesting.h"

namespace engine::nav {
namespace {

using testing::Field;

// Every span of every column as text, so a difference names its cell.
std::vector<std::string> Spans(const rcHeightfield& hf) {
  std::vector<std::string> out;
  for (int y = 0; y < hf.height; ++y)
    for (int x = 0; x < hf.width; ++x)
      for (const rcSpan* s = hf.spans[x + y * hf.width]; s; s = s->next)
        out.push_back(std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(s->smin) + "-" +
                      std::to_string(s->smax) + " area " + std::to_string(s->area));
  return out;
}

// Block faces at the block world's cells (0.1 across, 0.05 high) against
// Recast's own rasterizing, over heightfields placed the way the builder's
// tiles are (their corners off the block grid by float steps) and at random:
// the same spans, areas and merges in every column.
TEST(NavRasterize, BlockFacesLeaveRecastsOwnSpans) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> tall(0, 4);
  std::vector<int> heights(20 * 20);
  for (int& h : heights) h = tall(random);
  testing::BlockMesh mesh =
      testing::Blocks(20, 20, [&](int x, int z) { return heights[static_cast<size_t>(x * 20 + z)]; });
  // Overhangs, faces facing down, a slope and a sliver: not all of it block faces.
  mesh.Quad({7, 3.0f, 7}, {1.5f, 0, 0}, {0, 0, 2});
  mesh.Quad({12, 2.5f, 4}, {0, 0, 1}, {2, 0, 0});
  // Every other face wound as the chunk meshes wind theirs: (a, b, c), (c, d, a).
  for (size_t t = 0; t + 5 < mesh.triangles.size(); t += 12) {
    int* second = mesh.triangles.data() + t + 3;
    std::rotate(second, second + 1, second + 3);
  }
  const int base = static_cast<int>(mesh.vertices.size());
  mesh.vertices.insert(mesh.vertices.end(), {{2, 1, 2}, {6, 3, 2}, {6, 3, 6}, {3, 2, 9.05f}, {3.02f, 2, 9}});
  for (int i : {0, 1, 2, 0, 3, 4}) mesh.triangles.push_back(base + i);

  std::vector<float> verts;
  for (const Vector3& v : mesh.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
  const int count = static_cast<int>(mesh.triangles.size() / 3);
  std::vector<unsigned char> areas(static_cast<size_t>(count));
  // Faces not walkable and of two areas, so merges of different areas happen.
  for (int t = 0; t < count; ++t)
    areas[static_cast<size_t>(t)] = static_cast<unsigned char>(t / 2 % 5 == 0 ? 0 : 1 + t / 2 % 2);
  const QuadIndex quads = FindAxisQuads(verts.data(), mesh.triangles.data(), areas.data(), count);
  ASSERT_GT(quads.quads.size(), 250u);  // the tops
  std::vector<int> all(static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) all[static_cast<size_t>(t)] = t;

  const float cs = 0.1f, ch = 0.05f;
  std::vector<std::pair<float, float>> corners;
  for (int tx = 0; tx < 3; ++tx)
    for (int tz = 0; tz < 3; ++tz)
      corners.emplace_back(-0.5f + tx * (64 * cs) - 7 * cs, -0.5f + tz * (64 * cs) - 7 * cs);
  std::uniform_real_distribution<float> anywhere(-1.0f, 8.0f);
  for (int i = 0; i < 6; ++i) corners.emplace_back(anywhere(random), anywhere(random));
  for (auto [cx, cz] : corners) {
    SCOPED_TRACE(std::to_string(cx) + ", " + std::to_string(cz));
    const float bmin[3] = {cx, -0.5f, cz}, bmax[3] = {cx + 140 * cs, 7.0f, cz + 140 * cs};
    Field recast, ours;
    rcContext ctx(false);
    ASSERT_TRUE(rcCreateHeightfield(&ctx, *recast.hf, 140, 140, bmin, bmax, cs, ch));
    ASSERT_TRUE(rcCreateHeightfield(&ctx, *ours.hf, 140, 140, bmin, bmax, cs, ch));
    ASSERT_TRUE(rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(mesh.vertices.size()),
                                     mesh.triangles.data(), areas.data(), count, *recast.hf, 21));
    ASSERT_TRUE(RasterizeWithQuads(ctx, verts.data(), mesh.triangles.data(), areas.data(), all, quads, *ours.hf, 21));
    const std::vector<std::string> want = Spans(*recast.hf), got = Spans(*ours.hf);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(got, want);
  }
}

}  // namespace
}  // namespace engine::nav
