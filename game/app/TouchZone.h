#pragma once
// A drag area of the battle HUD: steers the view and carries the touch
// buttons. With `nonExclusiveTouches` a press also reaches one control under it
// (the front-most zone not above it, else a stick), which then follows the same
// finger through this zone's events.
#include <string>

#include "engine/math/Vector2.h"
#include "engine/ui/EventCamera.h"
#include "game/app/TouchableControl.h"

namespace vexel {

enum class TouchCoordSys { SCREEN_PX = 0, SCREEN_NORMALIZED = 1 };

class TouchZone : public TouchableControl {
 public:
  bool nonExclusiveTouches = false;
  // This zone's own copy of the toolkit's touch; its objects are the control
  // the events are passed on to.
  engine::ui::MouseOrTouch lastTouch;
  engine::Ref<TouchableControl> _bubleNow;

  bool Pressed(int = 0, int = 0, int = 0) const { return _isPressed; }
  bool JustPressed(int = 0, int = 0, int = 0) const { return _isDown; }
  bool JustReleased() const { return _isUp; }
  bool Dragged(int = 0) const { return false; }
  virtual std::string GetName() const { return gameObject().name(); }
  // The last event's movement; zero when the zone had no event this frame.
  engine::Vector2 GetUniDragDelta(TouchCoordSys system);

  bool InternalStateChange(int touchId, bool down, bool up) override;
  void OnDisable() override;

 private:
  template <class List>
  TouchableControl* Raycast(const engine::Ray& ray, const List& controls);
  void BubbleEvent(engine::SceneObject* object, bool down, bool up);
};

}  // namespace vexel
