#pragma once
// A button that cycles its sprite through a list on each click, with a hint
// per state.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Sprite.h"

namespace vexel {

class DayToggle : public engine::Behaviour {
 public:
  // The toggle whose change handler is running.
  static DayToggle* current;
  engine::Ref<engine::ui::Sprite> sprite;
  std::vector<std::string> states;
  int state = 0;
  engine::ui::Callback onChange;
  std::vector<std::string> hints;

  void OnClick();
  void OnTooltip(bool show);

 private:
  ENGINE_MESSAGES(DayToggle)
};

}  // namespace vexel
