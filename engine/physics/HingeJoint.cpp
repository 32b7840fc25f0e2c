/*
 * Builds a Bullet hinge from the joint frames and the stored limits; a changed setting goes
 * through Changed, which has a registered hinge built anew.
 */
#include "engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/SetAndNotify.h"

namespace engine {

namespace {

float Radians(float degrees) { return degrees * Mathf::Deg2Rad; }

}  // namespace

void HingeJoint::set_useLimits(bool on) {
  SetAndNotify(useLimits_, on, [this] { Changed(); });
}

void HingeJoint::set_limits(const JointLimits& limits) {
  // NaN and infinities become 0 before the clamp; 200 and -30 end up as a range of -30 to 180.
  float lo = std::clamp(std::isfinite(limits.min) ? limits.min : 0.0f, -180.0f, 180.0f);
  float hi = std::clamp(std::isfinite(limits.max) ? limits.max : 0.0f, -180.0f, 180.0f);
  if (lo > hi) std::swap(lo, hi);
  SetAndNotify(limits_, JointLimits{lo, hi}, [this] { Changed(); });
}

std::unique_ptr<btTypedConstraint> HingeJoint::CreateConstraint(btRigidBody& a, btRigidBody* b,
                                                                const btTransform& frameA,
                                                                const btTransform& frameB) const {
  // Bullet's hinge turns about the frame's z axis: rotate x (our axis) onto it.
  btMatrix3x3 toZ(0, 0, 1, 1, 0, 0, 0, 1, 0);
  // The new x, y and z axes are the old y, z and x, and this cyclic order keeps the frame's
  // handedness. Both frames get the same turn, so the relative pose they describe is unchanged.
  btTransform fa(frameA.getBasis() * toZ, frameA.getOrigin());
  btTransform fb(frameB.getBasis() * toZ, frameB.getOrigin());
  std::unique_ptr<btHingeConstraint> hinge =
      b ? std::make_unique<btHingeConstraint>(a, *b, fa, fb) : std::make_unique<btHingeConstraint>(a, fa);
  if (useLimits_) hinge->setLimit(Radians(limits_.min), Radians(limits_.max));
  return hinge;
}

}  // namespace engine
