#pragma once
// The object that carries the view behind or inside a character and shakes it
// about the pose the character's view gives it.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/player/CameraShaker.h"

namespace vexel {

class PlayerScript;

class SmoothFollow : public engine::Behaviour {
 public:
  float OffsetTime = 7, maxOfsset = 0.2f, _lerpSpeed = 2.5f, _hitLerpSpeed = 10;
  engine::Ref<PlayerScript> _owner;
  engine::Ref<engine::Transform> _ragdollTransform, _ownerHeadTr;

  void SetPosition(const engine::Vector3& p);
  void SetRotation(const engine::Quaternion& q);
  void SetOwner(PlayerScript& owner);
  void ShakeCamera(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
  void StopShaking();
  const CameraShaker* shaker() const { return _shaker.get(); }

  void Update() override;

 private:
  std::unique_ptr<CameraShaker> _shaker;
  // The pose the shake moves about: the third-person offset, or none.
  engine::Vector3 _basePosition;
  engine::Quaternion _baseRotation = engine::Quaternion::identity;
};

}  // namespace vexel
