#pragma once
// Which toggle of the set below this object is on.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Toggle.h"

namespace vexel {

class UIToggleGroup : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::ui::Toggle>> _togles;
  int _current = -1;
  bool _init = false;
  int startActive = -1;

  // Runs once.
  void Init();
  int value() const { return _current; }
  void set_value(int v);
  engine::ui::Toggle* current() const;
  // For the toggles' change lists.
  void OnToggle();

  void Awake() override;
};

}  // namespace vexel
