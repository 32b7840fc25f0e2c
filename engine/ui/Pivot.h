#pragma once
#include "engine/math/Vector2.h"

namespace engine::ui {

// Nine-way alignment of rects, grids and tables.
enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// x: 0 left, 0.5 centre, 1 right; y: 0 bottom, 0.5 centre, 1 top.
inline Vector2 PivotOffset(Pivot p) {
  int i = static_cast<int>(p);
  if (i < 0 || i > 8) i = 4;
  static constexpr float kX[] = {0.0f, 0.5f, 1.0f};
  static constexpr float kY[] = {1.0f, 0.5f, 0.0f};
  return {kX[i % 3], kY[i / 3]};
}

}  // namespace engine::ui
