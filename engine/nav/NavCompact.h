#pragma once
// From a rasterized heightfield to Recast's eroded compact heightfield in one
// go: the three span filters (low hanging obstacles, ledges, low ceilings),
// the compact heightfield with its neighbour links and the erosion by the
// agent's radius, done over the columns as flat arrays rather than span lists.
// The result is the one Recast's own functions give, bit for bit.
#include <Recast.h>

namespace engine::nav {

// As rcFilterLowHangingWalkableObstacles, rcFilterLedgeSpans and
// rcFilterWalkableLowHeightSpans on `solid` (left unchanged here), then
// rcBuildCompactHeightfield and rcErodeWalkableArea into `chf`, which must be
// freshly allocated. False when memory runs out.
bool BuildErodedCompact(rcContext& ctx, const rcHeightfield& solid, int walkableHeight, int walkableClimb,
                        int walkableRadius, rcCompactHeightfield& chf);

}  // namespace engine::nav
