/*
 * Collects the toggles below the object once and keeps the index of the chosen one in _current,
 * which set_value moves from code and OnToggle from a toggle's change event.
 */
#include "game/ui/frame/UIToggleGroup.h"

namespace vexel {

void UIToggleGroup::Init() {
  if (_init) return;
  _init = true;
  _togles.clear();
  for (engine::ui::Toggle* t : gameObject().GetComponentsInChildren<engine::ui::Toggle>(true)) _togles.emplace_back(t);
  bool found = false;
  for (size_t i = 0; i < _togles.size(); ++i) {
    engine::ui::Toggle& t = *_togles[i];
    // There is no break, so the last match wins: with toggles 1 and 3 on, _current ends as 3.
    if (t.startsActive || t.value()) {
      _current = static_cast<int>(i);
      found = true;
    }
    if (startActive == -1) t.startsActive = false;
  }
  if (!found) _current = 0;
}

void UIToggleGroup::set_value(int v) {
  Init();
  _current = v;
  if (engine::ui::Toggle* t = current()) t->set_value(true);
}

engine::ui::Toggle* UIToggleGroup::current() const {
  if (_current < 0 || _current >= static_cast<int>(_togles.size())) return nullptr;
  return _togles[static_cast<size_t>(_current)].get();
}

void UIToggleGroup::OnToggle() {
  engine::ui::Toggle* t = engine::ui::Toggle::current;
  // A toggle that went off is ignored, so _current keeps its index.
  if (!t || !t->value()) return;
  for (size_t i = 0; i < _togles.size(); ++i)
    if (_togles[i].get() == t) _current = static_cast<int>(i);
}

void UIToggleGroup::Awake() { Init(); }

}  // namespace vexel
