/*
 * Places an object's children in rows or columns of equal cells. SortedChildren selects and orders
 * them, then Reposition writes their local positions, shifts the block for the pivot and calls
 * onReposition. This happens at Start and, when requested, in the next Update, so several requests
 * before it cost one layout.
 */
#include "engine/ui/Grid.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"

namespace engine::ui {

int SortByName(Transform* a, Transform* b) { return a->gameObject().name().compare(b->gameObject().name()); }

int SortHorizontal(Transform* a, Transform* b) {
  float x = a->localPosition().x, y = b->localPosition().x;
  return x < y ? -1 : (x > y ? 1 : 0);
}

// The comparison is reversed so that the highest child, with the largest y, comes first.
int SortVertical(Transform* a, Transform* b) {
  float x = a->localPosition().y, y = b->localPosition().y;
  return x > y ? -1 : (x < y ? 1 : 0);
}

std::vector<Transform*> SortedChildren(const Transform& parent, bool hideInactive, Sorting sorting,
                                       const TransformComparison& custom) {
  std::vector<Transform*> list;
  for (Transform* child : parent.children())
    if (!hideInactive || child->gameObject().activeSelf()) list.push_back(child);
  TransformComparison cmp;
  switch (sorting) {
    case Sorting::Alphabetic: cmp = SortByName; break;
    case Sorting::Horizontal: cmp = SortHorizontal; break;
    case Sorting::Vertical: cmp = SortVertical; break;
    case Sorting::Custom: cmp = custom; break;
    case Sorting::None: break;
  }
  // Children that compare equal keep their order under the parent, as do all of them when no
  // comparison is set.
  if (cmp) std::stable_sort(list.begin(), list.end(), [&](Transform* a, Transform* b) { return cmp(a, b) < 0; });
  return list;
}

void Grid::set_repositionNow(bool on) {
  if (on) reposition_ = true;
}

std::vector<Transform*> Grid::GetChildList() const {
  return SortedChildren(transform(), hideInactive, sorting, onCustomSort);
}

void Grid::Reposition() {
  // Cleared first, so that a request made by the onReposition handler survives until the next
  // Update.
  reposition_ = false;
  std::vector<Transform*> list = GetChildList();
  const int n = static_cast<int>(list.size());
  // A maxPerLine of 0 or less puts everything on one line; the minimum of 1 avoids dividing by
  // zero.
  const int perLine = maxPerLine > 0 ? maxPerLine : Mathf::Max(n, 1);
  const bool horizontal = arrangement == Arrangement::Horizontal;
  for (int k = 0; k < n; ++k) {
    float place = static_cast<float>(k % perLine), line = static_cast<float>(k / perLine);
    Vector3 p = list[k]->localPosition();
    p.x = horizontal ? place * cellWidth : line * cellWidth;
    p.y = horizontal ? -line * cellHeight : -place * cellHeight;
    list[k]->set_localPosition(p);
  }
  if (n > 0 && pivot != Pivot::TopLeft) {
    // Rounds up: 7 children at 3 per line need 3 lines. With a pivot offset of 0.5, three columns
    // then shift left by one cell width.
    int lines = (n + perLine - 1) / perLine;
    int columns = horizontal ? Mathf::Min(n, perLine) : lines;
    int rows = horizontal ? lines : Mathf::Min(n, perLine);
    Vector2 po = PivotOffset(pivot);
    float dx = -po.x * static_cast<float>(columns - 1) * cellWidth;
    float dy = (1.0f - po.y) * static_cast<float>(rows - 1) * cellHeight;
    for (Transform* t : list) t->set_localPosition(t->localPosition() + Vector3(dx, dy, 0));
  }
  if (auto fn = onReposition) fn();
}

void Grid::Start() { Reposition(); }

void Grid::Update() {
  if (reposition_) Reposition();
}

}  // namespace engine::ui
