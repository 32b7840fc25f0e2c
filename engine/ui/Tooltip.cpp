/*
 * Shows one shared tooltip, found through a file-level reference that Awake sets. The static calls
 * forward to that instance and do nothing without one. Hiding is showing an empty message, which
 * turns the alpha to 0 and leaves the object active.
 */
#include "engine/ui/Tooltip.h"

#include "engine/ui/EventCamera.h"

namespace engine::ui {
namespace {
Ref<Tooltip> gInstance;
}

Tooltip* Tooltip::instance() { return gInstance.get(); }

void Tooltip::Awake() {
  gInstance = this;
  visible_ = false;
  if (text) text->set_alpha(0.0f);
  if (background) background->set_alpha(0.0f);
}

void Tooltip::OnDestroy() {
  // A later tooltip may have taken the reference over; only the current holder clears it.
  if (gInstance.get() == this) gInstance = nullptr;
}

void Tooltip::SetText(std::string_view message) {
  visible_ = !message.empty();
  if (!text) return;
  text->set_text(std::string(message));
  float a = visible_ ? 1.0f : 0.0f;
  text->set_alpha(a);
  if (background) background->set_alpha(a);
  if (!visible_) return;
  // Measured after set_text, so the background fits the new message: 50 by 10 with padding 8 gives
  // 66 by 26.
  Vector2 size = text->printedSize();
  if (background)
    background->SetDimensions(static_cast<int>(size.x) + 2 * padding, static_cast<int>(size.y) + 2 * padding);
  // Next to the pointer, in the tooltip's parent space.
  if (EventCamera* cam = EventCamera::first()) {
    Vector3 world = cam->ScreenToWorldPoint(EventCamera::lastEventPosition());
    Transform& t = transform();
    Vector3 local = t.parent() ? t.parent()->InverseTransformPoint(world) : world;
    t.set_localPosition(Vector3(local.x, local.y, t.localPosition().z));
  }
}

void Tooltip::Show(std::string_view message) {
  if (Tooltip* t = instance()) t->SetText(message);
}

void Tooltip::Hide() { Show({}); }

bool Tooltip::isVisible() {
  Tooltip* t = instance();
  return t && t->visible_;
}

}  // namespace engine::ui
