/*
 * Awake records each child body with its starting local rotation, index for index; enabling hands
 * the bodies to physics, and disabling freezes them and puts those rotations back.
 */
#include "game/player/RagDollWakeUp.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"

namespace vexel {

void RagDollWakeUp::Awake() {
  for (engine::Rigidbody* rb : gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) {
    _rb.emplace_back(rb);
    _initials.push_back(rb->transform().localRotation());
  }
}

void RagDollWakeUp::OnEnable() {
  for (auto& ref : _rb)
    if (engine::Rigidbody* rb = ref.get()) {
      rb->set_isKinematic(false);
      rb->WakeUp();
    }
}

void RagDollWakeUp::OnDisable() {
  for (size_t i = 0; i < _rb.size(); ++i)
    if (engine::Rigidbody* rb = _rb[i].get()) {
      // Both velocities are cleared while the body is still dynamic, before it turns kinematic.
      rb->set_velocity(engine::Vector3::zero);
      rb->set_angularVelocity(engine::Vector3::zero);
      rb->set_isKinematic(true);
      rb->transform().set_localRotation(_initials[i]);
    }
}

}  // namespace vexel
