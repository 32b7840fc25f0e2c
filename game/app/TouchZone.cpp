/*
 * Turns the touch events a zone receives into a drag delta and, when asked to, passes the same
 * events on to one control under the finger. The base class first decides whether an event belongs
 * to the owning finger; only then is the touch recorded in lastTouch, a receiver picked on the
 * press, and the event forwarded. That receiver stays the same for the drags and the release that
 * follow.
 */
#include "game/app/TouchZone.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UISystem.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"

namespace vexel {

engine::Vector2 TouchZone::GetUniDragDelta(TouchCoordSys system) {
  // _evtime is stamped by each accepted event, so an older stamp means the kept delta was already
  // used in an earlier frame.
  if (_evtime < engine::Time::time()) _delta = engine::Vector2::zero;
  if (system == TouchCoordSys::SCREEN_PX) return _delta;
  // A move of 96 pixels on a screen 1920 wide gives x = 0.05.
  return {_delta.x / static_cast<float>(engine::Screen::width()),
          _delta.y / static_cast<float>(engine::Screen::height())};
}

bool TouchZone::InternalStateChange(int touchId, bool down, bool up) {
  if (!TouchableControl::InternalStateChange(touchId, down, up)) return false;
  if (const engine::ui::MouseOrTouch* touch = engine::ui::EventCamera::currentTouch()) {
    lastTouch.camera = touch->camera;
    lastTouch.pos = touch->pos;
  } else {
    lastTouch.camera = engine::ui::Tools::FindCameraForLayer(gameObject().layer());
  }
  if (down) {
    TouchableControl* hit = nullptr;
    TouchController* controller = TouchController::instance.get();
    if (nonExclusiveTouches && controller && lastTouch.camera) {
      const engine::Ray ray = lastTouch.camera->ScreenPointToRay(lastTouch.pos);
      hit = Raycast(ray, controller->zones);
      if (!hit) hit = Raycast(ray, controller->sticks);
    }
    lastTouch.current = lastTouch.pressed = hit ? &hit->gameObject() : nullptr;
  } else {
    // Drags and releases do no new raycast, so a finger that slides off the receiver still drives
    // it.
    lastTouch.current = lastTouch.pressed;
  }
  BubbleEvent(lastTouch.current.get(), down, up);
  lastTouch.last = lastTouch.current;
  // Cleared only after the event was passed on, or the receiver would miss its release.
  if (up) lastTouch.pressed = nullptr;
  return true;
}

namespace {

bool HandOverPress(int pointerId, engine::SceneObject* from, engine::SceneObject* to) {
  engine::ui::UISystem* ui = engine::ui::UISystem::Find();
  return ui != nullptr && ui->HandOverPress(pointerId, from, to);
}

}  // namespace

// Hidden while a finger holds it (an overlay that steps aside), the zone gives
// the press it passed on to the control beneath, which keeps the finger.
void TouchZone::OnDisable() {
  engine::SceneObject* beneath = lastTouch.pressed.get();
  TouchableControl* held = beneath ? beneath->GetComponent<TouchableControl>() : nullptr;
  // Both references are emptied after a successful hand-over because the base OnDisable sends a
  // release through the virtual InternalStateChange, which would otherwise reach the control that
  // now keeps the finger.
  if (_isPressed && held && held != this && held->_isPressed && held->_currentTouchID == _currentTouchID &&
      HandOverPress(_currentTouchID, &gameObject(), beneath))
    lastTouch.pressed = lastTouch.current = nullptr;
  TouchableControl::OnDisable();
}

template <class List>
TouchableControl* TouchZone::Raycast(const engine::Ray& ray, const List& controls) {
  const int ownDepth = depth();
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    TouchableControl* control = it->get();
    if (!control || control == this || !control->col) continue;
    // With an own depth of 5, a control at 5 can be hit and one at 6 is skipped.
    if (control->depth() > ownDepth) continue;
    if (control->col->Raycast(ray, 1000.0f)) return control;
  }
  return nullptr;
}

void TouchZone::BubbleEvent(engine::SceneObject* object, bool down, bool up) {
  if (!object || object == &gameObject() || _bubleNow) return;
  TouchableControl* control = object->GetComponent<TouchableControl>();
  if (!control || control == this) return;
  _bubleNow = control;
  // Cleared on every way out, so a failing control cannot leave the zone stuck.
  struct Clear {
    engine::Ref<TouchableControl>& slot;
    ~Clear() { slot = nullptr; }
  } clear{_bubleNow};
  control->InternalStateChange(_currentTouchID, down, up);
}

}  // namespace vexel
