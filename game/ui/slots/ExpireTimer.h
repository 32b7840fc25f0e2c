#pragma once
// A label showing the time left until an end on the game clock, as the VIP
// dialog writes it.
#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"

namespace vexel {

class ExpireTimer : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label;
  void set_value(float end);
};

}  // namespace vexel
