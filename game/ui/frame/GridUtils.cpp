/*
 * Derives how many cells fit on one line of a grid from the view size of the panel above it, then
 * lays the grid out again.
 */
#include "game/ui/frame/GridUtils.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Panel.h"

namespace vexel {

void GridUtils::CalculateGridBounds(engine::ui::Grid* grid, float paddingX, float paddingY) {
  if (!grid) return;
  const engine::ui::Panel* panel = grid->gameObject().GetComponentInParent<engine::ui::Panel>();
  if (!panel) {
    engine::Log::Error("Panel on the object is none");
    return;
  }
  const engine::Vector2 view = panel->GetViewSize();
  // Padding and cell are cut to whole numbers separately, then divided without remainder: a view
  // of 1000 with padding 10.9 and cell 90.9 gives a step of 100 and 10 cells.
  auto fit = [&](float size, float padding, float cell) {
    const int step = static_cast<int>(padding) + static_cast<int>(cell);
    if (step == 0) {
      engine::Log::Error("GridUtils: the grid " + grid->gameObject().name() +
                         " has a cell plus padding of 0; its line length stays " + std::to_string(grid->maxPerLine));
      return;
    }
    grid->maxPerLine = static_cast<int>(size) / step;
  };
  if (grid->arrangement == engine::ui::Grid::Arrangement::Horizontal)
    fit(view.x, paddingX, grid->cellWidth);
  else if (grid->arrangement == engine::ui::Grid::Arrangement::Vertical)
    fit(view.y, paddingY, grid->cellHeight);
  grid->Reposition();
}

}  // namespace vexel
