#include "engine/physics/KinematicCharacterMotor.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {
constexpr float kSkin = 0.01f;          // gap kept to what the capsule touches
constexpr int kMoveIterations = 5;
constexpr int kOverlapIterations = 3;
constexpr float kGroundProbe = 0.05f;   // reach of the ground probe in the air
}  // namespace

struct KinematicCharacterMotor::Hit {
  float distance = 0;
  Vector3 point, normal;
  Collider* collider = nullptr;
};

KinematicCharacterMotor::KinematicCharacterMotor() = default;
KinematicCharacterMotor::~KinematicCharacterMotor() = default;

void KinematicCharacterMotor::Awake() {
  position_ = transform().position();
  rotation_ = transform().rotation();
  capsule_ = GetComponent<CapsuleCollider>();
  if (!capsule_) capsule_ = &gameObject().AddComponent<CapsuleCollider>();
  SetCapsuleDimensions(radius_, height_, yOffset_);
}

void KinematicCharacterMotor::SetCapsuleDimensions(float radius, float height, float yOffset) {
  radius_ = std::isfinite(radius) ? std::max(radius, 0.01f) : 0.5f;
  height_ = std::isfinite(height) ? std::max(height, radius_ * 2) : radius_ * 2;
  yOffset_ = std::isfinite(yOffset) ? yOffset : height_ * 0.5f;
  shape_ = std::make_unique<btCapsuleShape>(radius_, height_ - 2 * radius_);
  if (CapsuleCollider* c = capsule_.get()) {
    c->set_radius(radius_);
    c->set_height(height_);
    c->set_center({0, yOffset_, 0});
  }
}

void KinematicCharacterMotor::SetCapsuleCollisionsActivation(bool on) {
  capsuleCollisions_ = on;
  if (CapsuleCollider* c = capsule_.get()) c->set_enabled(on);
}

void KinematicCharacterMotor::SetPosition(const Vector3& position) {
  position_ = position;
  transform().set_position(position);
  platform_ = {};
}

void KinematicCharacterMotor::SetRotation(const Quaternion& rotation) {
  rotation_ = rotation;
  transform().set_rotation(rotation);
}

Vector3 KinematicCharacterMotor::Centre(const Vector3& feet) const { return feet + CharacterUp() * yOffset_; }

bool KinematicCharacterMotor::Stable(const Vector3& normal) const {
  return Vector3::Angle(normal, CharacterUp()) <= MaxStableSlopeAngle + 1e-3f;
}

static QueryFilter MotorFilter(const KinematicCharacterMotor& m, int layers) {
  QueryFilter f;
  f.mask = layers;
  f.hitTriggers = false;
  f.layer = m.gameObject().layer();
  f.ignoreRoot = &m.gameObject();
  return f;
}

bool KinematicCharacterMotor::SweepCapsule(const Vector3& from, const Vector3& delta, Hit& hit) const {
  float length = delta.magnitude();
  if (length < 1e-7f) return false;
  PhysicsSystem& sys = CurrentPhysics();
  btQuaternion r = ToBt(rotation_);
  SweepResult out;
  QueryFilter filter = MotorFilter(*this, CollidableLayers);
  if (!sys.Sweep(*shape_, btTransform(r, ToBt(Centre(from))), btTransform(r, ToBt(Centre(from + delta))), filter,
                 true, out))
    return false;
  // A collider the controller refuses is not met at all on this sweep.
  if (out.collider && CharacterController && !CharacterController->IsColliderValidForCollisions(*out.collider))
    return false;
  hit = {out.fraction * length, FromBt(out.point), FromBt(out.normal).normalized(), out.collider};
  return true;
}

// A capsule resting on an edge sees a slanted contact; the ground it stands on
// is the face just beyond the edge.
Vector3 KinematicCharacterMotor::SurfaceNormal(const Hit& hit, const Vector3& feet) const {
  Vector3 up = CharacterUp();
  Vector3 outward = hit.point - feet;
  outward -= up * Vector3::Dot(outward, up);
  Vector3 probe = hit.point + outward.normalized() * 0.01f;
  RaycastHit ray;
  QueryFilter filter = MotorFilter(*this, CollidableLayers);
  if (CurrentPhysics().RayClosest(ToBt(probe + up * 0.05f), ToBt(probe - up * 0.1f), filter, &ray) &&
      ray.collider == hit.collider)
    return ray.normal;
  return hit.normal;
}

