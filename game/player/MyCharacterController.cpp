/*
 * Drives a player's body through a kinematic character motor, which calls back into this
 * controller as it moves the capsule. SetInputs and DoJump only store wishes; UpdateVelocity turns
 * them into a velocity, and AfterCharacterUpdate then settles the jump flags and the return from
 * crouching. Contact callbacks feed the slope limit and the flat-ground flag that later jumps
 * depend on. SetInitialValues has to run before Start, since Start hooks the controller to the
 * motor only when one is already set. The Dead state switches collision and ground solving off and
 * holds the velocity at zero.
 */
#include "game/player/MyCharacterController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/player/PlayerLinks.h"
#include "game/world/BlockScript.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kFlatSlope = 70, kSteepSlope = 50;

// Gives exactly zero for tiny vectors, so callers can compare the result with Vector3::zero and no
// near-zero length is divided by.
Vector3 NormalizedOrZero(const Vector3& v) { return v.magnitude() <= 0.00001f ? Vector3::zero : v.normalized(); }

}  // namespace

void MyCharacterController::SetInitialValues(engine::KinematicCharacterMotor& motor, const PlayerConfig& config) {
  MaxStableMoveSpeed = config.runSpeed;
  SprintSpeed = config.sprintSpeed;
  CrouchSpeed = config.CrouchSpeed;
  InAimSpeed = config.InAimSpeed;
  JumpSpeed = config.jumpSpeed;
  _standingHeight = config.height;
  _crouchingHeight = config.CrouchHeight;
  _capsuleRadius = config.colliderRadius;
  _minJumpNormalY = config.minJumpNormalY;
  // Has to precede SetCapsuleHeight, which does nothing while Motor is null.
  Motor = &motor;
  motor.SetPosition(transform().position());
  SetCapsuleHeight(_standingHeight);
}

void MyCharacterController::SetCapsuleHeight(float height) {
  // The centre sits at half the height, so the feet stay put when the height changes: a height of
  // 2 spans 0 to 2, a height of 1 spans 0 to 1.
  if (engine::KinematicCharacterMotor* motor = Motor.get()) motor->SetCapsuleDimensions(_capsuleRadius, height, height * 0.5f);
}

void MyCharacterController::Start() {
  if (engine::KinematicCharacterMotor* motor = Motor.get()) {
    motor->CharacterController = this;
    motor->LedgeAndDenivelationHandling = false;
    motor->MaxStableSlopeAngle = kFlatSlope;
    motor->MaxStepHeight = 0.35f;
    motor->DiscreteCollisionEvents = true;
  }
  MaxAirMoveSpeed = 4;
  AirAccelerationSpeed = 4;
  auto* body = gameObject().GetComponent<engine::Rigidbody>();
  if (body == nullptr) body = &gameObject().AddComponent<engine::Rigidbody>();
  body->set_isKinematic(true);
  body->set_useGravity(false);
  if (const PlayerBattleView* battle = PlayerBattleView::current) Gravity.y = battle->cachedGravity();
  if (const WorldHolderScript* world = Vexel::WHS.get()) _gravityMul = world->gravityMul;
  TransitionToState(CharacterState::Default);
}

// The exit hook sees the old state and the enter hook the new one. Going from Dead to Dead
// therefore switches collisions on and straight off again, ending disabled.
void MyCharacterController::TransitionToState(CharacterState state) {
  OnStateExit(CurrentCharacterState);
  CurrentCharacterState = state;
  OnStateEnter(state);
}

void MyCharacterController::OnStateEnter(CharacterState state) {
  engine::KinematicCharacterMotor* motor = Motor.get();
  if (state != CharacterState::Dead || motor == nullptr) return;
  motor->SetCapsuleCollisionsActivation(false);
  motor->SetMovementCollisionsSolvingActivation(false);
  motor->SetGroundSolvingActivation(false);
  // A dead body touches nothing, so it asks for no overlaps either.
  motor->DiscreteCollisionEvents = false;
}

void MyCharacterController::OnStateExit(CharacterState state) {
  engine::KinematicCharacterMotor* motor = Motor.get();
  if (state != CharacterState::Dead || motor == nullptr) return;
  motor->SetCapsuleCollisionsActivation(true);
  motor->SetMovementCollisionsSolvingActivation(true);
  motor->SetGroundSolvingActivation(true);
  motor->DiscreteCollisionEvents = true;
}

