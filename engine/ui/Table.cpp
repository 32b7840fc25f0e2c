/*
 * Lays out the sorted children in two passes: the first measures them and finds the column widths
 * and row heights, the second places them, and a last shift applies the pivot. Reposition runs at
 * Start, on a direct call, or in LateUpdate after set_repositionNow(true), so several requests in
 * a frame cost one layout.
 */
#include "engine/ui/Table.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Tools.h"

namespace engine::ui {

void Table::set_repositionNow(bool on) {
  // Passing false does not cancel a pending request.
  if (on) reposition_ = true;
}

std::vector<Transform*> Table::GetChildList() const {
  return SortedChildren(transform(), hideInactive, sorting, onCustomSort);
}

void Table::Reposition() {
  // Cleared first, so a request made by onReposition survives to the next LateUpdate.
  reposition_ = false;
  std::vector<Transform*> list = GetChildList();
  const int n = static_cast<int>(list.size());
  if (n > 0) {
    const int cols = columns > 0 ? Mathf::Min(columns, n) : n;
    // Rounds up: 5 children in 2 columns take (5 + 1) / 2 = 3 rows.
    const int rows = (n + cols - 1) / cols;
    std::vector<Bounds> b(n);
    std::vector<float> colWidth(cols, 0.0f), rowHeight(rows, 0.0f);
    for (int i = 0; i < n; ++i) {
      b[i] = Tools::CalculateRelativeWidgetBounds(*list[i], *list[i], !hideInactive);
      Vector3 s = list[i]->localScale();
      // The bounds are in the child's own space, so its scale is applied before they are compared
      // with other children.
      b[i].SetMinMax(Vector3::Scale(b[i].min(), s), Vector3::Scale(b[i].max(), s));
      colWidth[i % cols] = Mathf::Max(colWidth[i % cols], b[i].size().x);
      rowHeight[i / cols] = Mathf::Max(rowHeight[i / cols], b[i].size().y);
    }
    const Vector2 align = PivotOffset(cellAlignment);
    float rowStart = 0.0f;  // distance of the row's outer edge from the table's origin
    for (int r = 0; r < rows; ++r) {
      float left = 0.0f;
      for (int c = 0; c < cols && r * cols + c < n; ++c) {
        int i = r * cols + c;
        Vector3 p = list[i]->localPosition();
        float cellLeft = left + padding.x;
        // Subtracting min.x puts the child's left edge, not its origin, at the aligned place. A
        // centred child spanning -30 to 30 in a 100-wide column at 0 gets 0 + 20 + 30 = 50.
        p.x = cellLeft + align.x * (colWidth[c] - b[i].size().x) - b[i].min().x;
        if (direction == Direction::Down) {
          float cellTop = -(rowStart + padding.y);
          p.y = cellTop - (1.0f - align.y) * (rowHeight[r] - b[i].size().y) - b[i].max().y;
        } else {
          float cellBottom = rowStart + padding.y;
          p.y = cellBottom + align.y * (rowHeight[r] - b[i].size().y) - b[i].min().y;
        }
        list[i]->set_localPosition(p);
        left += colWidth[c] + 2.0f * padding.x;
      }
      rowStart += rowHeight[r] + 2.0f * padding.y;
    }
    if (pivot != Pivot::TopLeft) {
      float width = 0.0f;
      for (float w : colWidth) width += w + 2.0f * padding.x;
      const Vector2 po = PivotOffset(pivot);
      float dx = -po.x * width;
      float dy = direction == Direction::Down ? (1.0f - po.y) * rowStart : -po.y * rowStart;
      for (Transform* child : transform().children())
        child->set_localPosition(child->localPosition() + Vector3(dx, dy, 0));
    }
  }
  if (keepWithinPanel) {
    if (Panel* panel = Panel::Find(transform())) {
      panel->ConstrainTargetToBounds(transform(), true);
      if (ScrollView* sv = panel->gameObject().GetComponent<ScrollView>()) sv->UpdateScrollbars(true);
    }
  }
  // The copy lets the callback replace or clear onReposition while it runs.
  if (auto fn = onReposition) fn();
}

void Table::Start() { Reposition(); }

void Table::LateUpdate() {
  if (reposition_) Reposition();
}

}  // namespace engine::ui
