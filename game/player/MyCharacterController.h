/*
 * Callers push wishes in, through SetInputs each frame, DoJump on demand, AddVelocity and
 * SetWeaponWeight, and the class holds them as private state. The motor takes its answers through
 * the overridden callbacks, foremost UpdateVelocity, which edits the velocity in place.
 * SetInitialValues ties the controller to its motor and config, and comes before the first inputs.
 * The life state sits beside this flow and changes through TransitionToState.
 */
#pragma once
// Turns the local player's inputs into the velocity of its kinematic capsule
// motor at each motor update: gait speeds plus the weapon weight on stable
// ground, air control and gravity off it, the jump, and the crouched capsule.
#include <array>
#include <limits>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "game/player/PlayerCharacterInputs.h"

namespace engine {
class PhysicMaterial;
class Transform;
}  // namespace engine

namespace vexel {

class PlayerConfig;

class MyCharacterController final : public engine::Behaviour, public engine::ICharacterController {
 public:
  enum class CharacterState { Default = 0, Dead = 1 };

  engine::Ref<engine::KinematicCharacterMotor> Motor;
  float MaxStableMoveSpeed = 10;
  float SprintSpeed = 6;
  float CrouchSpeed = 3;
  float InAimSpeed = 4;
  float MaxAirMoveSpeed = 10;
  float AirAccelerationSpeed = 5;
  float Drag = 0.1f;
  float JumpSpeed = 10;
  float JumpPreGroundingGraceTime = 0;
  float JumpPostGroundingGraceTime = 0;
  engine::Vector3 Gravity{0, -15, 0};
  engine::Ref<engine::Transform> MeshRoot;
  CharacterState CurrentCharacterState = CharacterState::Default;
  std::shared_ptr<engine::PhysicMaterial> GroundHitMaterial;

  void SetInitialValues(engine::KinematicCharacterMotor& motor, const PlayerConfig& config);
  void SetInputs(const PlayerCharacterInputs& inputs);
  bool DoJump();
  void TransitionToState(CharacterState state);
  void SetWeaponWeight(float weight) { _weaponWeight = weight; }
  // Sums instead of replacing: two calls with (0, 3, 0) add (0, 6, 0) to what is already held,
  // whereas SetWeaponWeight keeps only its last value.
  void AddVelocity(const engine::Vector3& velocity) { _internalVelocityAdd += velocity; }
  void PostInputUpdate() {}
  bool IsOnFlat() const { return _isOnFlat; }
  bool isCrouching() const { return _isCrouching; }
  const engine::Vector3& moveInputVector() const { return _moveInputVector; }

  void Start() override;

  // The motor's callbacks.
  void UpdateVelocity(engine::Vector3& currentVelocity, float dt) override;
  void AfterCharacterUpdate(float dt) override;
  void OnGroundHit(engine::Collider& c, const engine::Vector3& normal, const engine::Vector3& point,
                   engine::HitStabilityReport& r) override;
  void ProcessHitStabilityReport(engine::Collider& c, const engine::Vector3& normal, const engine::Vector3& point,
                                 const engine::Vector3& atPosition, const engine::Quaternion& atRotation,
                                 engine::HitStabilityReport& r) override;
  void OnDiscreteCollisionDetected(engine::Collider& c) override;

 private:
  void OnStateEnter(CharacterState state);
  void OnStateExit(CharacterState state);
  void SetCapsuleHeight(float height);

  std::array<engine::Collider*, 8> _probedColliders{};
  engine::Vector3 _moveInputVector;
  engine::Vector3 _lookInputVector;
  bool _jumpRequested = false, _jumpConsumed = false, _jumpedThisFrame = false;
  // Infinity marks that no jump has been asked for yet: it compares greater than any finite grace
  // time.
  float _timeSinceJumpRequested = std::numeric_limits<float>::infinity();
  float _timeSinceLastAbleToJump = 0;
  engine::Vector3 _internalVelocityAdd;
  // The wish and the actual posture are kept apart, because a crouch outlasts the released button
  // while something blocks the head.
  bool _shouldBeCrouching = false, _isCrouching = false;
  float _standingHeight = 1.8f, _crouchingHeight = 1.26f, _capsuleRadius = 0.23f;
  bool _sprintDown = false, _aimDown = false;
  float _weaponWeight = 0;
  // The y of a unit ground normal is the cosine of the slope, so 0.5 means 60 degrees: a 56 degree
  // ramp gives 0.56 and passes, a 62 degree one gives 0.47 and does not.
  float _minJumpNormalY = 0.5f;
  float _gravityMul = 1;
  engine::Vector3 _cachedCharacterUp = engine::Vector3::up;
  bool _isOnFlat = true;
};

}  // namespace vexel
