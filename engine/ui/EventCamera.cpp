/*
 * Converts between screen pixels and world units for an orthographic camera, and gives static
 * access to the event state that UISystem holds. The current camera, touch and touch id are kept
 * here instead, and a CurrentEventScope sets them for as long as it lives. Cameras join UISystem's
 * list when enabled and leave it when disabled or destroyed.
 */
#include "engine/ui/EventCamera.h"

#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

EventCamera* EventCamera::current_ = nullptr;
MouseOrTouch* EventCamera::currentTouch_ = nullptr;
int EventCamera::currentTouchId_ = -1;

// The old values are saved before the body overwrites them, so scopes can nest and each one puts
// back what it found.
CurrentEventScope::CurrentEventScope(EventCamera* camera, MouseOrTouch* touch)
    : camera_(EventCamera::current_), touch_(EventCamera::currentTouch_), id_(EventCamera::currentTouchId_) {
  EventCamera::current_ = camera;
  EventCamera::currentTouch_ = touch;
  // Without a touch the id is -1, the same as when no event is running.
  EventCamera::currentTouchId_ = touch ? touch->pointerId : -1;
}

CurrentEventScope::~CurrentEventScope() {
  EventCamera::current_ = camera_;
  EventCamera::currentTouch_ = touch_;
  EventCamera::currentTouchId_ = id_;
}

float EventCamera::worldPerPixel() const {
  int h = Screen::height();
  // orthographicSize is half the view's height in world units: a size of 360 on a screen 720
  // pixels high gives 1 unit per pixel. A screen without height gives 0.
  return h > 0 ? 2.0f * orthographicSize / static_cast<float>(h) : 0.0f;
}

Vector3 EventCamera::ScreenToWorldPoint(Vector2 px) const {
  float k = worldPerPixel();
  Vector3 c = transform().position();
  // The camera's position is the centre of the screen: at 1 unit per pixel and 800 pixels wide,
  // pixel x = 500 lies 100 units to its right.
  return {c.x + (px.x - static_cast<float>(Screen::width()) * 0.5f) * k,
          c.y + (px.y - static_cast<float>(Screen::height()) * 0.5f) * k, c.z};
}

Vector3 EventCamera::WorldToScreenPoint(const Vector3& world) const {
  float k = worldPerPixel();
  Vector3 c = transform().position();
  // A scale of 0 comes from a screen without height, and dividing by it would give no usable
  // point.
  if (k <= 0.0f) return Vector3::zero;
  return {(world.x - c.x) / k + static_cast<float>(Screen::width()) * 0.5f,
          (world.y - c.y) / k + static_cast<float>(Screen::height()) * 0.5f, world.z - c.z};
}

Vector3 EventCamera::WorldToViewportPoint(const Vector3& world) const {
  Vector3 s = WorldToScreenPoint(world);
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return {w > 0 ? s.x / w : 0.0f, h > 0 ? s.y / h : 0.0f, s.z};
}

Ray EventCamera::ScreenPointToRay(Vector2 px) const {
  Vector3 p = ScreenToWorldPoint(px);
  // The ray starts 10 units back from the camera's z, so a box slightly behind the camera can
  // still be met.
  p.z -= 10.0f;  // the near plane of the UI camera
  return Ray(p, Vector3::forward);
}

std::vector<EventCamera*> EventCamera::list() { return UISystem::Get().SortedCameras(); }

EventCamera* EventCamera::first() {
  auto cams = list();
  return cams.empty() ? nullptr : cams.front();
}

EventCamera* EventCamera::currentCamera() { return current_; }
MouseOrTouch* EventCamera::currentTouch() { return currentTouch_; }
int EventCamera::currentTouchID() { return currentTouchId_; }
ControlScheme EventCamera::currentScheme() { return UISystem::Get().scheme; }
SceneObject* EventCamera::hoveredObject() { return UISystem::Get().hovered.get(); }
SceneObject* EventCamera::selectedObject() { return UISystem::Get().selected.get(); }
void EventCamera::set_selectedObject(SceneObject* object) { UISystem::Get().SetSelected(object); }

bool EventCamera::IsHighlighted(const SceneObject* object) {
  if (!object) return false;
  UISystem& s = UISystem::Get();
  // With a controller the selected object counts as highlighted, whatever the pointer last
  // hovered.
  if (s.scheme == ControlScheme::Controller) return s.selected.get() == object;
  return s.hovered.get() == object;
}

bool EventCamera::isOverUI() { return UISystem::Get().overUI; }
Vector2 EventCamera::lastEventPosition() { return UISystem::Get().lastEventPosition; }
bool EventCamera::ignoreAllEvents() { return UISystem::Get().ignoreAllEvents; }
void EventCamera::set_ignoreAllEvents(bool ignore) { UISystem::Get().ignoreAllEvents = ignore; }
SceneObject* EventCamera::Raycast(Vector2 screenPos) { return UISystem::Get().Raycast(screenPos); }

Delegate<SceneObject*, bool>& EventCamera::onPress() { return UISystem::Get().onPress; }
Delegate<SceneObject*>& EventCamera::onClick() { return UISystem::Get().onClick; }
Delegate<SceneObject*>& EventCamera::onDragStart() { return UISystem::Get().onDragStart; }
Delegate<>& EventCamera::onScreenResize() { return UISystem::Get().onScreenResize; }

void EventCamera::OnEnable() { UISystem::Join(&UISystem::cameras, this); }

void EventCamera::OnDisable() { UISystem::Leave(&UISystem::cameras, this); }

// Leaving here too keeps a destroyed camera's pointer out of the list.
EventCamera::~EventCamera() { UISystem::Leave(&UISystem::cameras, this); }

}  // namespace engine::ui
