#pragma once
// The region outlines of a compact heightfield, traced and simplified over
// its spans as Recast's rcBuildContours does (with its default of
// tessellating walls), bit for bit: the same contours in the same order.
#include <Recast.h>

namespace engine::nav {

// As rcBuildContours(&ctx, chf, maxError, maxEdgeLen, cset) into a freshly
// allocated `cset`. If any outline is a hole, the whole field is built by
// rcBuildContours, which joins holes to their outlines; `byRecast` (when
// given) tells which. False when memory runs out.
bool BuildContours(rcContext& ctx, rcCompactHeightfield& chf, float maxError, int maxEdgeLen, rcContourSet& cset,
                   bool* byRecast = nullptr);

}  // namespace engine::nav
