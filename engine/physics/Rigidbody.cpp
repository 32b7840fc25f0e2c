/*
 * Keeps a rigid body's settings in its own fields and passes them on to a Bullet body while a
 * physics system holds it. Setters check their input, store it and notify system_ if there is one;
 * forces and velocities go straight to the Bullet body through proxy_. Without a proxy_, getters
 * answer from the stored fields and the transform, and forces are dropped. Bullet places a body's
 * origin at its centre of mass, so position() has to convert back to the object's own origin.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/SetAndNotify.h"

namespace engine {

namespace {
// Exactly none: the smallest push still counts.
bool IsZero(const Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
}  // namespace

Rigidbody::Rigidbody() = default;

// The system must let go of the body before the memory goes away.
Rigidbody::~Rigidbody() {
  if (system_) system_->RemoveBody(*this);
}

void Rigidbody::OnHierarchyActive(bool active) {
  if (active) {
    CurrentPhysics().RefreshBody(*this);
  } else if (system_) {
    // Removal goes through the stored system_, not CurrentPhysics(), so the body leaves the system
    // it actually joined.
    system_->RemoveBody(*this);
  }
}

void Rigidbody::Apply() {
  if (system_) system_->BodySettingsChanged(*this);
}

void Rigidbody::set_mass(float mass) {
  // Written as !(mass > 0) so that NaN, which fails every comparison, is refused along with zero
  // and negatives. The old mass stays.
  if (!(mass > 0) || !std::isfinite(mass)) {
    Log::Error("Rigidbody mass must be above 0, not " + std::to_string(mass));
    return;
  }
  SetAndNotify(mass_, mass, [this] { Apply(); });
}

void Rigidbody::set_drag(float drag) {
  // Unlike a bad mass, a negative, NaN or infinite drag is not refused: it silently becomes 0.
  SetAndNotify(drag_, std::isfinite(drag) && drag > 0 ? drag : 0.0f, [this] { Apply(); });
}

void Rigidbody::set_angularDrag(float drag) {
  SetAndNotify(angularDrag_, std::isfinite(drag) && drag > 0 ? drag : 0.0f, [this] { Apply(); });
}

void Rigidbody::set_useGravity(bool on) {
  SetIfChanged(useGravity_, on, [this] { Apply(); });
}

void Rigidbody::set_isKinematic(bool on) {
  SetIfChanged(isKinematic_, on, [this] { Apply(); });
}

void Rigidbody::set_detectCollisions(bool on) {
  SetIfChanged(detectCollisions_, on, [this] { Apply(); });
}

void Rigidbody::set_constraints(RigidbodyConstraints c) {
  SetAndNotify(constraints_, c, [this] { Apply(); });
}

Vector3 Rigidbody::centerOfMass() const {
  if (proxy_) return proxy_->com;
  return customCenterOfMass_ ? centerOfMass_ : Vector3::zero;
}

void Rigidbody::set_centerOfMass(const Vector3& local) {
  if (!Vector3::IsFinite(local)) {
    Log::Error("Rigidbody centerOfMass must be finite");
    return;
  }
  // The flag is set before the notification, so a rebuild triggered by it already sees the custom
  // centre.
  customCenterOfMass_ = true;
  SetAndNotify(centerOfMass_, local, [this] {
    if (system_) system_->RebuildBody(*this);
  });
}

void Rigidbody::ResetCenterOfMass() {
  SetAndNotify(customCenterOfMass_, false, [this] {
    if (system_) system_->RebuildBody(*this);
  });
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (proxy_) return FromBt(proxy_->body->getCenterOfMassPosition());
  // Only rotation and position are applied, not scale. A centre of (0, 1, 0) on an unrotated body
  // at (5, 0, 0) gives (5, 1, 0).
  return transform().position() + transform().rotation() * centerOfMass();
}

void Rigidbody::ResetInertiaTensor() { Apply(); }

Vector3 Rigidbody::velocity() const { return proxy_ ? FromBt(proxy_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::set_velocity(const Vector3& v) {
  if (!Vector3::IsFinite(v)) {
    Log::Error("Rigidbody velocity must be finite");
    return;
  }
  // The value is stored even when Bullet is not told, as for a kinematic body.
  velocity_ = v;
  if (proxy_ && !isKinematic_) {
    // The factor works per axis, so frozen axes stay still: (3, 2, 0) with a factor of (1, 0, 1)
    // becomes (3, 0, 0).
    proxy_->body->setLinearVelocity(ToBt(v) * proxy_->body->getLinearFactor());
    if (v.sqrMagnitude() > 0) proxy_->body->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  return proxy_ ? FromBt(proxy_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::set_angularVelocity(const Vector3& w) {
  if (!Vector3::IsFinite(w)) {
    Log::Error("Rigidbody angularVelocity must be finite");
    return;
  }
  angularVelocity_ = w;
  if (proxy_ && !isKinematic_) {
    proxy_->body->setAngularVelocity(ToBt(w) * proxy_->body->getAngularFactor());
    if (w.sqrMagnitude() > 0) proxy_->body->activate(true);
  }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  if (proxy_) {
    btRigidBody& b = *proxy_->body;
    return FromBt(b.getVelocityInLocalPoint(ToBt(worldPoint) - b.getCenterOfMassPosition()));
  }
  // Adds the spin's share, w x r. With w = (0, 0, 2) and a point (1, 0, 0) from the centre, that
  // is (0, 2, 0).
  return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::position() const {
  if (!proxy_) return transform().position();
  const btTransform& w = proxy_->body->getWorldTransform();
  // Undoes the centre of mass offset: an unrotated Bullet origin at (5, 1, 0) with com (0, 1, 0)
  // gives (5, 0, 0).
  return FromBt(w.getOrigin()) - FromBt(w.getRotation()) * proxy_->com;
}

Quaternion Rigidbody::rotation() const {
  if (!proxy_) return transform().rotation();
  return FromBt(proxy_->body->getWorldTransform().getRotation());
}

void Rigidbody::MovePosition(const Vector3& p) {
  if (!Vector3::IsFinite(p)) {
    Log::Error("Rigidbody.MovePosition: the position must be finite");
    return;
  }
  if (!proxy_ || !isKinematic_) {
    transform().set_position(p);
    return;
  }
  // A move target holds both position and rotation. The first call fills in the half it was not
  // given from the current pose, so a stale rotation cannot turn the body; a later call leaves the
  // other half alone.
  if (!proxy_->hasMoveTarget) proxy_->moveRotation = rotation();
  proxy_->hasMoveTarget = true;
  proxy_->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  Quaternion r = q.normalized();
  if (!proxy_ || !isKinematic_) {
    transform().set_rotation(r);
    return;
  }
  if (!proxy_->hasMoveTarget) proxy_->movePosition = position();
  proxy_->hasMoveTarget = true;
  proxy_->moveRotation = r;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!proxy_ || isKinematic_) return;
  if (!Vector3::IsFinite(force)) {
    Log::Error("Rigidbody.AddForce: the force must be finite");
    return;
  }
  // No force, no wake-up: a body at rest stays asleep.
  if (IsZero(force)) return;
  btRigidBody& b = *proxy_->body;
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(f); break;
    // Bullet divides by the mass, so multiplying by it first cancels out: an acceleration of 3 on
    // mass 2 is sent as force 6. VelocityChange does the same with an impulse.
    case ForceMode::Acceleration: b.applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: b.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b.applyCentralImpulse(f * mass_); break;
  }
  b.activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
  AddForce(transform().rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  if (!proxy_ || isKinematic_) return;
  if (!Vector3::IsFinite(force) || !Vector3::IsFinite(position)) {
    Log::Error("Rigidbody.AddForceAtPosition: the force and position must be finite");
    return;
  }
  if (IsZero(force)) return;
  btRigidBody& b = *proxy_->body;
  btVector3 f = ToBt(force);
  // Bullet expects the offset from the centre of mass in world axes. A force applied exactly there
  // has a zero offset and causes no spin.
  btVector3 rel = ToBt(position) - b.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: b.applyForce(f, rel); break;
    case ForceMode::Acceleration: b.applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: b.applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: b.applyImpulse(f * mass_, rel); break;
  }
  b.activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!proxy_ || isKinematic_) return;
  if (!Vector3::IsFinite(torque)) {
    Log::Error("Rigidbody.AddTorque: the torque must be finite");
    return;
  }
  if (IsZero(torque)) return;
  btRigidBody& b = *proxy_->body;
  btVector3 t = ToBt(torque);
  // The mass-independent modes change the angular velocity directly.
  switch (mode) {
    case ForceMode::Force: b.applyTorque(t); break;
    case ForceMode::Acceleration:
      // This skips the inertia tensor and takes effect at once, one fixed step's worth per call:
      // with a step of 0.02, a torque of 5 adds 0.1 rad/s.
      b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor() * Time::fixedDeltaTime());
      break;
    case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor()); break;
  }
  b.activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
  AddTorque(transform().rotation() * torque, mode);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& explosionPosition, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!proxy_ || isKinematic_) return;
  if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
      !Vector3::IsFinite(explosionPosition)) {
    Log::Error("Rigidbody.AddExplosionForce: the arguments must be finite");
    return;
  }
  Vector3 centre = worldCenterOfMass();
  Vector3 nearest = centre;
  float distance = Vector3::Distance(centre, explosionPosition);
  // Starts from the distance to the centre of mass and takes a collider's closest point only if it
  // is nearer, so a body without colliders still reacts.
  for (ColliderProxy* p : proxy_->children) {
    Vector3 q = p->collider->ClosestPoint(explosionPosition);
    float d = Vector3::Distance(q, explosionPosition);
    if (d < distance) {
      distance = d;
      nearest = q;
    }
  }
  if (radius > 0 && distance > radius) return;
  // The push fades linearly: at distance 4 with radius 10 it keeps 0.6 of the force. A radius of 0
  // or less means no limit and no fading.
  float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
  // Lowering the origin tilts the push upwards. The falloff was computed from the real position
  // and does not change.
  Vector3 from = explosionPosition - Vector3::up * upwardsModifier;
  Vector3 dir = (nearest - from).normalized();
  // The direction has no length when the lowered origin coincides with the nearest point, so the
  // centre is tried next, and straight up last.
  if (dir.sqrMagnitude() == 0) dir = (centre - from).normalized();
  if (dir.sqrMagnitude() == 0) dir = Vector3::up;
  AddForce(dir * (force * falloff), mode);
}

void Rigidbody::Sleep() {
  // Recorded even without a proxy_, where IsSleeping has nothing else to answer from.
  sleeping_ = true;
  if (!proxy_ || isKinematic_) return;
  btRigidBody& b = *proxy_->body;
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  sleeping_ = false;
  if (proxy_ && !isKinematic_) proxy_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  if (!proxy_) return sleeping_;
  // A kinematic body held by the system never counts as sleeping, matching Sleep(), which leaves
  // its Bullet body alone.
  return !isKinematic_ && !proxy_->body->isActive();
}

}  // namespace engine
