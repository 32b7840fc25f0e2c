/*
 * Holds a base local pose and writes it to the transform every Update, with the shaker's offsets
 * on top while a shake runs. The shaker is created by the first ShakeCamera call and reused after
 * that.
 */
#include "game/player/SmoothFollow.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/player/PlayerScript.h"

namespace vexel {

void SmoothFollow::SetPosition(const engine::Vector3& p) {
  _basePosition = p;
  transform().set_localPosition(p);
}
void SmoothFollow::SetRotation(const engine::Quaternion& q) {
  _baseRotation = q;
  transform().set_localRotation(q);
}

void SmoothFollow::SetOwner(PlayerScript& owner) {
  if (!_owner) _owner = &owner;
}

void SmoothFollow::ShakeCamera(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
  if (!_shaker) _shaker = std::make_unique<CameraShaker>();
  _shaker->SetParameters(magnitude, roughness, fadeInTime, fadeOutTime);
}

void SmoothFollow::StopShaking() {
  if (_shaker) _shaker->StopShaking();
}

void SmoothFollow::Update() {
  if (_shaker && _shaker->_isShaking()) {
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 position = _shaker->UpdateShake(dt);
    const engine::Vector3 turn = _shaker->UpdateShake(dt);
    transform().set_localPosition(_basePosition + position);
    // With w fixed at 1, a zero turn is the identity; normalising makes the sum a valid rotation.
    transform().set_localRotation(_baseRotation * engine::Quaternion(turn.x, turn.y, turn.z, 1).normalized());
  } else {
    // Clears the last shake offset, so lasting pose changes must go through SetPosition and
    // SetRotation.
    transform().set_localPosition(_basePosition);
    transform().set_localRotation(_baseRotation);
  }
}

}  // namespace vexel
