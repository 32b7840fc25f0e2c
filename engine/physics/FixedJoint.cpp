/*
 * Welds two bodies, or one body and the world, by building a six-degree Bullet constraint with no
 * freedom left on any axis.
 */
#include "engine/physics/FixedJoint.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

std::unique_ptr<btTypedConstraint> FixedJoint::CreateConstraint(btRigidBody& a, btRigidBody* b,
                                                                const btTransform& frameA,
                                                                const btTransform& frameB) const {
  // A six-degree joint with every axis locked.
  auto joint = b ? std::make_unique<btGeneric6DofSpring2Constraint>(a, *b, frameA, frameB)
                 : std::make_unique<btGeneric6DofSpring2Constraint>(a, frameA);
  // An axis is locked when its lower and upper limits are equal; a lower limit above the upper
  // would leave it free.
  joint->setLinearLowerLimit(btVector3(0, 0, 0));
  joint->setLinearUpperLimit(btVector3(0, 0, 0));
  joint->setAngularLowerLimit(btVector3(0, 0, 0));
  joint->setAngularUpperLimit(btVector3(0, 0, 0));
  return joint;
}

}  // namespace engine
