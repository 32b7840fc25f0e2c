#pragma once
// The UI camera's event component: turns the pointers and keys of engine/input
// into named events on the front-most UI object (see UISystem.cpp for the
// order). Orthographic, 2 world units high, centred on its object.
//
// The statics describe the current world's UI. The "current" ones are set only
// while an event's handlers run and are restored afterwards.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Delegate.h"

namespace engine::ui {

class EventCamera;

enum class ControlScheme { Mouse, Touch, Controller };
enum class ClickNotification { None, Always, BasedOnDelta };

// One pointer: a mouse button (ids -1 left, -2 right, -3 middle) or a finger (0, 1, …).
struct MouseOrTouch {
  int pointerId = -1;
  Vector2 pos;         // pixels
  Vector2 lastPos;
  Vector2 delta;       // this frame
  Vector2 totalDelta;  // since the press
  Ref<EventCamera> camera;
  Ref<SceneObject> pressed;  // the object the press began on
  Ref<SceneObject> current;  // the object under the pointer
  Ref<SceneObject> last;     // under the pointer the frame before
  Ref<SceneObject> dragged;
  bool dragStarted = false;
  ClickNotification clickNotification = ClickNotification::Always;
  float pressTime = 0.0f;
  float clickTime = -1000.0f;
  Ref<SceneObject> lastClicked;
  float tooltipTime = 0.0f;
  bool tooltipShown = false;
};

class EventCamera final : public Behaviour {
 public:
  int cameraDepth = 0;          // cameras with a higher depth are asked first
  float orthographicSize = 1.0f;
  bool orthographic = true;
  int eventReceiverMask = -1;   // layers whose colliders this camera hits
  bool useMouse = true;
  bool useTouch = true;
  bool useKeyboard = true;
  float mouseDragThreshold = 4.0f;  // pixels
  float touchDragThreshold = 40.0f;
  float mouseClickThreshold = 10.0f;
  float touchClickThreshold = 40.0f;
  float tooltipDelay = 1.0f;
  float doubleClickTime = 0.25f;

  bool Covers(int layer) const { return layer >= 0 && layer < 32 && (eventReceiverMask & (1 << layer)) != 0; }
  Vector3 ScreenToWorldPoint(Vector2 pixels) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Ray ScreenPointToRay(Vector2 pixels) const;
  // World units per screen pixel.
  float worldPerPixel() const;

  static std::vector<EventCamera*> list();
  static EventCamera* first();
  static EventCamera* currentCamera();
  static MouseOrTouch* currentTouch();
  static int currentTouchID();
  static ControlScheme currentScheme();
  static SceneObject* hoveredObject();
  static SceneObject* selectedObject();
  // Sends OnSelect(false) to the old object and OnSelect(true) to the new one.
  static void set_selectedObject(SceneObject* object);
  // Hovered by the mouse, or selected under the controller scheme.
  static bool IsHighlighted(const SceneObject* object);
  static bool isOverUI();
  static Vector2 lastEventPosition();
  static bool ignoreAllEvents();
  static void set_ignoreAllEvents(bool ignore);
  // The front-most hit object at a screen position, or null.
  static SceneObject* Raycast(Vector2 screenPos);

  // Global listeners: they see every event, before the object's own handlers.
  static Delegate<SceneObject*, bool>& onPress();
  static Delegate<SceneObject*>& onClick();
  static Delegate<SceneObject*>& onDragStart();
  // After the roots took a new screen size.
  static Delegate<>& onScreenResize();

  void OnEnable() override;
  void OnDisable() override;
  ~EventCamera() override;

 private:
  friend class UISystem;
  friend struct CurrentEventScope;
  static EventCamera* current_;
  static MouseOrTouch* currentTouch_;
  static int currentTouchId_;
};

// Sets the current camera and touch for the handlers of one event.
struct CurrentEventScope {
  CurrentEventScope(EventCamera* camera, MouseOrTouch* touch);
  ~CurrentEventScope();
  CurrentEventScope(const CurrentEventScope&) = delete;
  CurrentEventScope& operator=(const CurrentEventScope&) = delete;

 private:
  EventCamera* camera_;
  MouseOrTouch* touch_;
  int id_;
};

}  // namespace engine::ui
