#pragma once
// What a behaviour learns about a contact in OnCollisionEnter/Stay/Exit: the
// other collider and the contact points, seen from the receiving side.
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint {
  Vector3 point;
  // Points away from the other collider, towards this one.
  Vector3 normal;
  // Negative while the shapes overlap.
  float separation = 0.0f;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

class Collision {
 public:
  Collision() = default;
  Collision(Collider* other, std::vector<ContactPoint> contacts, Vector3 relativeVelocity, Vector3 impulse)
      : collider_(other), contacts_(std::move(contacts)), relativeVelocity_(relativeVelocity), impulse_(impulse) {}

  // The other collider (valid until the end of the frame).
  Collider* collider() const { return collider_; }
  Rigidbody* rigidbody() const;
  SceneObject* gameObject() const;
  Transform* transform() const;
  // The other's velocity at the contact minus this one's, before the step that
  // made the contact (so the speed of the impact on Enter).
  Vector3 relativeVelocity() const { return relativeVelocity_; }
  // Total impulse the contact applied to this side in the last step.
  Vector3 impulse() const { return impulse_; }
  int contactCount() const { return static_cast<int>(contacts_.size()); }
  // Out of range gives an empty contact (logged).
  ContactPoint GetContact(int index) const;
  const std::vector<ContactPoint>& contacts() const { return contacts_; }

 private:
  friend class PhysicsSystem;  // lends the points' room and takes it back
  Collider* collider_ = nullptr;
  std::vector<ContactPoint> contacts_;
  Vector3 relativeVelocity_;
  Vector3 impulse_;
};

}  // namespace engine
