#pragma once
// An anti-roll bar: couples the suspension of the two wheels of one axle, so
// that the body leans less in turns.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class WheelCollider;
}

namespace vexel {

class AntiRollScript : public engine::Behaviour {
 public:
  engine::Ref<engine::WheelCollider> WheelL, WheelR;
  float AntiRoll = 5000;

  template <class F>
  void Fields(F& f) {
    f("WheelL", WheelL);
    f("WheelR", WheelR);
    f("AntiRoll", AntiRoll);
  }

  void FixedUpdate() override;
};

}  // namespace vexel
