#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float Radians(float degrees) { return degrees * Mathf::Deg2Rad; }

}  // namespace

Joint::~Joint() {
  if (system_) system_->RemoveJoint(*this);
}

void Joint::OnHierarchyActive(bool active) {
  if (active) {
    CurrentPhysics().RefreshJoint(*this);
  } else if (system_) {
    system_->RemoveJoint(*this);
  }
}

void Joint::Changed() {
  if (system_) system_->RefreshJoint(*this);
}

void Joint::set_connectedBody(Rigidbody* body) {
  connected_ = body;
  Changed();
}

void Joint::set_anchor(const Vector3& local) {
  if (!Finite(local)) {
    Log::Error("Joint anchor must be finite");
    return;
  }
  anchor_ = local;
  Changed();
}

void Joint::set_axis(const Vector3& local) {
  if (!Finite(local) || local.sqrMagnitude() < 1e-10f) {
    Log::Error("Joint axis must be a finite, non-zero vector");
    return;
  }
  axis_ = local;
  Changed();
}

void Joint::set_enableCollision(bool on) {
  enableCollision_ = on;
  Changed();
}

std::unique_ptr<btTypedConstraint> FixedJoint::CreateConstraint(btRigidBody& a, btRigidBody* b,
                                                                const btTransform& frameA,
                                                                const btTransform& frameB) const {
  // A six-degree joint with every axis locked (its default limits).
  if (b) return std::make_unique<btGeneric6DofSpring2Constraint>(a, *b, frameA, frameB);
  return std::make_unique<btGeneric6DofSpring2Constraint>(a, frameA);
}

void HingeJoint::set_useLimits(bool on) {
  useLimits_ = on;
  Changed();
}

void HingeJoint::set_limits(const JointLimits& limits) {
  float lo = std::clamp(std::isfinite(limits.min) ? limits.min : 0.0f, -180.0f, 180.0f);
  float hi = std::clamp(std::isfinite(limits.max) ? limits.max : 0.0f, -180.0f, 180.0f);
  if (lo > hi) std::swap(lo, hi);
  limits_ = JointLimits{lo, hi};
  Changed();
}

std::unique_ptr<btTypedConstraint> HingeJoint::CreateConstraint(btRigidBody& a, btRigidBody* b,
                                                                const btTransform& frameA,
                                                                const btTransform& frameB) const {
  // Bullet's hinge turns about the frame's z axis: rotate x (our axis) onto it.
  btMatrix3x3 toZ(0, 0, 1, 1, 0, 0, 0, 1, 0);
  btTransform fa(frameA.getBasis() * toZ, frameA.getOrigin());
  btTransform fb(frameB.getBasis() * toZ, frameB.getOrigin());
  std::unique_ptr<btHingeConstraint> hinge =
      b ? std::make_unique<btHingeConstraint>(a, *b, fa, fb) : std::make_unique<btHingeConstraint>(a, fa);
  if (useLimits_) hinge->setLimit(Radians(limits_.min), Radians(limits_.max));
  return hinge;
}

void CharacterJoint::set_swingAxis(const Vector3& local) {
  if (!Finite(local) || local.sqrMagnitude() < 1e-10f) {
    Log::Error("CharacterJoint swingAxis must be a finite, non-zero vector");
    return;
  }
  swingAxis_ = local;
  Changed();
}

void CharacterJoint::set_lowTwistLimit(SoftJointLimit l) {
  lowTwist_.limit = std::clamp(l.limit, -177.0f, 177.0f);
  Changed();
}

void CharacterJoint::set_highTwistLimit(SoftJointLimit l) {
  highTwist_.limit = std::clamp(l.limit, -177.0f, 177.0f);
  Changed();
}

void CharacterJoint::set_swing1Limit(SoftJointLimit l) {
  swing1_.limit = std::clamp(l.limit, 0.0f, 177.0f);
  Changed();
}

void CharacterJoint::set_swing2Limit(SoftJointLimit l) {
  swing2_.limit = std::clamp(l.limit, 0.0f, 177.0f);
  Changed();
}

std::unique_ptr<btTypedConstraint> CharacterJoint::CreateConstraint(btRigidBody& a, btRigidBody* b,
                                                                    const btTransform& frameA,
                                                                    const btTransform& frameB) const {
  std::unique_ptr<btGeneric6DofSpring2Constraint> joint =
      b ? std::make_unique<btGeneric6DofSpring2Constraint>(a, *b, frameA, frameB, RO_XYZ)
        : std::make_unique<btGeneric6DofSpring2Constraint>(a, frameA, RO_XYZ);
  joint->setLinearLowerLimit(btVector3(0, 0, 0));
  joint->setLinearUpperLimit(btVector3(0, 0, 0));
  float lo = std::min(lowTwist_.limit, highTwist_.limit), hi = std::max(lowTwist_.limit, highTwist_.limit);
  // The middle axis of the angle order must stay within a quarter turn.
  float s1 = std::min(swing1_.limit, 89.0f);
  joint->setAngularLowerLimit(btVector3(Radians(lo), Radians(-s1), Radians(-swing2_.limit)));
  joint->setAngularUpperLimit(btVector3(Radians(hi), Radians(s1), Radians(swing2_.limit)));
  return joint;
}

}  // namespace engine
