/*
 * Keeps a ragdoll joint's swing axis and its limits in degrees, and turns them into a six-degree
 * Bullet constraint. The setters filter their input, store it and call Changed, which has a
 * registered joint's constraint made again, so new limits reach the simulation through
 * CreateConstraint alone.
 */
#include "engine/physics/CharacterJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/SetAndNotify.h"

namespace engine {

namespace {

float Radians(float degrees) { return degrees * Mathf::Deg2Rad; }

}  // namespace

void CharacterJoint::set_swingAxis(const Vector3& local) {
  if (!Vector3::IsFinite(local) || local.sqrMagnitude() < 1e-10f) {
    Log::Error("CharacterJoint swingAxis must be a finite, non-zero vector");
    return;
  }
  SetAndNotify(swingAxis_, local, [this] { Changed(); });
}

void CharacterJoint::set_lowTwistLimit(SoftJointLimit l) {
  // std::clamp passes NaN through, so non-finite values are refused first and the old limit stays.
  if (!std::isfinite(l.limit)) return;
  lowTwist_.limit = std::clamp(l.limit, -177.0f, 177.0f);
  Changed();
}

void CharacterJoint::set_highTwistLimit(SoftJointLimit l) {
  if (!std::isfinite(l.limit)) return;
  highTwist_.limit = std::clamp(l.limit, -177.0f, 177.0f);
  Changed();
}

void CharacterJoint::set_swing1Limit(SoftJointLimit l) {
  if (!std::isfinite(l.limit)) return;
  swing1_.limit = std::clamp(l.limit, 0.0f, 177.0f);
  Changed();
}

void CharacterJoint::set_swing2Limit(SoftJointLimit l) {
  if (!std::isfinite(l.limit)) return;
  swing2_.limit = std::clamp(l.limit, 0.0f, 177.0f);
  Changed();
}

std::unique_ptr<btTypedConstraint> CharacterJoint::CreateConstraint(btRigidBody& a, btRigidBody* b,
                                                                    const btTransform& frameA,
                                                                    const btTransform& frameB) const {
  std::unique_ptr<btGeneric6DofSpring2Constraint> joint =
      b ? std::make_unique<btGeneric6DofSpring2Constraint>(a, *b, frameA, frameB, RO_XYZ)
        : std::make_unique<btGeneric6DofSpring2Constraint>(a, frameA, RO_XYZ);
  // Equal lower and upper limits lock an axis, so the anchor points stay together.
  joint->setLinearLowerLimit(btVector3(0, 0, 0));
  joint->setLinearUpperLimit(btVector3(0, 0, 0));
  // The setters don't order the two ends, so either may be set first; low 50 with high 20 gives a
  // range of 20 to 50 here.
  float lo = std::min(lowTwist_.limit, highTwist_.limit), hi = std::max(lowTwist_.limit, highTwist_.limit);
  // The middle axis of the angle order must stay within a quarter turn.
  float s1 = std::min(swing1_.limit, 89.0f);
  // A swing1 limit of 120 is built as ±89, while swing1Limit() still returns 120.
  joint->setAngularLowerLimit(btVector3(Radians(lo), Radians(-s1), Radians(-swing2_.limit)));
  joint->setAngularUpperLimit(btVector3(Radians(hi), Radians(s1), Radians(swing2_.limit)));
  return joint;
}

}  // namespace engine
