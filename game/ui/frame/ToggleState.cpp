/*
 * Holds an index into a list of objects, activates the object at that index and deactivates the
 * others. Start sends the initial index through the same range check.
 */
#include "game/ui/frame/ToggleState.h"

namespace vexel {

void ToggleState::set_state(int s) {
  if (s < 0 || s >= static_cast<int>(objects.size())) return;
  _state = s;
  Apply();
}

engine::SceneObject* ToggleState::current() const {
  // Checked again because `objects` and `_state` are public and can change without set_state; an
  // empty list gives null.
  if (_state < 0 || _state >= static_cast<int>(objects.size())) return nullptr;
  return objects[static_cast<size_t>(_state)].get();
}

void ToggleState::Apply() {
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i]) objects[i]->SetActive(static_cast<int>(i) == _state);
}

void ToggleState::Start() { set_state(_state); }

}  // namespace vexel
