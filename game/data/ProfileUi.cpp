/*
 * Forwards each request from the profile to the function its owner installed in one shared hook
 * set, and logs the hook's name when none is installed.
 */
#include "game/data/ProfileUi.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"

namespace vexel {

// A static inside the function is built on the first call, so owners can install hooks at any time
// without depending on start-up order.
ProfileUi& ProfileUi::hooks() {
  static ProfileUi instance;
  return instance;
}

namespace {
void MissingHook(std::string_view name) { engine::Log::MissingHook("ProfileUi", name); }
}  // namespace

void ProfileUi::MessageBox(const std::string& text) {
  if (hooks().messageBox) hooks().messageBox(text);
  else MissingHook("messageBox");
}

void ProfileUi::ToggleItemMark(InventarType type, int num, bool on) {
  if (hooks().toggleItemMark) hooks().toggleItemMark(type, num, on);
  else MissingHook("toggleItemMark");
}

void ProfileUi::ToggleMark(std::string_view mark, bool on) {
  if (hooks().toggleMark) hooks().toggleMark(mark, on);
  else MissingHook("toggleMark");
}

void ProfileUi::Call(const std::function<void()>& hook, std::string_view name) {
  if (hook) hook();
  else MissingHook(name);
}

}  // namespace vexel
