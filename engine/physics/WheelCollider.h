#pragma once
// A wheel of a vehicle: a suspension ray under the wheel's transform, on a body
// found on the object or a parent (the car's Rigidbody). Motor torque drives,
// brake torque brakes, steerAngle turns the wheel about its local up axis
// (positive to the right). Wheels take part only while the body is active.
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace engine {

struct JointSpring {
  float spring = 35000.0f;  // newtons per unit of compression
  float damper = 4500.0f;   // newtons per unit per second
};

struct WheelHit {
  Vector3 point;
  Vector3 normal;
  // Suspension force pressing the wheel onto the ground.
  float force = 0.0f;
  Collider* collider = nullptr;
};

class WheelCollider : public Collider {
 public:
  Vector3 center() const override { return center_; }
  void set_center(const Vector3& c);
  float radius() const { return radius_; }
  void set_radius(float r);
  // Longest travel of the wheel below its rest point.
  float suspensionDistance() const { return suspensionDistance_; }
  void set_suspensionDistance(float d);
  const JointSpring& suspensionSpring() const { return spring_; }
  void set_suspensionSpring(const JointSpring& s);

  float motorTorque() const { return motorTorque_; }
  void set_motorTorque(float t) { motorTorque_ = t; }
  float brakeTorque() const { return brakeTorque_; }
  void set_brakeTorque(float t) { brakeTorque_ = t < 0 ? 0 : t; }
  // Degrees.
  float steerAngle() const { return steerAngle_; }
  void set_steerAngle(float degrees) { steerAngle_ = degrees; }

  // Revolutions per minute, positive rolling forwards.
  float rpm() const { return rpm_; }
  bool isGrounded() const { return grounded_; }
  // False (and an empty hit) when the wheel is in the air.
  bool GetGroundHit(WheelHit& hit) const;

  Vector3 ClosestPoint(const Vector3& position) const override;

 protected:
  Bounds ComputeBounds() const override;
  std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

 private:
  friend class PhysicsSystem;
  Vector3 center_;
  float radius_ = 0.5f;
  float suspensionDistance_ = 0.3f;
  JointSpring spring_;
  float motorTorque_ = 0.0f;
  float brakeTorque_ = 0.0f;
  float steerAngle_ = 0.0f;
  float rpm_ = 0.0f;
  bool grounded_ = false;
  WheelHit hit_;              // its collider is kept in ground_
  Ref<Collider> ground_;      // reads as null once the ground is destroyed
};

}  // namespace engine
