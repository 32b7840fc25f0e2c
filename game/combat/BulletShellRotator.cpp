/*
 * Launches a shell's rigidbody with a random push and spin, then keeps turning the component's own
 * object. SetPositionAndPlayerVelocity does the launch, once per call, while FixedUpdate adds its
 * turns whatever the body does. The random values here all come from the one generator behind
 * ShellRandom.
 */
#include "game/combat/BulletShellRotator.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/EffectRandom.h"

namespace vexel {

namespace {
// Shells spin on a generator of their own: play's shared sequence stays put.
EffectRandom& ShellRandom() {
  static EffectRandom random(131);
  return random;
}
}  // namespace

void BulletShellRotator::Start() {
  transform().set_rotation(ShellRandom().Draw([] { return engine::Random::rotationUniform(); }));
}

void BulletShellRotator::SetPositionAndPlayerVelocity(const engine::Vector3& pos,
                                                      const engine::Vector3& playerVelocity) {
  engine::Rigidbody* body = _rigidbody.get();
  _playerVelocity = playerVelocity;
  _playerVelocity.y = 0;
  // Each axis is limited by itself, and the height is dropped first: (60, -8, 10) becomes (45, 0,
  // 10).
  _playerVelocity.x = std::clamp(_playerVelocity.x, -45.0f, 45.0f);
  _playerVelocity.z = std::clamp(_playerVelocity.z, -45.0f, 45.0f);
  if (body == nullptr) return;
  body->transform().set_position(pos);
  body->set_velocity(engine::Vector3::zero);
  const engine::Vector3 torque = ShellRandom().Draw([this] {
    // Named locals fix the order of the draws; C++ leaves the order of constructor arguments open.
    const float r1 = engine::Random::Range(_minimumRotation, _maximumRotation);
    const float r2 = engine::Random::Range(_minimumRotation, _maximumRotation);
    return engine::Vector3(r1, r2, engine::Random::Range(_minimumRotation, _maximumRotation));
  });
  body->AddRelativeTorque({torque.x, torque.y, torque.z * engine::Time::deltaTime()});
  const engine::Vector3 force = ShellRandom().Draw([this] {
    const float fx = engine::Random::Range(_minimumXForce, _maximumXForce);
    const float fy = engine::Random::Range(_minimumYForce, _maximumYForce);
    return engine::Vector3(fx, fy, engine::Random::Range(_minimumZForce, _maximumZForce));
  });
  const float fx = force.x, fy = force.y, fz = force.z;
  body->AddRelativeForce({fx + _playerVelocity.x, fy, fz + _playerVelocity.z});
}

void BulletShellRotator::FixedUpdate() {
  // At 2500 and a step of 0.02 s, each turn is 50. The second turn uses the local axis as the
  // first has left it.
  const float angle = _speed * engine::Time::fixedDeltaTime();
  transform().Rotate(engine::Vector3::right, angle, engine::Space::Self);
  transform().Rotate(engine::Vector3::down, angle, engine::Space::Self);
}

}  // namespace vexel
