#pragma once
// The full-screen loading screen: the label that shows the loading text. The
// start and loading screens extend it with their progress bar and advices.
#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"

namespace vexel {

class LoadingMenu : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label;
};

}  // namespace vexel
