#include "engine/nav/NavRegions.h"

#include <RecastAlloc.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nav/NavCompact.h"
#include "engine/nav/RecastTesting.h"

namespace engine::nav {
namespace {

using testing::Compact;
using testing::Field;

// Against Recast's own monotone partition of the same compact fields (of the
// block world's agent and of a small one, with and without a tile border,
// with small regions dropped, merged or kept): every span's region and the
// region count.
TEST(NavRegions, GiveRecastsOwnMonotoneRegions) {
  struct Case {
    int height, climb, radius, border, minArea, mergeArea;
  } cases[] = {{36, 21, 4, 7, 0, 400}, {36, 21, 4, 7, 64, 400}, {8, 3, 1, 0, 8, 20},
               {36, 21, 0, 3, 800, 0},  {36, 21, 2, 7, 0, 10000}};
  const std::vector<testing::PlacedLevel> levels = testing::RandomPlacedLevels(5);
  for (size_t round = 0; round < levels.size(); ++round) {
    const auto& [mesh, areas, cx, cz] = levels[round];
    for (const Case& k : cases) {
      SCOPED_TRACE("round " + std::to_string(round) + ", border " + std::to_string(k.border) + ", areas " +
                   std::to_string(k.minArea) + "/" + std::to_string(k.mergeArea));
      rcContext ctx(false);
      Field solid;
      ASSERT_TRUE(testing::RasterizeLevel(ctx, mesh, areas, cx, cz, k.climb, *solid.hf));
      Compact ours, theirs;
      ASSERT_TRUE(BuildErodedCompact(ctx, *solid.hf, k.height, k.climb, k.radius, *ours.chf));
      ASSERT_TRUE(BuildErodedCompact(ctx, *solid.hf, k.height, k.climb, k.radius, *theirs.chf));
      ASSERT_TRUE(BuildRegionsMonotone(*ours.chf, k.border, k.minArea, k.mergeArea));
      ASSERT_TRUE(rcBuildRegionsMonotone(&ctx, *theirs.chf, k.border, k.minArea, k.mergeArea));
      EXPECT_GT(theirs.chf->maxRegions, 20);
      EXPECT_EQ(ours.chf->maxRegions, theirs.chf->maxRegions);
      EXPECT_EQ(ours.chf->borderSize, theirs.chf->borderSize);
      ASSERT_EQ(ours.chf->spanCount, theirs.chf->spanCount);
      int differ = 0, first = -1;
      for (int i = 0; i < theirs.chf->spanCount; ++i)
        if (ours.chf->spans[i].reg != theirs.chf->spans[i].reg && differ++ == 0) first = i;
      EXPECT_EQ(differ, 0) << "first at span " << first;
    }
  }
}

// A field of more lone spans than region ids below the border bit: refused,
// where numbering on would mark regions as border and then wrap to 0.
TEST(NavRegions, RefuseAFieldWithMoreRegionsThanIdsCanNumber) {
  for (const int side : {100, 200}) {  // 10,000 regions fit; 40,000 do not
    Compact field;
    rcCompactHeightfield& chf = *field.chf;
    chf.width = chf.height = side;
    chf.spanCount = side * side;
    chf.walkableHeight = 36;
    chf.walkableClimb = 21;
    chf.cells = static_cast<rcCompactCell*>(rcAlloc(sizeof(rcCompactCell) * size_t(chf.spanCount), RC_ALLOC_PERM));
    chf.spans = static_cast<rcCompactSpan*>(rcAlloc(sizeof(rcCompactSpan) * size_t(chf.spanCount), RC_ALLOC_PERM));
    chf.areas = static_cast<unsigned char*>(rcAlloc(size_t(chf.spanCount), RC_ALLOC_PERM));
    for (int i = 0; i < chf.spanCount; ++i) {
      chf.cells[i].index = static_cast<unsigned int>(i);
      chf.cells[i].count = 1;
      chf.spans[i] = rcCompactSpan{};
      chf.spans[i].con = 0xffffff;  // linked nowhere
      chf.spans[i].h = 40;
      chf.areas[i] = RC_WALKABLE_AREA;
    }
    if (side == 100) {
      ASSERT_TRUE(BuildRegionsMonotone(chf, 0, 0, 0));
      EXPECT_EQ(chf.maxRegions, side * side + 1);
    } else {
      EXPECT_FALSE(BuildRegionsMonotone(chf, 0, 0, 0));
      int set = 0;
      for (int i = 0; i < chf.spanCount; ++i) set += chf.spans[i].reg != 0;
      EXPECT_EQ(set, 0);
    }
  }
}

}  // namespace
}  // namespace engine::nav
