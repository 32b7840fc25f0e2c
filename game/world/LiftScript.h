#pragma once
// An action area of kind lift that pushes this client's own character upward
// while it stands in the lift's volume and the lift is on.
#include "game/world/ActionAreaScript.h"

namespace vexel {

class LiftScript : public ActionAreaScript {
 public:
  float liftSpeed = 15;  // upward acceleration, units per second per second

  void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace vexel
