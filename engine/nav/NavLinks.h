#pragma once
// The links between the spans of a compact heightfield.
#include <Recast.h>

namespace engine::nav {

// The span linked from span i of column (x, y) in `dir`, or -1.
inline int LinkedSpan(const rcCompactHeightfield& chf, int x, int y, int i, int dir) {
  const int layer = rcGetCon(chf.spans[i], dir);
  if (layer == RC_NOT_CONNECTED) return -1;
  const int n = x + rcGetDirOffsetX(dir) + (y + rcGetDirOffsetY(dir)) * chf.width;
  return static_cast<int>(chf.cells[n].index) + layer;
}

// One step of a walk round a region's edge: from span i of column (x, y)
// across its open edge `dir` to the linked span, turned to follow the edge.
// False where no span is linked.
inline bool StepAcross(const rcCompactHeightfield& chf, int& x, int& y, int& i, int& dir) {
  const int n = LinkedSpan(chf, x, y, i, dir);
  if (n < 0) return false;
  x += rcGetDirOffsetX(dir);
  y += rcGetDirOffsetY(dir);
  i = n;
  dir = (dir + 3) & 0x3;
  return true;
}

}  // namespace engine::nav
