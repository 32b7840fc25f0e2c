#pragma once
// A single-line text field. While it has the focus, characters typed on the
// keyboard are appended (within characterLimit and validation) and Return
// submits; on touch platforms the focus opens the on-screen keyboard and its
// text flows into the value. The label shows the text as typed (markup escaped)
// or, while empty and unfocused, the placeholder defaultText.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/input/TouchScreenKeyboard.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Label.h"

namespace engine::ui {

class Input : public Behaviour {
 public:
  enum class Validation { None, Integer };

  // The input whose handlers are running.
  static Input* current;
  // The focused input, or null.
  static Input* selection() { return selection_.get(); }

  Ref<Label> label;
  std::string defaultText;
  // The placeholder, shown at once while the input is empty.
  void set_defaultText(std::string text);
  int characterLimit = 0;  // UTF-16 units; 0: none
  Validation validation = Validation::None;
  bool submitOnDeselect = false;
  CallbackList onChange;
  CallbackList onSubmit;

  const std::string& value() const { return value_; }
  // Cut to the limit; a different text notifies onChange.
  void set_value(std::string text);
  bool isSelected() const { return selection_.get() == this; }
  void set_isSelected(bool on);
  void Submit();
  // Typed text: "\b" erases the last character, "\n" or "\r" submits.
  void Insert(std::string_view typed);

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnSelect(bool selected);

 private:
  // What may be typed after `text`, or 0.
  char32_t Validate(const std::string& text, char32_t c) const;
  std::string Filter(std::string_view text) const;
  void UpdateLabel();
  void ShowCaret();
  void Changed(std::string text);

  static Ref<Input> selection_;
  std::string value_;
  std::shared_ptr<TouchScreenKeyboard> keyboard_;
  ENGINE_MESSAGES(Input)
};

}  // namespace engine::ui
