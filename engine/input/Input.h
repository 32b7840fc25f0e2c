#pragma once
// What the game reads of the current world's input (see InputSystem.h for how
// the state advances once per frame and how tests inject it).
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"

namespace engine {

class Input {
 public:
  static bool GetKey(KeyCode key) { return System().GetKey(static_cast<int>(key)); }
  static bool GetKeyDown(KeyCode key) { return System().GetKeyDown(static_cast<int>(key)); }
  static bool GetKeyUp(KeyCode key) { return System().GetKeyUp(static_cast<int>(key)); }
  // Codes outside the engine's numbering are never held.
  static bool GetKey(int code) { return System().GetKey(code); }
  static bool GetKeyDown(int code) { return System().GetKeyDown(code); }
  static bool GetKeyUp(int code) { return System().GetKeyUp(code); }
  // By key name ("space", "left shift"); an unknown name is logged and never held.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool anyKey() { return System().anyKey(); }
  static bool anyKeyDown() { return System().anyKeyDown(); }

  // Buttons 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button) { return System().GetMouseButton(button); }
  static bool GetMouseButtonDown(int button) { return System().GetMouseButtonDown(button); }
  static bool GetMouseButtonUp(int button) { return System().GetMouseButtonUp(button); }
  // Pixels, origin bottom left, z 0.
  static Vector3 mousePosition() { return System().mousePosition(); }
  static Vector2 mouseScrollDelta() { return System().mouseScrollDelta(); }
  static bool mousePresent() { return System().mousePresent(); }

  static int touchCount() { return static_cast<int>(System().touches().size()); }
  // An index outside [0, touchCount) is logged and gives a default touch.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches() { return System().touches(); }
  static bool touchSupported() { return System().touchSupported(); }

  // Named buttons and axes ("Fire1", "Jump", "Horizontal", "Mouse X").
  static bool GetButton(std::string_view name) { return System().GetButton(name); }
  static bool GetButtonDown(std::string_view name) { return System().GetButtonDown(name); }
  static bool GetButtonUp(std::string_view name) { return System().GetButtonUp(name); }
  static float GetAxis(std::string_view name) { return System().GetAxis(name); }
  static float GetAxisRaw(std::string_view name) { return System().GetAxis(name); }

  // Characters typed this frame.
  static const std::string& inputString() { return System().inputString(); }

  static Gyroscope& gyro() { return System().gyro(); }
  static bool gyroSupported() { return System().gyroSupported(); }
  static Vector3 acceleration() { return System().acceleration(); }

  static InputSystem& System() { return World::Get().GetSystem<InputSystem>(); }
};

class Cursor {
 public:
  static CursorLockMode lockState() { return Input::System().cursorLock; }
  static void set_lockState(CursorLockMode mode) { Input::System().cursorLock = mode; }
  static bool visible() { return Input::System().cursorVisible; }
  static void set_visible(bool visible) { Input::System().cursorVisible = visible; }
};

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 0;
};

// The window the game draws into and the display it is on.
class Screen {
 public:
  static int width() { return Input::System().screenWidth(); }
  static int height() { return Input::System().screenHeight(); }
  static float dpi() { return Input::System().dpi(); }
  static Resolution currentResolution() {
    auto& s = Input::System();
    return {s.displayWidth(), s.displayHeight(), s.refreshRate()};
  }
  static bool fullScreen() { return Input::System().fullScreen; }
  static void set_fullScreen(bool on) { Input::System().fullScreen = on; }
};

}  // namespace engine
