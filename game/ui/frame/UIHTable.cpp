/*
 * Lays the children out in one row from left to right, each cell as wide as its own content. A
 * request through set_repositionNow only sets a flag and enables the component; the next
 * LateUpdate does the layout and disables it again, so an idle table does no work per frame.
 * Reposition sorts the children, places them, fits the result to the panel and then tells the
 * listener.
 */
#include "game/ui/frame/UIHTable.h"

#include <algorithm>

#include "engine/math/Bounds.h"
#include "engine/math/Mathf.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/SpringPosition.h"
#include "engine/ui/Tools.h"

namespace vexel {

using engine::Bounds;
using engine::Vector3;

namespace {

float Lerp(float u, float v, float t) { return u + (v - u) * engine::Mathf::Clamp01(t); }

// An empty box at the origin grown to include `b`.
Bounds FromOrigin(const Bounds& b) {
  // The origin stays inside: content from 10 to 40 in x gives a box from 0 to 40, so 40 wide and
  // not 30.
  Bounds box(Vector3::zero, Vector3::zero);
  box.SetMinMax(Vector3::Min(box.min(), b.min()), Vector3::Max(box.max(), b.max()));
  return box;
}

}  // namespace

void UIHTable::set_repositionNow(bool on) {
  // A pending request cannot be withdrawn with false.
  if (!on) return;
  mReposition = true;
  set_enabled(true);
}

std::vector<engine::Transform*> UIHTable::GetChildList() const {
  using engine::ui::Sorting;
  // Only 0 to 3 go to the built-in orders; any other value sorts with onCustomSort, or with Sort
  // when that is not set.
  if (sorting >= 0 && sorting <= 3)
    return engine::ui::SortedChildren(transform(), hideInactive, static_cast<Sorting>(sorting), {});
  engine::ui::TransformComparison custom =
      onCustomSort ? onCustomSort : [this](engine::Transform* a, engine::Transform* b) { return Sort(a, b); };
  return engine::ui::SortedChildren(transform(), hideInactive, Sorting::Custom, custom);
}

void UIHTable::Start() {
  Init();
  Reposition();
  set_enabled(false);
}

void UIHTable::Init() {
  mInitDone = true;
  mPanel = gameObject().GetComponentInParent<engine::ui::Panel>();
}

void UIHTable::LateUpdate() {
  if (mReposition) Reposition();
  set_enabled(false);
}

void UIHTable::Reposition() {
  // Reposition can be called before Start. An inactive table puts Init off and is laid out without
  // a panel.
  if (!mInitDone && gameObject().activeInHierarchy()) Init();
  mReposition = false;
  const std::vector<engine::Transform*> children = GetChildList();
  if (!children.empty()) RepositionVariableSize(children);
  if (keepWithinPanel && mPanel) {
    // Done after the placing, as both the panel fit and the scroll bars depend on the new
    // positions.
    mPanel->ConstrainTargetToBounds(transform(), true);
    if (auto* view = mPanel->GetComponent<engine::ui::ScrollView>()) view->UpdateScrollbars(true);
  }
  // Comes last, so the listener sees the final layout; it is called for an empty table too.
  if (onReposition) onReposition();
}

void UIHTable::RepositionVariableSize(const std::vector<engine::Transform*>& children) {
  std::vector<Bounds> bounds;
  Bounds row(Vector3::zero, Vector3::zero);
  for (engine::Transform* child : children) {
    Bounds b = engine::ui::Tools::CalculateRelativeWidgetBounds(*child, *child, !hideInactive, useWidgetChilds);
    // The bounds are measured in the child's own space, so its scale has to be multiplied in.
    const Vector3 s = child->localScale();
    b.SetMinMax(Vector3::Scale(b.min(), s), Vector3::Scale(b.max(), s));
    row.SetMinMax(Vector3::Min(row.min(), b.min()), Vector3::Max(row.max(), b.max()));
    bounds.push_back(b);
  }
  const engine::Vector2 a = engine::ui::PivotOffset(cellAlignment);
  float offset = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    const Bounds& b = bounds[i];
    const Bounds cell = FromOrigin(b);
    engine::Transform& t = *children[i];
    // Taking off the centre makes up for content that is not centred on its child. Two centred
    // children 100 wide with padding 5 land at x = 55 and 165, covering 5 to 105 and 115 to 215.
    const float x = offset + b.extents.x - b.center.x - (Lerp(0, b.size().x - cell.size().x, a.x) - padding.x);
    // In a row 60 high, a centred child 40 high with padding 5 gets y = -25 for a.y = 1, level
    // with the row's top, and -45 for a.y = 0, level with its bottom.
    const float y = -b.extents.y - b.center.y + Lerp(b.size().y - row.size().y, 0, a.y) - padding.y;
    t.set_localPosition(Vector3(x, y, t.localPosition().z));
    offset += cell.size().x + 2 * padding.x;
  }
  // The cells already run right and down from the origin, so this pivot needs no shift.
  if (pivot == engine::ui::Pivot::TopLeft) return;
  const engine::Vector2 p = engine::ui::PivotOffset(pivot);
  const Bounds all = engine::ui::Tools::CalculateRelativeWidgetBounds(transform(), transform());
  // Content 200 wide and 50 high with p = (0.5, 0.5) moves by (-100, 25), which centres it on the
  // origin.
  const Vector3 shift(-Lerp(0, all.size().x, p.x), -Lerp(-all.size().y, 0, p.y), 0);
  // Goes over the direct children and not the sorted list, so one left out of the layout is
  // shifted as well.
  for (engine::Transform* child : transform().children()) {
    if (auto* spring = child->gameObject().GetComponent<engine::ui::SpringPosition>()) {
      spring->set_enabled(false);
      // A running spring would pull the child back to its old target, so the target is moved
      // instead of the position.
      spring->target = spring->target + shift;
      spring->set_enabled(true);
    } else {
      child->set_localPosition(child->localPosition() + shift);
    }
  }
}

}  // namespace vexel
