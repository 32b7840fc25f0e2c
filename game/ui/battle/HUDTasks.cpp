/*
 * Each call passes a value or state on to its widget when that reference is set and otherwise does
 * nothing, so a layout may leave widgets out.
 */
#include "game/ui/battle/HUDTasks.h"

#include <string>

#include "engine/core/SceneObject.h"

namespace vexel {

void HUDTasks::ShowTimer(bool shown) {
  if (timer) timer->gameObject().SetActive(shown);
}

void HUDTasks::SetTimer(int seconds) {
  if (timer) timer->set_timer(seconds);
}

void HUDTasks::ShowCounter(bool shown) {
  if (counter) counter->gameObject().SetActive(shown);
}

void HUDTasks::SetCounter(int value) {
  if (counter) counter->set_value(std::to_string(value));
}

void HUDTasks::LayoutGrid() {
  if (grid) grid->Reposition();
}

}  // namespace vexel