void KinematicCharacterMotor::Report(Hit& hit, HitStabilityReport& report, bool ground) {
  if (!CharacterController || !hit.collider) return;
  if (ground) CharacterController->OnGroundHit(*hit.collider, hit.normal, hit.point, report);
  else CharacterController->OnMovementHit(*hit.collider, hit.normal, hit.point, report);
  CharacterController->ProcessHitStabilityReport(*hit.collider, hit.normal, hit.point, position_, rotation_, report);
}

void KinematicCharacterMotor::CarryByGround() {
  Transform* ground = platform_.get();
  if (!ground) return;
  Vector3 nowPos = ground->position();
  Quaternion nowRot = ground->rotation();
  Quaternion turn = nowRot * Quaternion::Inverse(platformRotation_);
  Vector3 carried = nowPos + turn * (position_ - platformPosition_);
  // A character on the axis is not moved, but it turns all the same.
  if (carried != position_ || turn != Quaternion::identity) {
    position_ = carried;
    rotation_ = turn * rotation_;
  }
}

void KinematicCharacterMotor::ProbeGround(float dt) {
  lastGrounding_ = grounding_;
  grounding_ = {};
  if (!solveGround_) return;
  if (ungroundTime_ > 0) {
    ungroundTime_ = std::max(0.0f, ungroundTime_ - dt);
    return;
  }
  // A character that stood last step follows the ground down slopes and steps.
  float reach = lastGrounding_.IsStableOnGround ? std::max(GroundSnapDistance, MaxStepHeight) : kGroundProbe;
  Hit hit;
  if (!SweepCapsule(position_, -CharacterUp() * (reach + kSkin), hit)) return;
  Vector3 normal = SurfaceNormal(hit, position_ - CharacterUp() * hit.distance);
  HitStabilityReport report{Stable(normal)};
  grounding_.FoundAnyGround = true;
  grounding_.GroundNormal = normal;
  grounding_.GroundPoint = hit.point;
  grounding_.GroundCollider = hit.collider;
  Report(hit, report, true);
  grounding_.IsStableOnGround = report.IsStable;
  if (report.IsStable) position_ -= CharacterUp() * std::max(0.0f, hit.distance - kSkin);
}

bool KinematicCharacterMotor::TryStep(Vector3& feet, const Vector3& horizontal) {
  if (StepHandling == StepHandlingMethod::None || MaxStepHeight <= 0 || horizontal.sqrMagnitude() < 1e-10f) return false;
  Vector3 up = CharacterUp();
  Hit hit;
  float rise = SweepCapsule(feet, up * MaxStepHeight, hit) ? std::max(0.0f, hit.distance - kSkin) : MaxStepHeight;
  Vector3 raised = feet + up * rise;
  Vector3 ahead = raised + horizontal;
  if (SweepCapsule(raised, horizontal, hit)) {
    float len = horizontal.magnitude();
    float go = std::max(0.0f, hit.distance - kSkin);
    if (go < 1e-4f) return false;  // still a wall above the step height
    ahead = raised + horizontal * (go / len);
  }
  if (!SweepCapsule(ahead, -up * (rise + kSkin), hit)) return false;  // a step down into the void is no step
  Vector3 landed = ahead - up * std::max(0.0f, hit.distance - kSkin);
  float climbed = Vector3::Dot(landed - feet, up);
  if (climbed <= 1e-4f || climbed > MaxStepHeight + kSkin) return false;
  if (!Stable(SurfaceNormal(hit, landed))) return false;
  feet = landed;
  return true;
}

