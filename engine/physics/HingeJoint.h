#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// Turns about `axis` only, within `limits` (degrees) when useLimits is set.
class HingeJoint : public Joint {
 public:
  bool useLimits() const { return useLimits_; }
  void set_useLimits(bool on);
  const JointLimits& limits() const { return limits_; }
  // Each end clamped to [-180, 180]; min above max is swapped.
  void set_limits(const JointLimits& limits);

 protected:
  std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                      const btTransform& frameB) const override;

 private:
  bool useLimits_ = false;
  JointLimits limits_;
};

}  // namespace engine
