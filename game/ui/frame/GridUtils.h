#pragma once
// Fits a grid's line length to the view of its panel.
#include "engine/core/Component.h"
#include "engine/ui/Grid.h"

namespace vexel {

class GridUtils : public engine::Component {
 public:
  // A cell plus padding of 0 along the arrangement keeps maxPerLine (logged).
  static void CalculateGridBounds(engine::ui::Grid* grid, float paddingX, float paddingY);
};

}  // namespace vexel
