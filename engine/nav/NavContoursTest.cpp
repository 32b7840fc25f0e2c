#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nav/NavCompact.h"
#include "engine/nav/NavContours.h"
#include "engine/nav/NavRegions.h"
#include "engine/nav/RecastTesting.h"

namespace engine::nav {
namespace {

using testing::Compact;
using testing::Field;

struct Contours {
  rcContourSet* cset = rcAllocContourSet();
  ~Contours() { rcFreeContourSet(cset); }
};

void ExpectSame(const rcContourSet& ours, const rcContourSet& theirs) {
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(ours.bmin[k], theirs.bmin[k]);
    EXPECT_EQ(ours.bmax[k], theirs.bmax[k]);
  }
  EXPECT_EQ(ours.cs, theirs.cs);
  EXPECT_EQ(ours.ch, theirs.ch);
  EXPECT_EQ(ours.width, theirs.width);
  EXPECT_EQ(ours.height, theirs.height);
  EXPECT_EQ(ours.borderSize, theirs.borderSize);
  EXPECT_EQ(ours.maxError, theirs.maxError);
  ASSERT_EQ(ours.nconts, theirs.nconts);
  for (int i = 0; i < theirs.nconts; ++i) {
    const rcContour &a = ours.conts[i], &b = theirs.conts[i];
    SCOPED_TRACE("contour " + std::to_string(i));
    EXPECT_EQ(a.reg, b.reg);
    EXPECT_EQ(a.area, b.area);
    ASSERT_EQ(a.nverts, b.nverts);
    ASSERT_EQ(a.nrverts, b.nrverts);
    EXPECT_EQ(std::vector<int>(a.verts, a.verts + a.nverts * 4), std::vector<int>(b.verts, b.verts + b.nverts * 4));
    EXPECT_EQ(std::vector<int>(a.rverts, a.rverts + a.nrverts * 4),
              std::vector<int>(b.rverts, b.rverts + b.nrverts * 4));
  }
}

// Against Recast's own contours of the same regions: monotone regions (where
// outlines have no holes) and watershed ones (where some do), with and
// without a tile border, simplified loosely or tightly, long walls split or
// not, two areas meeting.
TEST(NavContours, GiveRecastsOwnContours) {
  struct Case {
    bool watershed;
    int radius, border;
    float maxError;
    int maxEdgeLen;
  } cases[] = {{false, 4, 7, 1.3f, 120},
               {false, 1, 0, 0.5f, 12},
               {false, 2, 3, 3.0f, 0},
               {true, 4, 7, 1.3f, 120},
               {true, 0, 0, 0.0f, 20}};
  const std::vector<testing::PlacedLevel> levels = testing::RandomPlacedLevels(8);
  for (size_t round = 0; round < levels.size(); ++round) {
    const auto& [mesh, areas, cx, cz] = levels[round];
    for (const Case& k : cases) {
      SCOPED_TRACE("round " + std::to_string(round) + (k.watershed ? ", watershed" : ", monotone") + ", border " +
                   std::to_string(k.border) + ", error " + std::to_string(k.maxError) + ", edge " +
                   std::to_string(k.maxEdgeLen));
      rcContext ctx(false);
      Field solid;
      ASSERT_TRUE(testing::RasterizeLevel(ctx, mesh, areas, cx, cz, 21, *solid.hf));
      Compact chf;
      ASSERT_TRUE(BuildErodedCompact(ctx, *solid.hf, 36, 21, k.radius, *chf.chf));
      if (k.watershed) {
        ASSERT_TRUE(rcBuildDistanceField(&ctx, *chf.chf));
        ASSERT_TRUE(rcBuildRegions(&ctx, *chf.chf, k.border, 8, 20));
      } else {
        ASSERT_TRUE(BuildRegionsMonotone(*chf.chf, k.border, 8, 20));
      }
      Contours ours, theirs;
      bool byRecast = true;
      ASSERT_TRUE(BuildContours(ctx, *chf.chf, k.maxError, k.maxEdgeLen, *ours.cset, &byRecast));
      ASSERT_TRUE(rcBuildContours(&ctx, *chf.chf, k.maxError, k.maxEdgeLen, *theirs.cset));
      // Monotone regions have no holes: their outlines are all ours.
      if (!k.watershed) {
        EXPECT_FALSE(byRecast);
      }
      EXPECT_GT(theirs.cset->nconts, 20);
      ExpectSame(*ours.cset, *theirs.cset);
    }
  }
}

// Regions painted over fields of hand-made levels: one region round a pillar
// too high to climb with its top another (a hole, which Recast joins to the
// outline), and one region over two floors beside each other that do not
// link, the lower one's ceiling too low over the higher, with a slab's top
// another.
TEST(NavContours, GiveRecastsOwnContoursOfPaintedRegions) {
  testing::BlockMesh floors;
  floors.Quad({2, 1.0f, 4}, {0, 0, 4}, {2, 0, 0});
  floors.Quad({6, 1.75f, 4}, {0, 0, 4}, {2, 0, 0});
  floors.Quad({2, 3.0f, 4}, {0, 0, 4}, {2, 0, 0});
  struct Case {
    const char* name;
    testing::BlockMesh mesh;
    float raised;  // the height (in the field) above which spans are region 2, region 1 below
    bool hole;
  } cases[] = {
      {"a pillar inside", testing::Blocks(8, 8, [](int x, int z) { return x == 3 && z == 4 ? 3 : 1; }), 3.4f, true},
      {"floors apart", floors, 3.4f, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<unsigned char> areas(k.mesh.triangles.size() / 3, 1);
    rcContext ctx(false);
    Field solid;
    ASSERT_TRUE(testing::RasterizeLevel(ctx, k.mesh, areas, -0.5f, -0.5f, 21, *solid.hf));
    Compact chf;
    ASSERT_TRUE(BuildErodedCompact(ctx, *solid.hf, 36, 21, 2, *chf.chf));
    for (int i = 0; i < chf.chf->spanCount; ++i)
      chf.chf->spans[i].reg = chf.chf->spans[i].y * chf.chf->ch > k.raised ? 2 : 1;
    chf.chf->maxRegions = 2;
    Contours ours, theirs;
    bool byRecast = !k.hole;
    ASSERT_TRUE(BuildContours(ctx, *chf.chf, 1.3f, 120, *ours.cset, &byRecast));
    EXPECT_EQ(byRecast, k.hole);
    ASSERT_TRUE(rcBuildContours(&ctx, *chf.chf, 1.3f, 120, *theirs.cset));
    ASSERT_GE(theirs.cset->nconts, 2);
    ExpectSame(*ours.cset, *theirs.cset);
  }
}

}  // namespace
}  // namespace engine::nav
