/*
 * Answers key, button and axis queries from one table that on-screen presses write to and that
 * says where a physical key counts too. Press stamps matching entries with the frame time; the
 * queries take the first match and compare its stamp with the current time to find edges. GetAxis
 * tries the table, then the touch controller, then the desktop hook. The table is static, so its
 * state lasts from scene to scene.
 */
#include "game/app/VexelInput.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Input.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/TouchZone.h"
#include "game/app/Vexel.h"

namespace vexel {

std::array<VexelKeyInput, 25>& VexelInput::keyInput() {
  static std::array<VexelKeyInput, 25> table = {
      VexelKeyInput("Fire1", 0, false),       VexelKeyInput("Fire2", 324, false),
      VexelKeyInput("Fire3", 0, false),       VexelKeyInput("Sprint", 113, false),
      VexelKeyInput("Weapons", 99, false),    VexelKeyInput("Weapons", 49, false),
      VexelKeyInput("Weapons", 50, false),    VexelKeyInput("Weapons", 51, false),
      VexelKeyInput("Weapons", 52, false),    VexelKeyInput("Weapons", 53, false),
      VexelKeyInput("Weapons", 54, false),    VexelKeyInput("Weapons", 55, false),
      VexelKeyInput("Weapons", 56, false),    VexelKeyInput("Use", 101, true),
      VexelKeyInput("Jump", 32, true),        VexelKeyInput("Down", 306, true),
      VexelKeyInput("Escape", 27, true),      VexelKeyInput("Reload", 114, true),
      VexelKeyInput("Tab", 9, true),          VexelKeyInput("F", 102, true),
      VexelKeyInput("LeftShift", 304, true),  VexelKeyInput("Return", 13, true),
      VexelKeyInput("Z", 122, true),          VexelKeyInput("G", 103, true),
      VexelKeyInput("X", 120, true),
  };
  return table;
}

namespace {

void Set(VexelKeyInput& e, bool down, bool up) {
  // Down wins when both flags are set. With neither, val becomes 0, which ends a hold without
  // giving an up edge.
  e.val = down ? 1.0f : up ? -1.0f : 0.0f;
  e.time = engine::Time::time();
}

const VexelKeyInput* ByKey(int key) {
  for (const auto& e : VexelInput::keyInput())
    if (e.key == key) return &e;
  return nullptr;
}

const VexelKeyInput* ByAxis(std::string_view name) {
  for (const auto& e : VexelInput::keyInput())
    if (e.axis == name) return &e;
  return nullptr;
}

// The stamp is a copy of the same clock, so exact comparison holds within the frame and fails once
// the time moves on.
bool Now(const VexelKeyInput& e) { return e.time == engine::Time::time(); }

// A selected field that is inactive or disabled does not lock. Only the two key edge queries ask
// this; GetKey and the button queries ignore it.
bool TextInputLock() {
  const engine::ui::Input* field = engine::ui::Input::selection();
  return field && field->isActiveAndEnabled();
}

}  // namespace

void VexelInput::Press(std::string_view axis, bool down, bool up) {
  for (auto& e : keyInput())
    if (e.axis == axis) Set(e, down, up);
}

void VexelInput::Press(int key, bool down, bool up) {
  for (auto& e : keyInput())
    if (e.key == key) Set(e, down, up);
}

bool VexelInput::GetKey(int key) {
  const VexelKeyInput* e = ByKey(key);
  // An on-screen val stays 1 until the next Press, so a hold lasts until the release is reported.
  return e && ((e->native && engine::Input::GetKey(key)) || e->val == 1.0f);
}

bool VexelInput::GetKeyDown(int key) {
  if (TextInputLock()) return false;
  const VexelKeyInput* e = ByKey(key);
  return e && ((e->native && engine::Input::GetKeyDown(key)) || (e->val == 1.0f && Now(*e)));
}

bool VexelInput::GetKeyUp(int key) {
  if (TextInputLock()) return false;
  const VexelKeyInput* e = ByKey(key);
  // val stays -1 after a release; the stamp is what limits the up edge to one frame.
  return e && ((e->native && engine::Input::GetKeyUp(key)) || (e->val == -1.0f && Now(*e)));
}

bool VexelInput::GetButton(std::string_view name) {
  const VexelKeyInput* e = ByAxis(name);
  return e && ((e->native && engine::Input::GetButton(name)) || e->val == 1.0f);
}

bool VexelInput::GetButtonDown(std::string_view name) {
  const VexelKeyInput* e = ByAxis(name);
  return e && ((e->native && engine::Input::GetButtonDown(name)) || (e->val == 1.0f && Now(*e)));
}

bool VexelInput::GetButtonUp(std::string_view name) {
  const VexelKeyInput* e = ByAxis(name);
  return e && ((e->native && engine::Input::GetButtonUp(name)) || (e->val == -1.0f && Now(*e)));
}

float VexelInput::GetAxis(std::string_view name) {
  // When the hook is set, its answer alone decides; the battle controller is looked at only
  // without it.
  if (inBattle ? !inBattle() : !Vexel::BCS) return 0.0f;
  // An entry answers even when its val is 0, so a name in the table never reaches touch or
  // desktop. It gives -1 after a release, and a physical key does not change it.
  if (const VexelKeyInput* e = ByAxis(name)) return e->val;
  const auto desktop = [&] { return desktopAxes ? desktopAxes(name) : 0.0f; };
  const TouchController* controller = TouchController::instance.get();
  if (!controller) return desktop();
  const TouchStick* stick = controller->sticks.size() > STICK_WALK ? controller->sticks[STICK_WALK].get() : nullptr;
  if (stick && stick->Pressed()) {
    if (name == "Horizontal") return stick->GetVec().x;
    if (name == "Vertical") return stick->GetVec().y;
  }
  TouchZone* zone = controller->zones.size() > ZONE_FIRE ? controller->zones[ZONE_FIRE].get() : nullptr;
  if (zone && zone->Pressed()) {
    // The delta is in normalized screen units: a drag of 0.05 gives 0.05 * 40 = 2.
    if (name == "Mouse X") return zone->GetUniDragDelta(TouchCoordSys::SCREEN_NORMALIZED).x * 40.0f;
    if (name == "Mouse Y") return zone->GetUniDragDelta(TouchCoordSys::SCREEN_NORMALIZED).y * 40.0f;
  }
  if (stick && stick->Pressed() && (name == "Horizontal" || name == "Vertical")) return 0.0f;
  if (zone && zone->Pressed() && (name == "Mouse X" || name == "Mouse Y")) return 0.0f;
  // A held stick or zone takes over its own two axes only, so with just the stick held "Mouse X"
  // still comes from the desktop hook.
  return desktop();
}

bool VexelInput::ScreenTouch(bool nonUI) {
  const bool down = (engine::Input::touchCount() > 0 && engine::Input::touches()[0].phase == engine::TouchPhase::Began) ||
                    engine::Input::GetMouseButtonDown(0);
  return down && (!nonUI || !engine::ui::EventCamera::isOverUI());
}

}  // namespace vexel
