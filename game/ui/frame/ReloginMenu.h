#pragma once
// The controller of the scene "Relogin": restarts the game without quitting
// it, with the stored login when there is one, else on the login screen.
#include "engine/core/Behaviour.h"

namespace vexel {

class ReloginMenu : public engine::Behaviour {
 public:
  void Start() override;
};

}  // namespace vexel
