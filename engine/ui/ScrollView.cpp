/*
 * Moves a panel's content by drag, wheel, scroll bar or code, and keeps it within the clip area.
 * Press, Drag and release build up momentum that LateUpdate spends, and RestrictWithinBounds pulls
 * back any overshoot, at once or through a SpringPanel. Deltas are worked out in panel space and
 * converted to the parent's space for the panel to move. Content bounds stay fixed in panel space
 * while the clip area shifts, so positions are read by comparing the two. lastAmount_ remembers
 * the scroll fraction for when the content changes.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/Tools.h"

namespace engine::ui {
namespace {

struct Area {
  Vector2 min, max;
};

// The clip area without its soft edges, in panel space.
Area VisibleArea(const Panel& p) {
  Corners c = p.localCorners();
  Area a{Vector2(c[0].x, c[0].y), Vector2(c[2].x, c[2].y)};
  if (p.hasClipping()) {
    // Content under a soft edge is faded, so it does not count as visible: -200..200 with softness
    // 10 becomes -190..190.
    a.min += p.clipSoftness;
    a.max -= p.clipSoftness;
  }
  return a;
}

}  // namespace

Panel* ScrollView::panel() const { return gameObject().GetComponent<Panel>(); }

Bounds ScrollView::bounds() const { return Tools::CalculateRelativeWidgetBounds(transform(), transform()); }

bool ScrollView::contentFits() const {
  const Panel* p = panel();
  if (!p) return true;
  Bounds b = bounds();
  Area a = VisibleArea(*p);
  bool fitsX = b.size().x <= a.max.x - a.min.x + 0.001f;
  bool fitsY = b.size().y <= a.max.y - a.min.y + 0.001f;
  // An axis that cannot move counts as fitting, however large the content is.
  return (!canMoveHorizontally() || fitsX) && (!canMoveVertically() || fitsY);
}

Vector3 ScrollView::PanelToParent(Vector2 panelDelta) const {
  Vector3 world = transform().TransformVector(Vector3(panelDelta));
  return transform().parent() ? transform().parent()->InverseTransformVector(world) : world;
}

void ScrollView::MoveContent(Vector2 panelDelta) { MoveRelative(PanelToParent(panelDelta)); }

void ScrollView::MoveRelative(const Vector3& delta) {
  Panel* p = panel();
  if (!p) return;
  p->MoveBy(delta);
  if (horizontalScrollBar || verticalScrollBar) UpdateScrollbars(false);
}

void ScrollView::MoveAbsolute(const Vector3& worldDelta) {
  MoveRelative(transform().parent() ? transform().parent()->InverseTransformVector(worldDelta) : worldDelta);
}

void ScrollView::Press(bool pressed) {
  if (!enabled() || !gameObject().activeInHierarchy()) return;
  if (pressed) {
    // Leaves pressed_ false, so the Drag calls and the release that follow are ignored too.
    if (disableDragIfFits && contentFits()) return;
    momentum_ = Vector3::zero;
    pressed_ = true;
    dragStarted_ = false;
    // A spring still running would pull the content away from the pointer.
    DisableSpring();
    return;
  }
  if (!pressed_) return;
  pressed_ = false;
  // Momentum is dropped once a correction begins, or LateUpdate would push against the spring.
  if (restrictWithinPanel && RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring))
    momentum_ = Vector3::zero;
  if (dragStarted_) {
    dragStarted_ = false;
    // Calls a copy, so the handler may replace or clear onDragFinished while it runs.
    if (auto fn = onDragFinished) fn();
  }
  // Remaining momentum is left for LateUpdate to run down, so the stop is not reported yet.
  if (momentum_.sqrMagnitude() < 1e-8f && !gameObject().GetComponent<SpringPanel>()) StopMoving();
}

void ScrollView::Drag() {
  if (!enabled() || !pressed_ || !gameObject().activeInHierarchy()) return;
  const MouseOrTouch* t = EventCamera::currentTouch();
  EventCamera* cam = EventCamera::currentCamera() ? EventCamera::currentCamera() : EventCamera::first();
  Panel* p = panel();
  if (!t || !cam || !p) return;
  // The drag starts with the first Drag call that has a touch, camera and panel, so a plain press
  // and release fires no drag callbacks.
  if (!dragStarted_) {
    dragStarted_ = true;
    moving_ = true;
    if (auto fn = onDragStarted) fn();
  }
  Vector3 world = Vector3(t->delta.x, t->delta.y) * cam->worldPerPixel();
  Vector3 local = transform().InverseTransformVector(world);  // panel space
  // Locked axes are removed after the conversion to panel space, because a rotated panel can turn
  // a purely horizontal pointer move into both axes.
  Vector2 d(canMoveHorizontally() ? local.x : 0.0f, canMoveVertically() ? local.y : 0.0f);
  MoveContent(d);
  if (restrictWithinPanel) {
    Bounds b = bounds();
    // The move is made first and the overshoot measured afterwards, against the shifted clip area.
    Vector2 out = p->CalculateConstrainOffset(b.min(), b.max());
    if (!canMoveHorizontally()) out.x = 0;
    if (!canMoveVertically()) out.y = 0;
    if (out.sqrMagnitude() > 0.0001f) {
      // With a spring, a 10 unit move is followed by -5, for a net 5. The other effects take back
      // the whole overshoot and stop at the edge.
      if (dragEffect == DragEffect::MomentumAndSpring)
        MoveContent(d * -0.5f);  // past the edge the content follows at half speed
      else
        MoveContent(out);
    }
  }
  Vector3 delta(d);
  // Adds 0.67 of the scaled delta to the momentum: at the default amount of 35, a 10 unit move
  // adds 10 × 0.35 × 0.67, about 2.3.
  momentum_ = Vector3::Lerp(momentum_, momentum_ + delta * (0.01f * momentumAmount), 0.67f);
  if (dragEffect == DragEffect::None) momentum_ = Vector3::zero;
}

void ScrollView::Scroll(float delta) {
  if (!enabled() || !gameObject().activeInHierarchy() || scrollWheelFactor == 0.0f) return;
  if (disableDragIfFits && contentFits()) return;
  DisableSpring();
  // One step at the default factor of 0.25 moves the content 25 units. An unrestricted view
  // scrolls vertically.
  float step = -delta * scrollWheelFactor * 100.0f;  // wheel up shows what lies above
  Vector2 d = canMoveVertically() ? Vector2(0, step) : Vector2(-step, 0);
  MoveContent(d);
  if (restrictWithinPanel) RestrictWithinBounds(true);
}

void ScrollView::DisableSpring() {
  if (SpringPanel* sp = gameObject().GetComponent<SpringPanel>()) sp->set_enabled(false);
}

bool ScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical) {
  Panel* p = panel();
  if (!p) return false;
  Bounds b = bounds();
  Vector2 c = p->CalculateConstrainOffset(b.min(), b.max());
  if (!horizontal || !canMoveHorizontally()) c.x = 0;
  if (!vertical || !canMoveVertically()) c.y = 0;
  // The limit is a squared length, so overshoots up to about 0.32 units are left alone and do not
  // restart the spring.
  if (c.sqrMagnitude() <= 0.1f) return false;
  if (!instant && dragEffect == DragEffect::MomentumAndSpring) {
    // The spring's callback can run after the view is gone, so it holds a Ref and tests it.
    Ref<ScrollView> self(this);
    SpringPanel& sp = SpringPanel::Begin(gameObject(), transform().localPosition() + PanelToParent(c), 13.0f);
    sp.onFinished = [self] {
      if (self) self->StopMoving();
    };
  } else {
    MoveContent(c);
    momentum_ = Vector3::zero;
  }
  // True also when the spring has only just begun, which lets callers clear their momentum either
  // way.
  return true;
}

Vector2 ScrollView::GetDragAmount() const {
  const Panel* p = panel();
  if (!p) return {};
  Bounds b = bounds();
  Area a = VisibleArea(*p);
  float freeX = b.size().x - (a.max.x - a.min.x);
  float freeY = b.size().y - (a.max.y - a.min.y);
  // Content 1000 wide in a 200 wide area has 800 to scroll, so an area 400 past the content's left
  // edge gives 0.5. Content that fits gives 0. The vertical fraction is measured down from the
  // top.
  return {freeX > 0.001f ? Mathf::Clamp01((a.min.x - b.min().x) / freeX) : 0.0f,
          freeY > 0.001f ? Mathf::Clamp01((b.max().y - a.max.y) / freeY) : 0.0f};
}

void ScrollView::SetDragAmount(float x, float y, bool updateScrollbars) {
  Panel* p = panel();
  if (!p) return;
  DisableSpring();
  Bounds b = bounds();
  Area a = VisibleArea(*p);
  Vector2 d;
  if (canMoveHorizontally()) {
    float free = b.size().x - (a.max.x - a.min.x);
    // Finds where the content's left edge should stand: for an area of 0..200 and content 1000
    // wide, x = 0.5 puts it at -400. Content that fits is aligned to the left, and below to the
    // top.
    float left = free > 0.0f ? Mathf::Lerp(a.min.x, a.max.x - b.size().x, x) : a.min.x;
    d.x = left - b.min().x;
  }
  if (canMoveVertically()) {
    float free = b.size().y - (a.max.y - a.min.y);
    float top = free > 0.0f ? Mathf::Lerp(a.max.y, a.min.y + b.size().y, y) : a.max.y;
    d.y = top - b.max().y;
  }
  // Moves the panel directly, because MoveRelative would refresh the bars even when
  // updateScrollbars is false.
  p->MoveBy(PanelToParent(d));
  lastAmount_ = Vector2(Mathf::Clamp01(x), Mathf::Clamp01(y));
  if (updateScrollbars) UpdateScrollbars(false);
}

void ScrollView::ResetPosition() {
  SetDragAmount(0, 0, false);
  momentum_ = Vector3::zero;
  UpdateScrollbars(false);
}

void ScrollView::UpdatePosition() {
  // Repositioning during a press would pull the content from under the pointer.
  if (pressed_) return;
  SetDragAmount(lastAmount_.x, lastAmount_.y, true);
}

void ScrollView::UpdateScrollbars(bool) {
  const Panel* p = panel();
  if (!p) return;
  Bounds b = bounds();
  Area a = VisibleArea(*p);
  Vector2 amount = GetDragAmount();
  lastAmount_ = amount;
  // set_value runs onChange at once, and without this flag OnScrollBarChange would move the
  // content again from a bar that is only being synchronised.
  ignoreBars_ = true;
  if (ScrollBar* h = horizontalScrollBar.get()) {
    // The handle shows the visible share: 200 of 1000 gives 0.2. Empty content gives a full bar.
    float size = b.size().x > 0.001f ? (a.max.x - a.min.x) / b.size().x : 1.0f;
    h->set_barSize(Mathf::Clamp01(size));
    h->set_value(amount.x);
  }
  if (ScrollBar* v = verticalScrollBar.get()) {
    float size = b.size().y > 0.001f ? (a.max.y - a.min.y) / b.size().y : 1.0f;
    v->set_barSize(Mathf::Clamp01(size));
    v->set_value(amount.y);
  }
  ignoreBars_ = false;
}

void ScrollView::OnScrollBarChange() {
  if (ignoreBars_) return;
  Vector2 amount = GetDragAmount();
  // An axis without a bar keeps its present fraction. The bars are not written back, since the one
  // that moved already shows its new value.
  SetDragAmount(horizontalScrollBar ? horizontalScrollBar->value() : amount.x,
                verticalScrollBar ? verticalScrollBar->value() : amount.y, false);
}

void ScrollView::Start() {
  Ref<ScrollView> self(this);
  for (ScrollBar* bar : {horizontalScrollBar.get(), verticalScrollBar.get()})
    if (bar)
      bar->onChange.Add(Callback(this, "ScrollView.OnScrollBarChange", [self] {
        if (self) self->OnScrollBarChange();
      }));
  UpdateScrollbars(true);
}

void ScrollView::LateUpdate() {
  if (pressed_ || momentum_.sqrMagnitude() < 1e-8f) return;
  float dt = Time::unscaledDeltaTime();
  // Exponential decay makes the glide independent of frame rate. At 60 frames a second f is about
  // 0.14, so momentum 10 moves the content 1.4 and keeps 8.6; momentum is thus the distance still
  // to travel. Unscaled time keeps it going while the game's time is stopped.
  float f = 1.0f - Mathf::Exp(-9.0f * dt);
  Vector3 step = momentum_ * f;
  momentum_ -= step;
  MoveContent(Vector2(step.x, step.y));
  if (restrictWithinPanel && RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring)) {
    momentum_ = Vector3::zero;
    return;
  }
  // Decay alone would not reach zero, so the last hundredth of a unit is cut off and the stop
  // reported.
  if (momentum_.magnitude() < 0.01f) {
    momentum_ = Vector3::zero;
    StopMoving();
  }
}

void ScrollView::StopMoving() {
  // Only Drag sets moving_, so wheel and scroll bar moves alone report no stop. Clearing it before
  // the call keeps repeated calls from reporting twice.
  if (!moving_) return;
  moving_ = false;
  if (auto fn = onStoppedMoving) fn();
}

void ScrollView::OnDisable() {
  // Ends the gesture without callbacks; a release arriving later is ignored because pressed_ is
  // already false.
  pressed_ = false;
  dragStarted_ = false;
  momentum_ = Vector3::zero;
}

}  // namespace engine::ui
