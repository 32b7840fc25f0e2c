#pragma once
// Whole cell coordinates from positions: cut toward zero or taken up. Any
// float gives a usable int (clamped to +-1e6, 0 for infinities and NaN), so
// a bad box or vertex reads as a cell outside the world rather than as
// undefined behaviour.
#include <algorithm>
#include <cmath>

#include "engine/math/Vector3.h"

namespace vexel::map {

inline int Cut(float v) { return std::isfinite(v) ? static_cast<int>(std::clamp(std::trunc(v), -1.0e6f, 1.0e6f)) : 0; }
inline int Up(float v) { return std::isfinite(v) ? static_cast<int>(std::clamp(std::ceil(v), -1.0e6f, 1.0e6f)) : 0; }

// A box of cells from a start corner (inclusive) to an end corner (exclusive),
// cut to whole cells and to the world: cells past the world's size are
// storage, not world.
struct CellBox {
  int x0, y0, z0, x1, y1, z1;
  bool empty() const { return x0 >= x1 || y0 >= y1 || z0 >= z1; }
  static CellBox In(const engine::Vector3& start, const engine::Vector3& end, int sizeX, int sizeY, int sizeZ) {
    return {std::max(Cut(start.x), 0),   std::max(Cut(start.y), 0),   std::max(Cut(start.z), 0),
            std::min(Cut(end.x), sizeX), std::min(Cut(end.y), sizeY), std::min(Cut(end.z), sizeZ)};
  }
};

}  // namespace vexel::map
