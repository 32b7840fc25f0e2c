/*
 * Draws the value as a handle's position along the background and reads it back from the pointer.
 * Bar size and value both feed ForceUpdate, which resizes the handle first and then places it,
 * while OnPointer turns a point on the track into a value and passes it to set_value, which
 * redraws and notifies.
 */
#include "engine/ui/ScrollBar.h"

#include "engine/math/Mathf.h"

namespace engine::ui {

void ScrollBar::set_barSize(float size) {
  size = Mathf::Clamp01(size);
  if (size == barSize_) return;
  barSize_ = size;
  ForceUpdate();
}

void ScrollBar::ForceUpdate() {
  Widget* fg = foregroundWidget.get();
  Widget* bg = backgroundWidget.get();
  if (!fg || !bg) return;
  Vector4 d = bg->drawingDimensions();
  bool horizontal = isHorizontal();
  float length = horizontal ? d.z - d.x : d.w - d.y;
  // The minimum keeps the handle visible when the content is very long.
  float handle = Mathf::Max(static_cast<float>(Widget::kMinSize), length * barSize_);
  if (horizontal)
    fg->set_width(Mathf::RoundToInt(handle));
  else
    fg->set_height(Mathf::RoundToInt(handle));
  // Handle centre in the background's space (scroll bars running top to bottom are inverted).
  float f = isInverted() ? 1.0f - value() : value();
  float lo = horizontal ? d.x : d.y;
  // The centre travels only length - handle, so the handle stays inside the track: for length 200
  // and handle 50 it runs from lo + 25 to lo + 175.
  float centre = lo + handle * 0.5f + (length - handle) * f;
  Vector3 world = bg->transform().TransformPoint(horizontal ? Vector3(centre, (d.y + d.w) * 0.5f)
                                                            : Vector3((d.x + d.z) * 0.5f, centre));
  // Read after the resize, since the offset from the pivot to the handle's centre depends on its
  // new size.
  Vector4 fd = fg->drawingDimensions();
  Vector3 offset((fd.x + fd.z) * 0.5f, (fd.y + fd.w) * 0.5f);  // the handle's own centre
  fg->transform().set_position(world - fg->transform().TransformVector(offset));
}

void ScrollBar::OnPointer(Vector2 screenPos) {
  float f = ScreenToValue(screenPos);  // 0..1 along the track, in the bar's direction
  float free = 1.0f - barSize_;
  // Centres the handle on the pointer: with bar size 0.2, f = 0.3 gives (0.3 - 0.1) ÷ 0.8 = 0.25.
  // A handle that fills the track has nowhere to go and gives 0.
  set_value(free > 0.0f ? (f - barSize_ * 0.5f) / free : 0.0f);
}

}  // namespace engine::ui
