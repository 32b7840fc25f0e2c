#pragma once
// Timed removal of an effect object: this long after it is enabled, the object
// deactivates and goes back to the local pool.
#include "engine/core/Behaviour.h"
#include "game/app/TimedRemoval.h"

namespace vexel {

class AutoDestroyScript : public engine::Behaviour, public TimedRemoval {
 public:
  float timeToDestroy = 1;

  void OnEnable() override;
  void SetTimeToDestroy(float seconds) override { timeToDestroy = seconds; }

 private:
  // Reads timeToDestroy as it goes: callers set it right after the copy is enabled.
  engine::Routine RemoveLater();
};

}  // namespace vexel
