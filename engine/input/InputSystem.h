#pragma once
// The input of one world: keys, mouse, touches, named buttons and axes, the
// gyroscope, the accelerometer, the on-screen keyboard, the cursor and the screen.
//
// The platform (or a test) injects what the devices report at any time; at the
// start of every frame (PreUpdate) the injected events become the frame's state,
// so every reader of one frame sees the same held/down/up answers. A key, button
// or touch changes at most once per frame: an event that would change it a second
// time waits, with everything injected after it, for the next frame. A tap
// injected between two frames is therefore seen going down in one frame and up in
// the next.
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // pixels, origin bottom left
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

struct Gyroscope {
  bool enabled = false;
  Vector3 rotationRate;          // radians per second
  Vector3 rotationRateUnbiased;  // drift removed
  Quaternion attitude = Quaternion::identity;
  Vector3 gravity{0, -1, 0};
  Vector3 userAcceleration;
  float updateInterval = 0.0166667f;
};

enum class CursorLockMode { None, Locked, Confined };

class TouchScreenKeyboard;

// A named button or axis: keys that drive it, or a mouse movement.
struct InputAxis {
  enum class Source { Keys, MouseX, MouseY, MouseWheel };
  std::string name;
  Source source = Source::Keys;
  std::vector<KeyCode> positive;
  std::vector<KeyCode> negative;
  float sensitivity = 1.0f;  // mouse axes: units per pixel
};

class InputSystem final : public WorldSystem {
 public:
  explicit InputSystem(World& world);
  ~InputSystem() override;

  void PreUpdate() override;

  // --- Injection (platform layer and tests) -------------------------------
  void PressKey(KeyCode key) { Queue(Event::Make(Event::Key, static_cast<int>(key), true)); }
  void ReleaseKey(KeyCode key) { Queue(Event::Make(Event::Key, static_cast<int>(key), false)); }
  void SetMousePosition(Vector2 pixels);
  void PressMouseButton(int button) { Queue(Event::Make(Event::MouseButton, button, true)); }
  void ReleaseMouseButton(int button) { Queue(Event::Make(Event::MouseButton, button, false)); }
  void ScrollMouse(Vector2 delta);
  // A captured mouse's movement in pixels (y up): it turns the view and
  // leaves the pointer where it was.
  void MoveCapturedMouse(Vector2 delta) { Queue(Event::Make(Event::Look, 0, false, delta)); }
  // Lets go of every held key and button (the window lost the focus, so their
  // releases would never come).
  void ReleaseAll();
  void BeginTouch(int fingerId, Vector2 pixels);
  void MoveTouch(int fingerId, Vector2 pixels);
  void EndTouch(int fingerId, bool canceled = false);
  // Characters typed this frame (UTF-8; "\b" erases, "\n" returns).
  void TypeText(std::string_view utf8);
  // Overrides a named axis until cleared (a joystick, a test).
  void SetAxis(std::string_view name, float value);
  void ClearAxis(std::string_view name);
  void DefineAxis(InputAxis axis);
  void SetGyroscope(Vector3 rotationRateUnbiased, Quaternion attitude = Quaternion::identity,
                    Vector3 rotationRate = Vector3::zero);
  void SetGyroscopeSupported(bool supported) { gyroSupported_ = supported; }
  void SetAcceleration(Vector3 acceleration) { acceleration_ = acceleration; }
  void SetTouchSupported(bool supported) { touchSupported_ = supported; }
  void SetMousePresent(bool present) { mousePresent_ = present; }
  void SetScreenSize(int width, int height);
  void SetDisplay(int width, int height, int refreshRate);
  void SetDpi(float dpi) { dpi_ = dpi; }

  // The open on-screen keyboard, or null.
  std::shared_ptr<TouchScreenKeyboard> keyboard() const { return keyboard_; }
  // Typing on the open keyboard; both do nothing without one.
  void TypeOnKeyboard(std::string_view utf8);
  void SubmitKeyboard();
  void CancelKeyboard();

  // --- Frame state ----------------------------------------------------------
  bool GetKey(int code) const;
  bool GetKeyDown(int code) const;
  bool GetKeyUp(int code) const;
  bool anyKey() const;
  bool anyKeyDown() const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vector2 mousePosition() const { return mouse_; }
  Vector2 mouseDelta() const { return mouse_ - lastMouse_; }
  Vector2 mouseScrollDelta() const { return scroll_; }
  // The captured mouse's movement this frame.
  Vector2 capturedMouseDelta() const { return look_; }
  bool mousePresent() const { return mousePresent_; }
  const std::vector<Touch>& touches() const { return touches_; }
  bool touchSupported() const { return touchSupported_; }
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  float GetAxis(std::string_view name) const;
  const std::string& inputString() const { return typed_; }
  Gyroscope& gyro() { return gyro_; }
  bool gyroSupported() const { return gyroSupported_; }
  Vector3 acceleration() const { return acceleration_; }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  int displayWidth() const { return displayWidth_; }
  int displayHeight() const { return displayHeight_; }
  int refreshRate() const { return refreshRate_; }
  float dpi() const { return dpi_; }
  bool fullScreen = false;
  CursorLockMode cursorLock = CursorLockMode::None;
  bool cursorVisible = true;

 private:
  friend class TouchScreenKeyboard;
  struct Event {
    enum Kind { Key, MouseButton, MouseMove, Scroll, TouchBegin, TouchMove, TouchEnd, TouchCancel, Text, Look };
    Kind kind;
    int id = 0;
    bool down = false;
    Vector2 vec;
    std::string text;
    static Event Make(Kind kind, int id = 0, bool down = false, Vector2 vec = {}, std::string text = {}) {
      return {kind, id, down, vec, std::move(text)};
    }
  };
  struct Edge {
    bool held = false, down = false, up = false;
  };
  void Queue(Event e) { pending_.push_back(std::move(e)); }
  // False when the event would be a second change of its key, button or touch.
  bool Apply(const Event& e, std::set<std::pair<int, int>>& changed);
  Touch* FindTouch(int fingerId);
  const InputAxis* FindAxis(std::string_view name) const;
  void OpenKeyboard(const std::shared_ptr<TouchScreenKeyboard>& keyboard);

  std::deque<Event> pending_;
  std::array<Edge, kKeyCodeCount> keys_{};
  Vector2 mouse_, lastMouse_, pendingMouse_;
  Vector2 scroll_, look_;
  std::vector<Touch> touches_;
  std::string typed_;
  std::vector<InputAxis> axes_;
  std::map<std::string, float, std::less<>> axisOverrides_;
  mutable std::set<std::string, std::less<>> reportedUnknown_;
  Gyroscope gyro_;
  Vector3 gyroRate_, gyroRateUnbiased_;
  Quaternion gyroAttitude_ = Quaternion::identity;
  bool gyroSupported_ = true;
  Vector3 acceleration_;
  bool touchSupported_ = false;
  bool mousePresent_ = true;
  int screenWidth_ = 1920, screenHeight_ = 1080;
  int displayWidth_ = 1920, displayHeight_ = 1080, refreshRate_ = 60;
  float dpi_ = 96.0f;
  std::shared_ptr<TouchScreenKeyboard> keyboard_;
};

}  // namespace engine
