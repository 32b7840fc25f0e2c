/*
 * Both buttons share ApplyLook: switching on remembers the button's normal sprite and puts the
 * "on" sprite in its place, switching off puts the remembered one back. The text button also picks
 * its caption by state and runs its change callback on a click.
 */
#include "game/ui/frame/ToggleButton.h"

#include "engine/core/MessagesTable.h"

namespace vexel {

namespace {

void ApplyLook(engine::ui::Button* button, bool on, const std::string& onSprite, std::string& saved) {
  if (!button) return;
  if (on) {
    saved = button->normalSprite();
    button->set_normalSprite(onSprite);
  } else {
    button->set_normalSprite(saved);
  }
}

}  // namespace

void ToggleButton::set_value(bool on) {
  _value = on;
  ApplyLook(button.get(), on, mNormalSprite, _SavedNormalSprite);
}

void ToggleButton::Start() { button = GetComponent<engine::ui::Button>(); }

ToggleTextButton* ToggleTextButton::current = nullptr;
ENGINE_MESSAGES_TABLE(ToggleTextButton, OnClick)

void ToggleTextButton::set_value(bool on) {
  _value = on;
  if (label) label->set_text(states[on ? 1 : 0]);
  ApplyLook(button.get(), on, mNormalSprite, _SavedNormalSprite);
}

void ToggleTextButton::OnClick() {
  const bool next = !_value;
  // Flipped before the callback, so handlers that read value() get the new state; caption and
  // sprite follow after it.
  _value = next;
  // Kept and put back, so a click raised inside another button's handler does not lose the outer
  // `current`.
  ToggleTextButton* previous = current;
  current = this;
  onChange.Execute();
  current = previous;
  set_value(next);
}

void ToggleTextButton::Start() {
  // A button assigned beforehand is kept.
  if (!button) button = GetComponent<engine::ui::Button>();
}

}  // namespace vexel