void MyCharacterController::SetInputs(const PlayerCharacterInputs& inputs) {
  // Sprint, aim and crouch flags keep their last values here; only movement and look are cleared.
  if (CurrentCharacterState == CharacterState::Dead) {
    _moveInputVector = Vector3::zero;
    _lookInputVector = Vector3::zero;
    return;
  }
  // Keeps diagonals from being faster: (1, 1) becomes about (0.71, 0.71), while a half-pressed 0.5
  // stays 0.5.
  const Vector3 move = Vector3::ClampMagnitude(Vector3(inputs.MoveAxisRight, 0, inputs.MoveAxisForward), 1.0f);
  Vector3 planar = NormalizedOrZero(Vector3::ProjectOnPlane(inputs.CameraRotation * Vector3::forward, _cachedCharacterUp));
  // Looking straight down leaves no horizontal part of forward, so the camera's up vector supplies
  // the heading.
  if (planar == Vector3::zero)
    planar = NormalizedOrZero(Vector3::ProjectOnPlane(inputs.CameraRotation * Vector3::up, _cachedCharacterUp));
  _moveInputVector = planar == Vector3::zero ? move : Quaternion::LookRotation(planar, _cachedCharacterUp) * move;
  _lookInputVector = planar;
  _sprintDown = inputs.SprintDown;
  _aimDown = inputs.AimDown;
  if (inputs.CrouchDown) {
    _shouldBeCrouching = true;
    // Shrinking happens at once because it needs no room; standing up waits for the overlap test
    // in AfterCharacterUpdate.
    if (!_isCrouching) {
      _isCrouching = true;
      SetCapsuleHeight(_crouchingHeight);
    }
  } else {
    _shouldBeCrouching = false;
  }
}

void MyCharacterController::UpdateVelocity(Vector3& velocity, float dt) {
  if (CurrentCharacterState == CharacterState::Dead) {
    velocity = Vector3::zero;
    return;
  }
  engine::KinematicCharacterMotor* motor = Motor.get();
  if (CurrentCharacterState != CharacterState::Default || motor == nullptr) return;
  const engine::CharacterGroundingReport& ground = motor->GroundingStatus();
  const float inputLength = _moveInputVector.magnitude();
  if (ground.IsStableOnGround) {
    const Vector3 right = Vector3::Cross(_moveInputVector, _cachedCharacterUp);
    // Tilts the movement along the ground and restores its length, so a slope does not change the
    // speed.
    const Vector3 along = NormalizedOrZero(Vector3::Cross(ground.GroundNormal, right)) * inputLength;
    float speed;
    if (_isCrouching) {
      speed = CrouchSpeed;
    } else if (_sprintDown) {
      speed = SprintSpeed;
    } else {
      // Aiming slows only the landing update: the jump flag is still set there.
      speed = _jumpConsumed && _aimDown ? InAimSpeed : MaxStableMoveSpeed;
    }
    // Replaces the old velocity outright: with no input the character stops at once, whatever the
    // weapon term is.
    velocity = along * (speed + _weaponWeight);
  } else {
    if (inputLength == 0) {
      velocity.x = 0;
      velocity.z = 0;
    } else {
      Vector3 target = _moveInputVector * MaxAirMoveSpeed;
      if (ground.FoundAnyGround) {
        // The horizontal part of the slope's normal; removing it from the target keeps air
        // steering from pushing into a face too steep to stand on.
        const Vector3 n = NormalizedOrZero(
            Vector3::Cross(Vector3::Cross(_cachedCharacterUp, ground.GroundNormal), _cachedCharacterUp));
        target = Vector3::ProjectOnPlane(target, n);
      }
      // Dropping the part along gravity lets steering leave the fall speed alone. With a
      // difference of 4, an acceleration of 4 and dt 0.02, one update adds 0.32.
      const Vector3 diff = Vector3::ProjectOnPlane(target - velocity, Gravity);
      velocity += diff * AirAccelerationSpeed * dt;
    }
    velocity += Gravity * dt;
  }

  _jumpedThisFrame = false;
  _timeSinceJumpRequested += dt;
  // A jump still works for a short grace time after leaving the ground, but not twice, as
  // _jumpConsumed stays set until landing.
  if (_jumpRequested && !_jumpConsumed &&
      (ground.IsStableOnGround || _timeSinceLastAbleToJump <= JumpPostGroundingGraceTime)) {
    Vector3 direction = motor->CharacterUp();
    if (ground.FoundAnyGround && !ground.IsStableOnGround) direction = ground.GroundNormal;
    // Without this the motor would snap the character back to the ground and swallow the jump.
    motor->ForceUnground(0.1f);
    motor->MaxStableSlopeAngle = kSteepSlope;
    // Vertical speed is removed first, so falling at 3 with a JumpSpeed of 6 still leaves at 6
    // when jumping straight up.
    velocity += direction * JumpSpeed - Vector3::Project(velocity, motor->CharacterUp());
    _jumpRequested = false;
    _jumpConsumed = true;
    _jumpedThisFrame = true;
  }
  if (_internalVelocityAdd.sqrMagnitude() > 0) {
    velocity += _internalVelocityAdd;
    _internalVelocityAdd = Vector3::zero;
  }
}

