/*
 * Two sources of text meet here: typed characters go through Insert and the on-screen keyboard's
 * text through Filter. Both, like set_value, end in Changed, which stores the value, refreshes the
 * label and runs onChange. The focus is one static reference shared by the inputs and switched in
 * OnSelect. Update reads input only while this field holds the focus, and an open on-screen
 * keyboard takes precedence over typed characters.
 */
#include "engine/ui/Input.h"

#include <cmath>

#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Text.h"

namespace engine::ui {

ENGINE_MESSAGES_TABLE(Input, OnSelect)

Input* Input::current = nullptr;
Ref<Input> Input::selection_;

// Integer accepts '-' only while nothing has been kept yet: "-5" passes, and "5-3" leaves Filter
// as "53".
char32_t Input::Validate(const std::string& text, char32_t c) const {
  if (c < 0x20 || c == 0x7F) return 0;  // control characters are never typed in
  if (validation == Validation::Integer) {
    if (c >= '0' && c <= '9') return c;
    if (c == '-' && text.empty()) return c;
    return 0;
  }
  return c;
}

std::string Input::Filter(std::string_view text) const {
  std::string out;
  for (char32_t c : text::DecodeUtf8(text)) {
    if (!Validate(out, c)) continue;
    std::string next = out;
    text::AppendUtf8(next, c);
    // Stops at the first character over the limit, where Insert skips it and tries the next: with
    // a limit of 3, "ab", a two-unit emoji and "c" give "ab" here and "abc" there.
    if (characterLimit > 0 && text::Utf16Length(next) > static_cast<size_t>(characterLimit)) break;
    out = std::move(next);
  }
  return out;
}

void Input::Changed(std::string text) {
  if (text == value_) return;
  value_ = std::move(text);
  if (keyboard_ && keyboard_->active()) keyboard_->text = value_;
  UpdateLabel();
  // Saved and put back because a handler may change another input, and the handlers after it must
  // still find this one in current.
  Input* previous = current;
  current = this;
  onChange.Execute();
  current = previous;
}

void Input::set_value(std::string text) {
  if (characterLimit > 0) text = text::CutToUtf16Length(text, static_cast<size_t>(characterLimit));
  Changed(std::move(text));
}

void Input::Insert(std::string_view typed) {
  std::string text = value_;
  bool submit = false;
  for (char32_t c : text::DecodeUtf8(typed)) {
    if (c == '\b') {
      std::u32string chars = text::DecodeUtf8(text);
      // Removes a whole code point; dropping a single byte could leave broken UTF-8.
      if (!chars.empty()) chars.pop_back();
      text.clear();
      for (char32_t k : chars) text::AppendUtf8(text, k);
      continue;
    }
    if (c == '\n' || c == '\r') {
      submit = true;
      break;
    }
    if (!Validate(text, c)) continue;
    std::string next = text;
    text::AppendUtf8(next, c);
    if (characterLimit > 0 && text::Utf16Length(next) > static_cast<size_t>(characterLimit)) continue;
    text = std::move(next);
  }
  Changed(std::move(text));
  if (submit) Submit();
}

void Input::Submit() {
  Input* previous = current;
  current = this;
  onSubmit.Execute();
  current = previous;
}

void Input::set_isSelected(bool on) {
  if (on == isSelected()) return;
  if (on) {
    EventCamera::set_selectedObject(&gameObject());
    if (!isSelected()) OnSelect(true);  // not reachable by the event camera (e.g. no UI here)
  } else if (EventCamera::selectedObject() == &gameObject()) {
    EventCamera::set_selectedObject(nullptr);
  } else {
    OnSelect(false);
  }
}

void Input::OnSelect(bool selected) {
  if (!enabled() && selected) return;
  if (selected) {
    if (isSelected()) return;
    // The old input must leave while selection_ still names it, or its OnSelect(false) would
    // return early. With submitOnDeselect its onSubmit therefore runs before this input takes the
    // focus.
    if (Input* other = selection_.get()) other->OnSelect(false);
    selection_ = this;
    if (engine::Input::touchSupported()) keyboard_ = TouchScreenKeyboard::Open(value_);
    UpdateLabel();
    return;
  }
  if (!isSelected()) return;
  selection_ = nullptr;
  if (keyboard_) {
    keyboard_->set_active(false);
    keyboard_ = nullptr;
  }
  UpdateLabel();
  if (submitOnDeselect) Submit();
}

void Input::Start() { UpdateLabel(); }

void Input::Update() {
  if (!isSelected()) return;
  ShowCaret();
  if (keyboard_) {
    if (keyboard_->text != value_) Changed(Filter(keyboard_->text));
    if (keyboard_->done()) {
      // Dropped first, so that OnSelect(false) finds no keyboard left to deactivate.
      keyboard_ = nullptr;
      if (!submitOnDeselect) Submit();  // else losing the focus submits
      set_isSelected(false);
    } else if (!keyboard_->active()) {
      keyboard_ = nullptr;
      set_isSelected(false);
    }
    return;
  }
  const std::string& typed = engine::Input::inputString();
  if (!typed.empty()) Insert(typed);
}

void Input::ShowCaret() {
  // Half a second shown, half a second hidden, while the field has the focus.
  if (label) label->set_showCaret(isSelected() && std::fmod(Time::unscaledTime(), 1.0f) < 0.5f);
}

void Input::OnDisable() {
  if (isSelected()) set_isSelected(false);
}

void Input::set_defaultText(std::string text) {
  defaultText = std::move(text);
  UpdateLabel();
}

void Input::UpdateLabel() {
  if (!label) return;
  label->set_text(value_.empty() && !isSelected() ? defaultText : text::Escape(value_));
  // Also takes the caret away when the focus goes, since Update returns before ShowCaret once
  // unselected.
  ShowCaret();
}

}  // namespace engine::ui
