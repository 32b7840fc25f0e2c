#pragma once
// The one input facade of the game: keys, named buttons and axes merged from
// the physical keyboard (only where an entry allows it), the HUD's on-screen
// buttons (Press) and the touch controller's walk stick and view zone. An
// on-screen press is a value stamped with the frame time at which it changed,
// so its down and up edges are seen by every reader of that one frame.
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace vexel {

struct VexelKeyInput {
  std::string axis;  // the named button or axis it answers to
  int key = 0;       // key code in the engine's numbering; 0 = none
  float val = 0.0f;  // on-screen state: 1 pressed, -1 released, 0 none
  float time = 0.0f; // frame time of the last change of val
  bool native = false;  // the physical key or named button counts too

  VexelKeyInput(std::string axis_, int key_, bool native_) : axis(std::move(axis_)), key(key_), native(native_) {}
};

class VexelInput {
 public:
  VexelInput() = delete;

  static constexpr int STICK_WALK = 0;  // the movement stick of the touch controller
  static constexpr int ZONE_FIRE = 0;   // the drag zone that steers the view

  // A battle runs; without it every axis reads 0. Null: the battle controller exists.
  static inline std::function<bool()> inBattle;

  // The desktop's keys and mouse as axes ("Horizontal", "Mouse X", …), read
  // when neither the walk stick nor the view zone is held; null on a phone.
  static inline std::function<float(std::string_view)> desktopAxes;

  // The 25 entries, in their fixed order.
  static std::array<VexelKeyInput, 25>& keyInput();

  // Every entry of that axis name (or key code): val = 1 if down, else -1 if
  // up, else 0; stamped with the frame time.
  static void Press(std::string_view axis, bool down, bool up);
  static void Press(int key, bool down, bool up);

  // By the first entry with that key code; a code without an entry is never held.
  static bool GetKey(int key);
  // Also false while a UI text field has the focus.
  static bool GetKeyDown(int key);
  static bool GetKeyUp(int key);
  // By the first entry with that axis name.
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  // 0 outside a battle; an entry's val; else the walk stick and the view
  // zone; else the desktop's axes.
  static float GetAxis(std::string_view name);
  // The primary pointer went down this frame (not over a UI widget when nonUI).
  static bool ScreenTouch(bool nonUI);
};

}  // namespace vexel
