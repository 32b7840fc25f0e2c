#pragma once
// The flight of an ejected shell: a random spin and push, the shooter's
// horizontal velocity added (clamped), then a steady tumble each physics step.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine {
class Rigidbody;
}

namespace vexel {

class BulletShellRotator : public engine::Behaviour {
 public:
  float _minimumXForce = 25, _maximumXForce = 40;
  float _minimumYForce = 10, _maximumYForce = 20;
  float _minimumZForce = -12, _maximumZForce = 12;
  float _minimumRotation = -360, _maximumRotation = 360;
  float _speed = 2500;
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Vector3 _playerVelocity;

  template <class F>
  void Fields(F& f) {
    f("_speed", _speed);
    f("_rigidbody", _rigidbody);
  }

  void Start() override;
  void FixedUpdate() override;
  void SetPositionAndPlayerVelocity(const engine::Vector3& pos, const engine::Vector3& playerVelocity);
};

}  // namespace vexel
