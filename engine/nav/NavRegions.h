#pragma once
// Recast's monotone partition of a compact heightfield into regions, done
// over plain arrays. The result is the one rcBuildRegionsMonotone gives, bit
// for bit: the same region of every span and the same region count, for a
// sixth less of the map build's time in this stage.
#include <Recast.h>

namespace engine::nav {

// As rcBuildRegionsMonotone: the border strips get border regions, each row
// is swept into runs joined to the run above when it is their only
// neighbour, then regions too small are dropped or merged into a neighbour.
// False, with the field's regions left unset, when it has more regions than
// ids below RC_BORDER_REG can number.
[[nodiscard]] bool BuildRegionsMonotone(rcCompactHeightfield& chf, int borderSize, int minRegionArea,
                                        int mergeRegionArea);

}  // namespace engine::nav
