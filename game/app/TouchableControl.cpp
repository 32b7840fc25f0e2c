/*
 * Keeps the press state of one on-screen control. OnPress, OnDrag and OnDisable all lead to the
 * virtual InternalStateChange, which filters by finger, updates flags and positions and then calls
 * StateUpdate; BeforeInput later ends the one-step flags.
 */
#include "game/app/TouchableControl.h"

#include "engine/core/Time.h"
#include "engine/ui/EventCamera.h"
#include "engine/core/MessagesTable.h"

namespace vexel {

void TouchableControl::Awake() { col = GetComponent<engine::ui::BoxCollider>(); }

engine::ui::Widget* TouchableControl::widget() {
  // An empty reference starts a new search, so a widget added later is still found.
  if (!widgetLooked_ || !_widget) {
    _widget = gameObject().GetComponentInChildren<engine::ui::Widget>(true);
    widgetLooked_ = true;
  }
  return _widget.get();
}

int TouchableControl::depth() {
  engine::ui::Widget* w = widget();
  return w ? w->depth() : 0;
}

void TouchableControl::OnPress(bool pressed) {
  InternalStateChange(engine::ui::EventCamera::currentTouchID(), pressed, !pressed);
}

void TouchableControl::OnDrag(engine::Vector2) {
  InternalStateChange(engine::ui::EventCamera::currentTouchID(), false, false);
}

// A held control gets a release here; one that is not held gets an event with neither flag.
void TouchableControl::OnDisable() { InternalStateChange(_currentTouchID, false, _isPressed); }

bool TouchableControl::InternalStateChange(int touchId, bool down, bool up) {
  if (_isPressed && touchId != _currentTouchID) return false;
  _currentTouchID = touchId;
  _evtime = engine::Time::time();
  _isUp = up;
  _isDown = down;
  // A drag arrives with both flags false and must leave the pressed state alone.
  if (down || up) _isPressed = down;
  if (const engine::ui::MouseOrTouch* touch = engine::ui::EventCamera::currentTouch()) {
    if (down) {
      _delta = _totalDelta = engine::Vector2::zero;
    } else {
      _totalDelta = touch->totalDelta;
      _delta = touch->delta;
    }
    if (const engine::ui::EventCamera* camera = engine::ui::EventCamera::currentCamera()) {
      engine::Vector3 world = camera->ScreenToWorldPoint(touch->pos);
      _touchPos = transform().InverseTransformPoint(world);
    }
  }
  StateUpdate();
  return true;
}

void TouchableControl::BeforeInput() {
  // StateUpdate runs only if a flag really ends, not on every step.
  if (_isUp || _isDown) {
    _delta = _totalDelta = engine::Vector2::zero;
    _isUp = _isDown = false;
    StateUpdate();
  } else {
    _isUp = _isDown = false;
  }
}

ENGINE_MESSAGES_TABLE(TouchableControl, OnPress, OnDrag)

}  // namespace vexel
