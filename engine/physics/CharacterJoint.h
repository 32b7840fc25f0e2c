#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// A ragdoll joint: twist about `axis` between the low and high twist limits,
// swing about `swingAxis` within ±swing1Limit and about the third axis within
// ±swing2Limit (degrees); the position is held.
class CharacterJoint : public Joint {
 public:
  const Vector3& swingAxis() const { return swingAxis_; }
  void set_swingAxis(const Vector3& local);
  SoftJointLimit lowTwistLimit() const { return lowTwist_; }
  void set_lowTwistLimit(SoftJointLimit l);
  SoftJointLimit highTwistLimit() const { return highTwist_; }
  void set_highTwistLimit(SoftJointLimit l);
  SoftJointLimit swing1Limit() const { return swing1_; }
  void set_swing1Limit(SoftJointLimit l);
  SoftJointLimit swing2Limit() const { return swing2_; }
  void set_swing2Limit(SoftJointLimit l);

 protected:
  std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                      const btTransform& frameB) const override;
  Vector3 SecondaryAxis() const override { return swingAxis_; }

 private:
  Vector3 swingAxis_ = Vector3::up;
  SoftJointLimit lowTwist_{-20.0f};
  SoftJointLimit highTwist_{70.0f};
  SoftJointLimit swing1_{40.0f};
  SoftJointLimit swing2_{40.0f};
};

}  // namespace engine
