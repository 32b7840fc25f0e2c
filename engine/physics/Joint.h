#pragma once
// Base of the joints between the Rigidbody on this object and `connectedBody`
// (or a fixed point in the world when there is none). The joint frame sits at
// `anchor` (local to this object) with its primary axis along `axis`; the
// connected side keeps the relative pose it had when the joint was made.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace engine {

class PhysicsSystem;
class Rigidbody;
struct JointProxy;

class Joint : public Component {
 public:
  ~Joint() override;

  Rigidbody* connectedBody() const { return connected_.get(); }
  void set_connectedBody(Rigidbody* body);
  const Vector3& anchor() const { return anchor_; }
  void set_anchor(const Vector3& local);
  const Vector3& axis() const { return axis_; }
  void set_axis(const Vector3& local);
  // Off by default: the two joined bodies pass through each other.
  bool enableCollision() const { return enableCollision_; }
  void set_enableCollision(bool on);

  void OnHierarchyActive(bool active) override;

 protected:
  // The constraint for the frame given in each body's centre-of-mass space (the
  // frame's x axis is `axis`, its y axis is SecondaryAxis made perpendicular).
  // `b` is null for a joint to the world.
  virtual std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody* b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) const = 0;
  virtual Vector3 SecondaryAxis() const { return Vector3::up; }
  // Subclasses call this after changing a setting: the constraint is made again.
  void Changed();

 private:
  friend class PhysicsSystem;
  Ref<Rigidbody> connected_;
  Vector3 anchor_;
  Vector3 axis_ = Vector3::right;
  bool enableCollision_ = false;
  PhysicsSystem* system_ = nullptr;
  JointProxy* proxy_ = nullptr;
};

// Degrees.
struct SoftJointLimit {
  float limit = 0.0f;
};

struct JointLimits {
  float min = 0.0f;
  float max = 0.0f;
};

}  // namespace engine
