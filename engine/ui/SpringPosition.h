#pragma once
// Glides one transform to a target: each frame position += (target − position)
// × (1 − e^(−strength × dt)) on the real-time clock; within 0.001 units it
// snaps, disables itself and runs onFinished.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"

namespace engine::ui {

class SpringPosition final : public Behaviour {
 public:
  Vector3 target;
  float strength = 10.0f;
  bool worldSpace = false;
  std::function<void()> onFinished;

  // Adds or reuses the object's spring, aims it at `position` and enables it.
  static SpringPosition& Begin(SceneObject& object, const Vector3& position, float strength);

  void Update() override;
};

// One step of the toolkit's springs; true when it arrived (and snapped).
bool SpringStep(Vector3& position, const Vector3& target, float strength, float dt);

}  // namespace engine::ui
