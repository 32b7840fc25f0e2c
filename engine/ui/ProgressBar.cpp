/*
 * Turns a number into widget geometry and a pointer position back into a number. Set snaps and
 * stores the value, redraws through the virtual ForceUpdate and only then runs onChange, so
 * handlers find the widgets already up to date. The background serves as the track when there is
 * one, and the foreground stands in for it otherwise.
 */
#include "engine/ui/ProgressBar.h"

#include "engine/math/Mathf.h"
#include "engine/ui/BasicSprite.h"
#include "engine/ui/EventCamera.h"

namespace engine::ui {

ProgressBar* ProgressBar::current = nullptr;

float ProgressBar::Snap(float v) const {
  v = Mathf::Clamp01(v);
  // Rounds to the nearest step: with 5 steps, 0.3 × 4 = 1.2 rounds to 1 and gives 0.25. One step
  // would divide by zero, hence the test for more than one.
  if (numberOfSteps > 1) {
    float steps = static_cast<float>(numberOfSteps - 1);
    v = Mathf::Round(v * steps) / steps;
  }
  return v;
}

void ProgressBar::Set(float v, bool notify) {
  v = Snap(v);
  // Compared after snapping, so a drag that stays within one step neither redraws nor notifies.
  if (v == value_) return;
  value_ = v;
  ForceUpdate();
  if (!notify) return;
  // Saved and restored because a handler may set another bar, which makes that bar current for a
  // while.
  ProgressBar* previous = current;
  current = this;
  onChange.Execute();
  current = previous;
}

float ProgressBar::alpha() const {
  if (foregroundWidget) return foregroundWidget->alpha();
  return backgroundWidget ? backgroundWidget->alpha() : 1.0f;
}

void ProgressBar::set_alpha(float a) {
  if (foregroundWidget) foregroundWidget->set_alpha(a);
  if (backgroundWidget) backgroundWidget->set_alpha(a);
}

void ProgressBar::ForceUpdate() {
  Widget* fg = foregroundWidget.get();
  if (fg) {
    auto* filled = dynamic_cast<BasicSprite*>(fg);
    if (filled && filled->type() == SpriteType::Filled) {
      filled->set_fillDirection(isHorizontal() ? engine::ui::FillDirection::Horizontal
                                               : engine::ui::FillDirection::Vertical);
      filled->set_invert(isInverted());
      filled->set_fillAmount(value_);
    } else {
      // The full size is measured once, at the first resize, because without a background the
      // foreground is its own reference and later calls have already shrunk it. A full width of
      // 200 at value 0.25 gives 50.
      if (fullWidth_ < 0) {
        const Widget* full = backgroundWidget ? backgroundWidget.get() : fg;
        fullWidth_ = full->width();
        fullHeight_ = full->height();
      }
      if (isHorizontal())
        fg->set_width(Mathf::RoundToInt(static_cast<float>(fullWidth_) * value_));
      else
        fg->set_height(Mathf::RoundToInt(static_cast<float>(fullHeight_) * value_));
    }
  }
  const Widget* track = backgroundWidget ? backgroundWidget.get() : fg;
  if (thumb && track) {
    Corners c = track->worldCorners();
    float f = isInverted() ? 1.0f - value_ : value_;
    // The thumb runs between the midpoints of two opposite edges: left to right when horizontal,
    // bottom to top when vertical.
    Vector3 at = isHorizontal() ? Vector3::Lerp((c[0] + c[1]) * 0.5f, (c[2] + c[3]) * 0.5f, f)
                                : Vector3::Lerp((c[0] + c[3]) * 0.5f, (c[1] + c[2]) * 0.5f, f);
    thumb->set_position(at);
  }
}

void ProgressBar::Start() { ForceUpdate(); }

float ProgressBar::ScreenToValue(Vector2 screenPos) const {
  const Widget* track = backgroundWidget ? backgroundWidget.get() : foregroundWidget.get();
  EventCamera* cam = EventCamera::currentCamera() ? EventCamera::currentCamera() : EventCamera::first();
  // With no track or camera the current value comes back, so a caller that sets the result changes
  // nothing.
  if (!track || !cam) return value_;
  Vector3 local = track->transform().InverseTransformPoint(cam->ScreenToWorldPoint(screenPos));
  Vector4 d = track->drawingDimensions();
  // On a track from -100 to 100, a local x of 50 gives 0.75, or 0.25 when inverted. A track
  // without length gives 0 before inversion instead of dividing by zero.
  float f = isHorizontal() ? (d.z > d.x ? (local.x - d.x) / (d.z - d.x) : 0.0f)
                           : (d.w > d.y ? (local.y - d.y) / (d.w - d.y) : 0.0f);
  f = Mathf::Clamp01(f);
  return isInverted() ? 1.0f - f : f;
}

}  // namespace engine::ui
