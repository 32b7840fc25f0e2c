#pragma once
// On/off buttons that show "on" by swapping the button's normal sprite. The
// plain one is flipped by its owner; the text one flips itself on a click.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Label.h"

namespace vexel {

class ToggleButton : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Button> button;
  std::string mNormalSprite;
  std::string _SavedNormalSprite;
  bool _value = false;

  bool value() const { return _value; }
  void set_value(bool on);

  void Start() override;
};

class ToggleTextButton : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label;
  // The button whose change handler is running.
  static ToggleTextButton* current;
  std::array<std::string, 2> states;  // off, on
  engine::Ref<engine::ui::Button> button;
  engine::ui::Callback onChange;
  std::string mNormalSprite;
  std::string _SavedNormalSprite;
  bool _value = false;

  bool value() const { return _value; }
  void set_value(bool on);
  void OnClick();

  void Start() override;

 private:
  ENGINE_MESSAGES(ToggleTextButton)
};

}  // namespace vexel
