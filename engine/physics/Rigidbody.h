#pragma once
// A simulated body. Every enabled collider on its object and below it (down to
// the next Rigidbody) makes up its shape; triggers among them move with it.
// The body writes its pose to the transform after each physics step; setting
// the transform moves (teleports) the body.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsSystem;
struct BodyProxy;

enum class ForceMode {
  Force,           // mass-dependent, spread over one physics step
  Acceleration,    // mass-independent, over one step
  Impulse,         // mass-dependent, at once
  VelocityChange,  // mass-independent, at once
};

enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

// Kept for callers that set it; the headless engine draws nothing in between steps.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void set_mass(float mass);  // above 0
  float drag() const { return drag_; }
  void set_drag(float drag);
  float angularDrag() const { return angularDrag_; }
  void set_angularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void set_useGravity(bool on);
  // A kinematic body is moved by its transform or MovePosition, pushes dynamic
  // bodies and is not pushed.
  bool isKinematic() const { return isKinematic_; }
  void set_isKinematic(bool on);
  // Off: the body's colliders collide with nothing (triggers still see them).
  bool detectCollisions() const { return detectCollisions_; }
  void set_detectCollisions(bool on);
  RigidbodyConstraints constraints() const { return constraints_; }
  void set_constraints(RigidbodyConstraints c);
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void set_interpolation(RigidbodyInterpolation i) { interpolation_ = i; }

  // Relative to the object's position, in its rotated frame; by default the
  // volume-weighted centre of the colliders.
  Vector3 centerOfMass() const;
  void set_centerOfMass(const Vector3& local);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  void ResetInertiaTensor();

  Vector3 velocity() const;
  void set_velocity(const Vector3& v);
  // Radians per second, world axes.
  Vector3 angularVelocity() const;
  void set_angularVelocity(const Vector3& w);
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  Vector3 position() const;
  Quaternion rotation() const;
  // A kinematic body moves there during the next step (pushing what is in the
  // way); a dynamic one is placed there at once.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  // Forces act only on an active, non-kinematic body and wake it.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // Pushes away from `explosionPosition` (lowered by upwardsModifier for the
  // direction), falling off linearly to zero at `radius` from the body's nearest
  // collider point; radius 0 means full force at any distance.
  void AddExplosionForce(float force, const Vector3& explosionPosition, float radius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnHierarchyActive(bool active) override;

 private:
  friend class PhysicsSystem;
  void Apply();  // pushes the settings into the simulated body

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool detectCollisions_ = true;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  bool customCenterOfMass_ = false;
  Vector3 centerOfMass_;
  Vector3 velocity_;
  Vector3 angularVelocity_;
  bool sleeping_ = false;
  PhysicsSystem* system_ = nullptr;
  BodyProxy* proxy_ = nullptr;
};

}  // namespace engine