void MyCharacterController::AfterCharacterUpdate(float dt) {
  engine::KinematicCharacterMotor* motor = Motor.get();
  if (motor == nullptr) return;
  if (_jumpRequested && _timeSinceJumpRequested > JumpPreGroundingGraceTime) _jumpRequested = false;
  // With a _gravityMul other than 1 the airborne branch is never taken, so the grace timer stays
  // at zero.
  if (!motor->GroundingStatus().IsStableOnGround && _gravityMul == 1) {
    _timeSinceLastAbleToJump += dt;
  } else {
    // The update that launched the jump must not clear its own consumed flag.
    if (!_jumpedThisFrame) {
      motor->StepHandling = engine::StepHandlingMethod::Standard;
      _jumpConsumed = false;
    }
    _timeSinceLastAbleToJump = 0;
  }
  if (_isCrouching && !_shouldBeCrouching) {
    // Grows the capsule first so the probe tests the full standing height. If anything overlaps,
    // it shrinks back and _isCrouching stays set, so the next update tries again.
    SetCapsuleHeight(_standingHeight);
    const int found = motor->CharacterOverlap(motor->TransientPosition(), motor->TransientRotation(), _probedColliders,
                                              motor->CollidableLayers);
    if (found > 0) {
      SetCapsuleHeight(_crouchingHeight);
    } else {
      _isCrouching = false;
    }
  }
}

void MyCharacterController::OnGroundHit(engine::Collider& c, const Vector3& normal, const Vector3& point,
                                        engine::HitStabilityReport&) {
  // Only surfaces within 60 degrees of level count, so brushing a wall keeps the last floor
  // material.
  if (normal.y > 0.5f) GroundHitMaterial = BlockScript::FloorUnder(c, point, normal);
}

void MyCharacterController::ProcessHitStabilityReport(engine::Collider&, const Vector3& normal, const Vector3&,
                                                      const Vector3&, const Quaternion&, engine::HitStabilityReport&) {
  // Faces steeper than about 66 degrees are ignored, so touching a wall while standing on a floor
  // changes neither the flat flag nor the slope limit.
  if (normal.y < 0.4f || _gravityMul != 1) return;
  _isOnFlat = normal.y > _minJumpNormalY;
  if (engine::KinematicCharacterMotor* motor = Motor.get()) motor->MaxStableSlopeAngle = _isOnFlat ? kFlatSlope : kSteepSlope;
}

void MyCharacterController::OnDiscreteCollisionDetected(engine::Collider&) {
  if (engine::KinematicCharacterMotor* motor = Motor.get()) motor->LastMovementIterationFoundAnyGround = true;
}

// True means the request was stored, not that the jump has happened; UpdateVelocity carries it
// out. Step handling stays off until AfterCharacterUpdate restores it on an update without a jump.
bool MyCharacterController::DoJump() {
  engine::KinematicCharacterMotor* motor = Motor.get();
  if (motor == nullptr || !motor->GroundingStatus().IsStableOnGround || !_isOnFlat) return false;
  _jumpRequested = true;
  _timeSinceJumpRequested = 0;
  motor->StepHandling = engine::StepHandlingMethod::None;
  return true;
}

}  // namespace vexel
