#pragma once
// Base of the on-screen battle controls (sticks and drag zones): a component on
// a UI object with a collider, fed by the toolkit's "OnPress" and "OnDrag"
// events. The first finger that presses a control owns it until it lifts; the
// down and up flags last until the controller's next frame step.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/Widget.h"

namespace vexel {

class TouchableControl : public engine::Behaviour {
 public:
  int _currentTouchID = 0;
  bool _isDown = false;
  bool _isUp = false;
  bool _isPressed = false;
  engine::Ref<engine::ui::BoxCollider> col;
  engine::Vector2 _totalDelta;  // pixels since the press
  engine::Vector2 _delta;       // pixels of the last event
  engine::Vector3 _touchPos;    // in the control's local space
  float _evtime = 0.0f;

  // Takes one event of a touch; false when another finger holds the control.
  virtual bool InternalStateChange(int touchId, bool down, bool up);
  virtual void StateUpdate() {}
  // The controller's frame step: ends the down and up flags.
  virtual void BeforeInput();

  bool UniPressed(int = 0, int = 0) const { return _isPressed; }
  // The drawing depth of the control's widget (0 without one).
  int depth();
  // The first widget on the control or below it, cached.
  engine::ui::Widget* widget();

  void Awake() override;
  void OnDisable() override;

  void OnPress(bool pressed);
  void OnDrag(engine::Vector2 delta);

 private:
  engine::Ref<engine::ui::Widget> _widget;
  bool widgetLooked_ = false;
  ENGINE_MESSAGES(TouchableControl)};

}  // namespace vexel
