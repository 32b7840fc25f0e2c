#include "game/combat/BulletShellRotator.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"

namespace vexel {

void BulletShellRotator::Start() { transform().set_rotation(engine::Random::rotationUniform()); }

void BulletShellRotator::SetPositionAndPlayerVelocity(const engine::Vector3& pos,
                                                      const engine::Vector3& playerVelocity) {
  engine::Rigidbody* body = _rigidbody.get();
  _playerVelocity = playerVelocity;
  _playerVelocity.y = 0;
  _playerVelocity.x = std::clamp(_playerVelocity.x, -45.0f, 45.0f);
  _playerVelocity.z = std::clamp(_playerVelocity.z, -45.0f, 45.0f);
  if (body == nullptr) return;
  body->transform().set_position(pos);
  body->set_velocity(engine::Vector3::zero);
  body->AddRelativeTorque({engine::Random::Range(_minimumRotation, _maximumRotation),
                           engine::Random::Range(_minimumRotation, _maximumRotation),
                           engine::Random::Range(_minimumRotation, _maximumRotation) * engine::Time::deltaTime()});
  const float fx = engine::Random::Range(_minimumXForce, _maximumXForce);
  const float fy = engine::Random::Range(_minimumYForce, _maximumYForce);
  const float fz = engine::Random::Range(_minimumZForce, _maximumZForce);
  body->AddRelativeForce({fx + _playerVelocity.x, fy, fz + _playerVelocity.z});
}

void BulletShellRotator::FixedUpdate() {
  const float angle = _speed * engine::Time::fixedDeltaTime();
  transform().Rotate(engine::Vector3::right, angle, engine::Space::Self);
  transform().Rotate(engine::Vector3::down, angle, engine::Space::Self);
}

}  // namespace vexel
