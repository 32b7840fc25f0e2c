#pragma once
// A kinematic capsule moved by sweeps once per physics step: it probes and
// snaps to the ground, climbs steps, treats ground steeper than the stable
// slope as a wall, rides what it stands on and asks its controller for the
// rotation and velocity of each step through the callbacks below.
#include <memory>
#include <span>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class btCapsuleShape;
class btVector3;

namespace engine {

class CapsuleCollider;
class Collider;
class Transform;
struct MotorQueryMemo;
struct RaycastHit;
struct SweepResult;

struct HitStabilityReport {
  bool IsStable = false;
};

struct CharacterGroundingReport {
  bool FoundAnyGround = false;
  bool IsStableOnGround = false;
  Vector3 GroundNormal = Vector3::up;
  Vector3 GroundPoint;
  Collider* GroundCollider = nullptr;
};

enum class StepHandlingMethod { None, Standard };

// What drives a motor; called in the order of the members below.
class ICharacterController {
 public:
  virtual ~ICharacterController() = default;
  virtual void BeforeCharacterUpdate(float /*dt*/) {}
  virtual void PostGroundingUpdate(float /*dt*/) {}
  virtual void UpdateRotation(Quaternion& /*currentRotation*/, float /*dt*/) {}
  virtual void UpdateVelocity(Vector3& currentVelocity, float dt) = 0;
  virtual void AfterCharacterUpdate(float /*dt*/) {}
  virtual bool IsColliderValidForCollisions(Collider& /*collider*/) { return true; }
  virtual void OnGroundHit(Collider& /*c*/, const Vector3& /*normal*/, const Vector3& /*point*/, HitStabilityReport& /*r*/) {}
  virtual void OnMovementHit(Collider& /*c*/, const Vector3& /*normal*/, const Vector3& /*point*/, HitStabilityReport& /*r*/) {}
  virtual void ProcessHitStabilityReport(Collider& /*c*/, const Vector3& /*normal*/, const Vector3& /*point*/,
                                         const Vector3& /*atPosition*/, const Quaternion& /*atRotation*/,
                                         HitStabilityReport& /*r*/) {}
  virtual void OnDiscreteCollisionDetected(Collider& /*c*/) {}
};

class KinematicCharacterMotor final : public Behaviour {
 public:
  KinematicCharacterMotor();
  ~KinematicCharacterMotor() override;

  ICharacterController* CharacterController = nullptr;

  float MaxStableSlopeAngle = 60;  // degrees from up
  float MaxStepHeight = 0.5f;
  StepHandlingMethod StepHandling = StepHandlingMethod::Standard;
  bool LedgeAndDenivelationHandling = true;
  bool DiscreteCollisionEvents = false;
  int CollidableLayers = -1;
  float GroundSnapDistance = 0.3f;  // how far down a stable character follows the ground

  // The capsule: its feet are at the motor's position, its centre `yOffset` above.
  void SetCapsuleDimensions(float radius, float height, float yOffset);
  float CapsuleRadius() const { return radius_; }
  float CapsuleHeight() const { return height_; }
  float CapsuleYOffset() const { return yOffset_; }
  void SetCapsuleCollisionsActivation(bool on);
  void SetMovementCollisionsSolvingActivation(bool on) { solveMovement_ = on; }
  void SetGroundSolvingActivation(bool on) { solveGround_ = on; }
  bool CapsuleCollisionsActivated() const { return capsuleCollisions_; }

  // Teleports: no sweep, no platform carry from the old place.
  void SetPosition(const Vector3& position);
  void SetRotation(const Quaternion& rotation);
  void ForceUnground(float time = 0.1f) { ungroundTime_ = time > 0 ? time : 0; }
  bool MustUnground() const { return ungroundTime_ > 0; }

  Vector3 TransientPosition() const { return position_; }
  Quaternion TransientRotation() const { return rotation_; }
  Vector3 CharacterUp() const { return rotation_ * Vector3::up; }
  Vector3 BaseVelocity;
  const CharacterGroundingReport& GroundingStatus() const { return grounding_; }
  const CharacterGroundingReport& LastGroundingStatus() const { return lastGrounding_; }
  // Set by the controller's discrete-collision handling; cleared each update.
  bool LastMovementIterationFoundAnyGround = false;

  // Colliders the capsule would overlap at a pose, ignoring triggers and itself.
  int CharacterOverlap(const Vector3& position, const Quaternion& rotation, std::span<Collider*> results,
                       int layers) const;

  // One motor update; FixedUpdate runs it with the fixed step.
  void UpdateMotor(float dt);
  void Awake() override;
  void FixedUpdate() override;

 private:
  struct Hit;
  // The queries below answer from the memo while the character rests and the
  // world about it stands still.
  bool Sweep(const Vector3& fromCentre, const Vector3& toCentre, SweepResult& out) const;
  bool Penetration(const Vector3& centre, btVector3& push) const;
  bool Ray(const Vector3& from, const Vector3& to, RaycastHit& hit) const;
  Vector3 Centre(const Vector3& feet) const;
  bool SweepCapsule(const Vector3& from, const Vector3& delta, Hit& hit) const;
  Vector3 SurfaceNormal(const Hit& hit, const Vector3& feet) const;
  bool Stable(const Vector3& normal) const;
  void ProbeGround(float dt);
  void CarryByGround();
  Vector3 Move(Vector3 delta);
  bool TryStep(Vector3& feet, const Vector3& horizontal);
  void Report(Hit& hit, HitStabilityReport& report, bool ground);
  void Heard() const;
  // CharacterOverlap, answered from the kept answers when `remember` (the motor's own question).
  int Overlap(const Vector3& position, const Quaternion& rotation, std::span<Collider*> results, int layers,
              bool remember) const;

  float radius_ = 0.5f, height_ = 2, yOffset_ = 1;
  bool capsuleCollisions_ = true, solveMovement_ = true, solveGround_ = true;
  float ungroundTime_ = 0;
  Vector3 position_;
  Quaternion rotation_ = Quaternion::identity;
  CharacterGroundingReport grounding_, lastGrounding_;
  Ref<Transform> platform_;
  Vector3 platformPosition_;
  Quaternion platformRotation_ = Quaternion::identity;
  Ref<CapsuleCollider> capsule_;
  std::unique_ptr<btCapsuleShape> shape_;
  std::unique_ptr<MotorQueryMemo> memo_;
  // Where the last update left the character; an update that starts there rests.
  Vector3 restPosition_;
  Quaternion restRotation_;
  bool resting_ = false;
};

}  // namespace engine
