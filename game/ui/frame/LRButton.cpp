/*
 * Holds an index into a list of texts. The arrows wrap round at either end, while set_index
 * clamps. Changes go through Change, which redraws the label before running the handlers; PreSet
 * alone redraws without running them.
 */
#include "game/ui/frame/LRButton.h"

#include <algorithm>

namespace vexel {

LRButton* LRButton::current = nullptr;

void LRButton::set_index(int v) {
  const int count = static_cast<int>(_states.size());
  _index = count == 0 ? -1 : std::clamp(v, 0, count - 1);
  Change();
}

// The index is not touched, so with a shorter list it can lie past the end; value() then gives ""
// and the label keeps its last text.
void LRButton::set_states(std::vector<std::string> states) {
  _states = std::move(states);
  Change();
}

std::string LRButton::value() const {
  if (_index < 0 || _index >= static_cast<int>(_states.size())) return {};
  return _states[static_cast<size_t>(_index)];
}

void LRButton::set_value(const std::string& v) {
  auto it = std::find(_states.begin(), _states.end(), v);
  _index = it == _states.end() ? 0 : static_cast<int>(it - _states.begin());
  if (_states.empty()) _index = -1;
  Change();
}

// Takes the index unclamped.
void LRButton::PreSet(int index, std::vector<std::string> states) {
  _index = index;
  _states = std::move(states);
  Invalidate();
}

void LRButton::Invalidate() {
  if (label && _index >= 0 && _index < static_cast<int>(_states.size())) label->set_text(_states[static_cast<size_t>(_index)]);
}

void LRButton::Change() {
  Invalidate();
  // Restored afterwards, so a handler that changes another selector finds `current` pointing at
  // its own again.
  LRButton* previous = current;
  current = this;
  onChange.Execute();
  current = previous;
}

// An empty list keeps the index at -1: there is no element to step to.
void LRButton::onLeft() {
  const int count = static_cast<int>(_states.size());
  // With three texts, index 0 steps left to 2.
  _index = count == 0 ? -1 : (_index - 1 < 0 ? count - 1 : _index - 1);
  Change();
}

void LRButton::onRight() {
  const int count = static_cast<int>(_states.size());
  _index = count == 0 ? -1 : (_index + 1 >= count ? 0 : _index + 1);
  Change();
}

void LRButton::Start() {
  if (left) left->onClick.Add(engine::ui::Callback(this, "LRButton.onLeft", [this] { onLeft(); }));
  if (right) right->onClick.Add(engine::ui::Callback(this, "LRButton.onRight", [this] { onRight(); }));
}

}  // namespace vexel
