/*
 * Collects input as queued events and turns them into one steady state per frame. PreUpdate clears
 * the edges of the last frame and applies the queue in order through Apply, stopping at the first
 * event that has to wait for the next frame. The getters only read that state, so their answers
 * hold until the next PreUpdate. Axis overrides, axis definitions and the screen size skip the
 * queue and count at once. The static facades at the end forward to the system of the current
 * world.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/input/TouchScreenKeyboard.h"

namespace engine {
namespace {

// Guards the index into keys_. Code 0 is refused along with everything out of range.
bool ValidKey(int code) { return code > 0 && code < kKeyCodeCount; }
bool ValidButton(int button) { return button >= 0 && button < kMouseButtonCount; }
// Mouse buttons live in the same table as keys, at consecutive codes from Mouse0, so GetKey and
// GetMouseButton read the same entry.
int MouseKey(int button) { return static_cast<int>(KeyCode::Mouse0) + button; }

InputAxis KeyAxis(std::string name, std::vector<KeyCode> positive, std::vector<KeyCode> negative = {}) {
  InputAxis a;
  a.name = std::move(name);
  a.positive = std::move(positive);
  a.negative = std::move(negative);
  return a;
}

InputAxis MouseAxis(std::string name, InputAxis::Source source, float sensitivity) {
  InputAxis a;
  a.name = std::move(name);
  a.source = source;
  a.sensitivity = sensitivity;
  return a;
}

}  // namespace

InputSystem::InputSystem(World&) {
  // The desktop defaults of the engine's input settings.
  axes_.push_back(KeyAxis("Horizontal", {KeyCode::D, KeyCode::RightArrow}, {KeyCode::A, KeyCode::LeftArrow}));
  axes_.push_back(KeyAxis("Vertical", {KeyCode::W, KeyCode::UpArrow}, {KeyCode::S, KeyCode::DownArrow}));
  axes_.push_back(KeyAxis("Fire1", {KeyCode::Mouse0, KeyCode::LeftControl}));
  axes_.push_back(KeyAxis("Fire2", {KeyCode::Mouse1, KeyCode::LeftAlt}));
  axes_.push_back(KeyAxis("Fire3", {KeyCode::Mouse2, KeyCode::LeftShift}));
  axes_.push_back(KeyAxis("Jump", {KeyCode::Space}));
  axes_.push_back(KeyAxis("Submit", {KeyCode::Return, KeyCode::KeypadEnter}));
  axes_.push_back(KeyAxis("Cancel", {KeyCode::Escape}));
  axes_.push_back(MouseAxis("Mouse X", InputAxis::Source::MouseX, 0.1f));
  axes_.push_back(MouseAxis("Mouse Y", InputAxis::Source::MouseY, 0.1f));
  axes_.push_back(MouseAxis("Mouse ScrollWheel", InputAxis::Source::MouseWheel, 0.1f));
}

InputSystem::~InputSystem() = default;

void InputSystem::SetMousePosition(Vector2 pixels) {
  Queue(Event::Make(Event::MouseMove, 0, false, pixels));
}

void InputSystem::ScrollMouse(Vector2 delta) {
  Queue(Event::Make(Event::Scroll, 0, false, delta));
}

// Goes through the queue like real releases, so the up edges show in the next PreUpdate. Mouse
// buttons are included, touches are not.
void InputSystem::ReleaseAll() {
  for (int code = 1; code < kKeyCodeCount; ++code)
    if (keys_[code].held) Queue(Event::Make(Event::Key, code, false));
}

void InputSystem::BeginTouch(int fingerId, Vector2 pixels) {
  Queue(Event::Make(Event::TouchBegin, fingerId, false, pixels));
}

void InputSystem::MoveTouch(int fingerId, Vector2 pixels) {
  Queue(Event::Make(Event::TouchMove, fingerId, false, pixels));
}

void InputSystem::EndTouch(int fingerId, bool canceled) {
  Queue(Event::Make(canceled ? Event::TouchCancel : Event::TouchEnd, fingerId));
}

void InputSystem::TypeText(std::string_view utf8) {
  Queue(Event::Make(Event::Text, 0, false, {}, std::string(utf8)));
}

// Stays in force until ClearAxis. GetAxis and GetButton look here first, while GetButtonDown and
// GetButtonUp go by the keys.
void InputSystem::SetAxis(std::string_view name, float value) {
  axisOverrides_.insert_or_assign(std::string(name), value);
}

void InputSystem::ClearAxis(std::string_view name) {
  if (auto it = axisOverrides_.find(name); it != axisOverrides_.end()) axisOverrides_.erase(it);
}

// Replacing by name keeps names unique, which FindAxis needs because it stops at the first match.
void InputSystem::DefineAxis(InputAxis axis) {
  for (InputAxis& a : axes_)
    if (a.name == axis.name) {
      a = std::move(axis);
      return;
    }
  axes_.push_back(std::move(axis));
}

void InputSystem::SetGyroscope(Vector3 rotationRateUnbiased, Quaternion attitude, Vector3 rotationRate) {
  gyroRateUnbiased_ = rotationRateUnbiased;
  // A zero rotationRate stands for "not given" and takes the unbiased rate.
  gyroRate_ = rotationRate == Vector3::zero ? rotationRateUnbiased : rotationRate;
  gyroAttitude_ = attitude;
}

void InputSystem::SetScreenSize(int width, int height) {
  // Bad sizes are logged and the previous size is kept.
  if (width <= 0 || height <= 0) {
    Log::Error("Input: screen size must be positive, got " + std::to_string(width) + "x" +
               std::to_string(height));
    return;
  }
  screenWidth_ = width;
  screenHeight_ = height;
}

void InputSystem::SetDisplay(int width, int height, int refreshRate) {
  if (width <= 0 || height <= 0 || refreshRate <= 0) {
    Log::Error("Input: display size and refresh rate must be positive");
    return;
  }
  displayWidth_ = width;
  displayHeight_ = height;
  refreshRate_ = refreshRate;
}

// The pointer leads into touches_ and is good only until a touch is added or erased.
Touch* InputSystem::FindTouch(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void InputSystem::PreUpdate() {
  for (Edge& k : keys_) k.down = k.up = false;
  scroll_ = look_ = Vector2::zero;
  typed_.clear();
  // Taken before the queue is applied, so lastMouse_ holds the position of the frame before.
  lastMouse_ = mouse_;
  // A finished touch stays readable for one whole frame and is dropped here. The others count as
  // stationary until a move arrives.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2::zero;
  }

  // What has already changed this frame: {0, key code} or {1, finger id}. The first number keeps
  // key 5 and finger 5 apart.
  std::set<std::pair<int, int>> changed;
  while (!pending_.empty()) {
    // An event that cannot be applied stays at the front and holds back everything behind it,
    // which preserves the order. A press and release of one key queued together thus become a down
    // in this frame and an up in the next, and a quick tap is not lost.
    if (!Apply(pending_.front(), changed)) break;
    pending_.pop_front();
  }

  if (gyro_.enabled && gyroSupported_) {
    gyro_.rotationRate = gyroRate_;
    gyro_.rotationRateUnbiased = gyroRateUnbiased_;
    gyro_.attitude = gyroAttitude_;
  } else {
    // Only the rates fall to zero; the attitude keeps its last value.
    gyro_.rotationRate = gyro_.rotationRateUnbiased = Vector3::zero;
  }
}

// Returns true when the event is finished with, even if it was ignored, and false when it must be
// tried again next frame. Returning false for an event that can never apply would block the queue
// for good.
bool InputSystem::Apply(const Event& e, std::set<std::pair<int, int>>& changed) {
  switch (e.kind) {
    case Event::Key:
    case Event::MouseButton: {
      // A bad button becomes -1, which ValidKey refuses; adding it to Mouse0 could hit the code of
      // some other key.
      int code = e.kind == Event::Key ? e.id : (ValidButton(e.id) ? MouseKey(e.id) : -1);
      if (!ValidKey(code)) {
        Log::Warning("Input: ignored an event of unknown key or button " + std::to_string(e.id));
        return true;
      }
      Edge& k = keys_[code];
      // Tested before `changed`, so a repeated press neither makes a second edge nor uses up the
      // key's one change per frame.
      if (k.held == e.down) return true;  // no change
      if (!changed.insert({0, code}).second) return false;
      k.held = e.down;
      (e.down ? k.down : k.up) = true;
      return true;
    }
    case Event::MouseMove:
      mouse_ = e.vec;
      return true;
    case Event::Scroll:
      // Adds up, as several scroll events may arrive in one frame.
      scroll_ += e.vec;
      return true;
    case Event::Look:
      look_ += e.vec;
      return true;
    case Event::Text:
      typed_ += e.text;
      return true;
    case Event::TouchBegin: {
      if (Touch* t = FindTouch(e.id)) {
        // Lifted this frame: it begins again next frame.
        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
        Log::Warning("Input: touch " + std::to_string(e.id) + " began twice");
        return true;
      }
      if (!changed.insert({1, e.id}).second) return false;
      touches_.push_back({e.id, e.vec, Vector2::zero, TouchPhase::Began, 1});
      return true;
    }
    case Event::TouchMove: {
      Touch* t = FindTouch(e.id);
      if (!t) return true;  // a move of a finger that is not down
      // A move behind the finger's end waits a frame; by then the touch is gone and the move is
      // dropped, unless the finger began again.
      if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
      // Sums the steps of the frame: moves from x 10 to 15 and then to 12 leave a delta of 2.
      t->deltaPosition += e.vec - t->position;
      t->position = e.vec;
      // A touch that moves in its first frame still reads as Began, or its start would go unseen.
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      return true;
    }
    case Event::TouchEnd:
    case Event::TouchCancel: {
      Touch* t = FindTouch(e.id);
      if (!t) return true;
      // A touch that began in this frame ends in the next one, so Began and the end phase are both
      // visible.
      if (!changed.insert({1, e.id}).second) return false;
      t->phase = e.kind == Event::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
      return true;
    }
  }
  return true;
}

bool InputSystem::GetKey(int code) const { return ValidKey(code) && keys_[code].held; }
bool InputSystem::GetKeyDown(int code) const { return ValidKey(code) && keys_[code].down; }
bool InputSystem::GetKeyUp(int code) const { return ValidKey(code) && keys_[code].up; }

bool InputSystem::anyKey() const {
  // Counts mouse buttons as well, since they share keys_.
  return std::any_of(keys_.begin(), keys_.end(), [](const Edge& k) { return k.held; });
}

bool InputSystem::anyKeyDown() const {
  return std::any_of(keys_.begin(), keys_.end(), [](const Edge& k) { return k.down; });
}

// The button is checked first because MouseKey of a number out of range may be a valid code of
// something else.
bool InputSystem::GetMouseButton(int button) const { return ValidButton(button) && GetKey(MouseKey(button)); }
bool InputSystem::GetMouseButtonDown(int button) const {
  return ValidButton(button) && GetKeyDown(MouseKey(button));
}
bool InputSystem::GetMouseButtonUp(int button) const { return ValidButton(button) && GetKeyUp(MouseKey(button)); }

const InputAxis* InputSystem::FindAxis(std::string_view name) const {
  for (const InputAxis& a : axes_)
    if (a.name == name) return &a;
  // Logs each unknown name once, as a game may ask every frame. A name known only through an
  // override is not reported.
  if (!axisOverrides_.contains(name) && reportedUnknown_.insert(std::string(name)).second)
    Log::Error("Input: the button or axis \"" + std::string(name) + "\" is not set up");
  return nullptr;
}

bool InputSystem::GetButton(std::string_view name) const {
  // Any value other than 0 counts as pressed, negative ones too.
  if (auto it = axisOverrides_.find(name); it != axisOverrides_.end()) return it->second != 0.0f;
  const InputAxis* a = FindAxis(name);
  if (!a) return false;
  for (KeyCode k : a->positive)
    if (GetKey(static_cast<int>(k))) return true;
  for (KeyCode k : a->negative)
    if (GetKey(static_cast<int>(k))) return true;
  return false;
}

// A button goes down when its first key does and up when its last key is released.
bool InputSystem::GetButtonDown(std::string_view name) const {
  const InputAxis* a = FindAxis(name);
  if (!a) return false;
  bool down = false, heldBefore = false;
  auto scan = [&](const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys) {
      const Edge& e = keys_[static_cast<int>(k)];
      down |= e.down;
      // Held without a down edge means held since an earlier frame. With Mouse0 held, pressing
      // LeftControl does not make "Fire1" go down a second time.
      heldBefore |= e.held && !e.down;
    }
  };
  scan(a->positive);
  scan(a->negative);
  return down && !heldBefore;
}

bool InputSystem::GetButtonUp(std::string_view name) const {
  const InputAxis* a = FindAxis(name);
  if (!a) return false;
  bool up = false, held = false;
  auto scan = [&](const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys) {
      const Edge& e = keys_[static_cast<int>(k)];
      up |= e.up;
      held |= e.held;
    }
  };
  scan(a->positive);
  scan(a->negative);
  // Letting go of one key is no release while another key of the same button is still held.
  return up && !held;
}

float InputSystem::GetAxis(std::string_view name) const {
  // An override is returned as it is, without the sensitivity.
  if (auto it = axisOverrides_.find(name); it != axisOverrides_.end()) return it->second;
  const InputAxis* a = FindAxis(name);
  if (!a) return 0.0f;
  switch (a->source) {
    case InputAxis::Source::MouseX: return mouseDelta().x * a->sensitivity;
    case InputAxis::Source::MouseY: return mouseDelta().y * a->sensitivity;
    // A scroll of -3 at the default sensitivity of 0.1 reads as -0.3.
    case InputAxis::Source::MouseWheel: return scroll_.y * a->sensitivity;
    case InputAxis::Source::Keys: break;
  }
  float v = 0.0f;
  for (KeyCode k : a->positive)
    if (GetKey(static_cast<int>(k))) {
      v += 1.0f;
      // One key per direction is enough: D and RightArrow together give 1, not 2. Opposite keys
      // cancel out to 0.
      break;
    }
  for (KeyCode k : a->negative)
    if (GetKey(static_cast<int>(k))) {
      v -= 1.0f;
      break;
    }
  return v * a->sensitivity;
}

// Only one keyboard is shown at a time, so a visible one loses focus to the new one. Opening the
// same keyboard again skips that step. The pointer must not be null.
void InputSystem::OpenKeyboard(const std::shared_ptr<TouchScreenKeyboard>& keyboard) {
  if (keyboard_ && keyboard_ != keyboard && keyboard_->status_ == TouchScreenKeyboard::Status::Visible)
    keyboard_->status_ = TouchScreenKeyboard::Status::LostFocus;
  keyboard_ = keyboard;
  keyboard_->status_ = TouchScreenKeyboard::Status::Visible;
}

void InputSystem::TypeOnKeyboard(std::string_view utf8) {
  // Text that arrives after the keyboard was submitted, canceled or lost focus is dropped.
  if (keyboard_ && keyboard_->active()) keyboard_->text += utf8;
}

void InputSystem::SubmitKeyboard() {
  if (keyboard_ && keyboard_->active()) keyboard_->status_ = TouchScreenKeyboard::Status::Done;
}

void InputSystem::CancelKeyboard() {
  if (keyboard_ && keyboard_->active()) keyboard_->status_ = TouchScreenKeyboard::Status::Canceled;
}

// --- Static facades -----------------------------------------------------------

namespace {
// An unknown name is logged on every call, and the empty result makes the callers below answer
// false.
std::optional<int> NamedKey(std::string_view name) {
  auto code = KeyCodeFromName(name);
  if (!code) {
    Log::Error("Input: unknown key name \"" + std::string(name) + "\"");
    return std::nullopt;
  }
  return static_cast<int>(*code);
}
}  // namespace

bool Input::GetKey(std::string_view name) {
  auto code = NamedKey(name);
  return code && System().GetKey(*code);
}
bool Input::GetKeyDown(std::string_view name) {
  auto code = NamedKey(name);
  return code && System().GetKeyDown(*code);
}
bool Input::GetKeyUp(std::string_view name) {
  auto code = NamedKey(name);
  return code && System().GetKeyUp(*code);
}

Touch Input::GetTouch(int index) {
  // The index is a position in this frame's list, not a finger id, and may mean another finger
  // once a touch has ended.
  const auto& touches = System().touches();
  if (index < 0 || index >= static_cast<int>(touches.size())) {
    Log::Error("Input: touch index " + std::to_string(index) + " out of range (" +
               std::to_string(touches.size()) + " touches)");
    return {};
  }
  return touches[index];
}

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(std::string text, Type type, bool /*autocorrection*/,
                                                               bool multiline, bool secure, std::string placeholder) {
  // Has to be owned by a shared_ptr, because set_active calls shared_from_this.
  auto keyboard =
      std::make_shared<TouchScreenKeyboard>(std::move(text), type, multiline, secure, std::move(placeholder));
  Input::System().OpenKeyboard(keyboard);
  return keyboard;
}

bool TouchScreenKeyboard::visible() {
  auto k = Input::System().keyboard();
  // The system keeps its last keyboard after it closes, so having one is not enough.
  return k && k->active();
}

bool TouchScreenKeyboard::isSupported() { return Input::System().touchSupported(); }

void TouchScreenKeyboard::set_active(bool on) {
  // Without a change nothing happens, so switching off a keyboard that is Done or Canceled keeps
  // that status. Switching one on goes through OpenKeyboard and takes the focus from any other.
  if (on == active()) return;
  if (on)
    Input::System().OpenKeyboard(shared_from_this());
  else
    status_ = Status::LostFocus;
}

}  // namespace engine
