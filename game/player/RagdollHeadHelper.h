#pragma once
// The head gear of a dead body: thrown off on a head hit, put back in place
// when the body's timed removal deactivates it.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace vexel {

class AutoDestroyScript;

class RagdollHeadHelper : public engine::Behaviour {
 public:
  float ForceSpeed = 250, TorqueSpeed = 100;
  engine::Ref<AutoDestroyScript> _autoDestroy;
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<engine::Collider> _collider;
  engine::Ref<engine::Transform> _initialParent;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Launch();
  void Recover();
  void Kick();
  void ChangePhysicsProps(bool physical);
  void ResetTransform();
  // Each component -1 or 0.
  static engine::Vector3 _randomTorqueDirection();

 private:
  int recoverHandler_ = 0;
};

}  // namespace vexel
