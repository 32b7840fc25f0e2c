/*
 * Feeds the desktop's keys and mouse into VexelInput by two routes. Presses are pushed: Update
 * reads the engine's input each frame and sends the downs and ups of the rows in kRows, then those
 * of the wheel. Axes are pulled: Awake installs the static function Axis as a hook in VexelInput,
 * and OnDestroy takes it out again. Both routes share the tests for focus, text entry and mouse
 * capture.
 */
#include "apps/vexel/DesktopControls.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/ui/Input.h"
#include "game/app/VexelInput.h"

namespace vexel::app {

using engine::KeyCode;

// A row fills either `key` or `axis`. Where `axis` is set, PressRow sends the name and the 0 in
// `key` goes unused.
const DesktopControls::Row DesktopControls::kRows[] = {
    {KeyCode::Mouse0, 0, "Fire1"},  {KeyCode::Mouse1, 0, "Fire2"},  {KeyCode::Q, 113, nullptr},
    {KeyCode::C, 99, nullptr},      {KeyCode::Alpha1, 49, nullptr}, {KeyCode::Alpha2, 50, nullptr},
    {KeyCode::Alpha3, 51, nullptr}, {KeyCode::Alpha4, 52, nullptr}, {KeyCode::Alpha5, 53, nullptr},
    {KeyCode::Alpha6, 54, nullptr}, {KeyCode::Alpha7, 55, nullptr}, {KeyCode::Alpha8, 56, nullptr},
};

namespace {

bool Captured() { return engine::Cursor::lockState() == engine::CursorLockMode::Locked; }

// The keys belong to a text field while one is being typed in.
bool Listening() {
  const engine::ui::Input* field = engine::ui::Input::selection();
  return engine::Application::isFocused && !(field && field->isActiveAndEnabled());
}

void PressRow(const DesktopControls::Row& row, bool down, bool up) {
  if (row.axis) VexelInput::Press(row.axis, down, up);
  else VexelInput::Press(row.key, down, up);
}

}  // namespace

void DesktopControls::Awake() { VexelInput::desktopAxes = &DesktopControls::Axis; }

void DesktopControls::OnDestroy() {
  if (VexelInput::desktopAxes) VexelInput::desktopAxes = nullptr;
}

void DesktopControls::Update() {
  // Runs ahead of the rows and of the new wheel test, so a wheel turned in two frames running
  // gives down, up, down and not two downs without an up between them.
  if (wheelPressed_) {  // the wheel's notch is a press of one frame
    VexelInput::Press(99, false, true);
    wheelPressed_ = false;
  }
  for (const Row& row : kRows) {
    const bool mouse = engine::IsMouseKey(static_cast<int>(row.from));
    const bool up = engine::Input::GetKeyUp(row.from);
    // Releases always count, so that nothing stays held; presses only while listening.
    const bool down = engine::Input::GetKeyDown(row.from) && Listening() && (!mouse || Captured());
    if (down || up) PressRow(row, down, up && !down);
  }
  if (engine::Input::mouseScrollDelta().y != 0 && Listening() && Captured()) {
    VexelInput::Press(99, true, false);  // the wheel opens the weapon choice, as C does
    wheelPressed_ = true;
  }
}

// Movement needs only focus, while look also needs the captured mouse. With a screen 1920 pixels
// wide, a move of 96 pixels gives 96 / 1920 * 40 = 2.0.
float DesktopControls::Axis(std::string_view name) {
  if (!Listening()) return 0.0f;
  if (name == "Horizontal" || name == "Vertical") return engine::Input::GetAxis(name);
  if (!Captured()) return 0.0f;
  const engine::InputSystem& input = engine::Input::System();
  const engine::Vector2 delta = input.capturedMouseDelta();
  if (name == "Mouse X") return delta.x / static_cast<float>(std::max(1, input.screenWidth())) * kLookPerScreen;
  if (name == "Mouse Y") return delta.y / static_cast<float>(std::max(1, input.screenHeight())) * kLookPerScreen;
  return 0.0f;
}

}  // namespace vexel::app