Vector3 KinematicCharacterMotor::Move(Vector3 delta) {
  Vector3 up = CharacterUp();
  Vector3 feet = position_;
  bool grounded = grounding_.IsStableOnGround;
  for (int i = 0; i < kMoveIterations && delta.sqrMagnitude() > 1e-12f; ++i) {
    Hit hit;
    if (!solveMovement_ || !SweepCapsule(feet, delta, hit)) {
      feet += delta;
      break;
    }
    float len = delta.magnitude();
    Vector3 dir = delta / len;
    float facing = std::max(-Vector3::Dot(dir, hit.normal), 0.05f);
    float go = std::clamp(hit.distance - kSkin / facing, 0.0f, len);
    feet += dir * go;
    delta -= dir * go;

    // The contact itself decides: the edge of a step is no ground to walk up.
    HitStabilityReport report{Stable(hit.normal)};
    Report(hit, report, false);
    if (report.IsStable) {
      LastMovementIterationFoundAnyGround = true;
      if (!grounded && Vector3::Dot(BaseVelocity, up) <= 0) grounded = true;  // landed
    }
    Vector3 horizontal = delta - up * Vector3::Dot(delta, up);
    if (!report.IsStable && grounded && TryStep(feet, horizontal)) {
      delta = up * std::min(0.0f, Vector3::Dot(delta, up));
      continue;
    }
    Vector3 n = hit.normal;
    if (!report.IsStable && grounded) {
      // Too steep to walk up: a wall for the ground mover, however it leans.
      n -= up * Vector3::Dot(n, up);
      if (n.sqrMagnitude() < 1e-8f) break;
      n = n.normalized();
    }
    delta -= n * Vector3::Dot(delta, n);
    float into = Vector3::Dot(BaseVelocity, n);
    if (into < 0) BaseVelocity -= n * into;
  }
  return feet;
}

int KinematicCharacterMotor::CharacterOverlap(const Vector3& position, const Quaternion& rotation,
                                              std::span<Collider*> results, int layers) const {
  std::vector<Collider*> found;
  btTransform pose(ToBt(rotation), ToBt(position + rotation * Vector3::up * yOffset_));
  CurrentPhysics().Overlap(*shape_, pose, MotorFilter(*this, layers), results.size(), found);
  size_t n = std::min(found.size(), results.size());
  std::copy_n(found.begin(), n, results.begin());
  return int(n);
}

void KinematicCharacterMotor::UpdateMotor(float dt) {
  if (dt <= 0 || !shape_) return;
  ICharacterController* cc = CharacterController;
  LastMovementIterationFoundAnyGround = false;
  if (cc) cc->BeforeCharacterUpdate(dt);

  if (solveMovement_) {
    CarryByGround();
    PhysicsSystem& sys = CurrentPhysics();
    QueryFilter filter = MotorFilter(*this, CollidableLayers);
    for (int i = 0; i < kOverlapIterations; ++i) {
      btVector3 push;
      if (!sys.DeepestPenetration(*shape_, btTransform(ToBt(rotation_), ToBt(Centre(position_))), filter, push)) break;
      position_ += FromBt(push) + FromBt(push.normalized()) * 1e-3f;
    }
  }

  ProbeGround(dt);
  if (cc) cc->PostGroundingUpdate(dt);

  Quaternion rotation = rotation_;
  if (cc) cc->UpdateRotation(rotation, dt);
  rotation_ = rotation;
  if (cc) cc->UpdateVelocity(BaseVelocity, dt);
  if (!Vector3::IsFinite(BaseVelocity)) BaseVelocity = Vector3::zero;

  Vector3 platformVelocity;
  if (Transform* p = platform_.get()) platformVelocity = (p->position() - platformPosition_) / dt;
  position_ = Move(BaseVelocity * dt);

  if (DiscreteCollisionEvents && cc) {
    Collider* overlaps[8];
    int n = CharacterOverlap(position_, rotation_, overlaps, CollidableLayers);
    for (int i = 0; i < n; ++i) cc->OnDiscreteCollisionDetected(*overlaps[i]);
  }

  // Ride what we stand on next step; leaving it keeps its speed.
  Transform* ground = grounding_.IsStableOnGround && grounding_.GroundCollider
                          ? &grounding_.GroundCollider->transform()
                          : nullptr;
  if (!ground && platform_) BaseVelocity += platformVelocity;
  platform_ = ground;
  if (ground) platformPosition_ = ground->position(), platformRotation_ = ground->rotation();

  transform().set_position(position_);
  transform().set_rotation(rotation_);
  if (cc) cc->AfterCharacterUpdate(dt);
}

void KinematicCharacterMotor::FixedUpdate() { UpdateMotor(Time::fixedDeltaTime()); }

}  // namespace engine
