#pragma once
// An upright capsule moved by Move(delta): it slides along what it meets, climbs
// steps up to stepOffset, does not walk up ground steeper than slopeLimit and
// reports where it touched. It is not pushed by physics; dynamic bodies bump
// into it and triggers see it. The transform's rotation does not turn it.
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

enum class CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) { return (set & flag) != CollisionFlags::None; }

class CharacterController;

struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  Vector3 moveDirection;
  float moveLength = 0.0f;
};

// Components on the controller's object that also derive from this hear of
// every collider the last Move touched (active and enabled behaviours only).
class ControllerColliderHitReceiver {
 public:
  virtual ~ControllerColliderHitReceiver() = default;
  virtual void OnControllerColliderHit(const ControllerColliderHit& hit) = 0;
};

class CharacterController : public Collider {
 public:
  // Moves by `motion` (world units) and returns where it touched. Motions shorter
  // than minMoveDistance move nothing and keep the grounded state.
  CollisionFlags Move(const Vector3& motion);

  bool isGrounded() const { return grounded_; }
  CollisionFlags collisionFlags() const { return flags_; }
  // The last Move's displacement over the frame time.
  Vector3 velocity() const { return velocity_; }

  Vector3 center() const override { return center_; }
  void set_center(const Vector3& c);
  float radius() const { return radius_; }
  void set_radius(float r);
  float height() const { return height_; }
  void set_height(float h);
  float slopeLimit() const { return slopeLimit_; }
  void set_slopeLimit(float degrees);
  float stepOffset() const { return stepOffset_; }
  void set_stepOffset(float h);
  // Gap kept between the capsule and what it touches.
  float skinWidth() const { return skinWidth_; }
  void set_skinWidth(float w);
  float minMoveDistance() const { return minMoveDistance_; }
  void set_minMoveDistance(float d);
  // Off: bodies and other controllers pass through it (it still collides itself).
  bool detectCollisions() const { return detectCollisions_; }
  void set_detectCollisions(bool on);
  // Pushes the capsule out of what it was placed into before moving.
  bool enableOverlapRecovery() const { return overlapRecovery_; }
  void set_enableOverlapRecovery(bool on) { overlapRecovery_ = on; }

  Vector3 ClosestPoint(const Vector3& position) const override;
  // World centre, radius and half height of the straight part of the capsule.
  void WorldCapsule(Vector3& centre, float& radius, float& halfSegment) const;

 protected:
  Bounds ComputeBounds() const override;
  std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
  void WorldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const override;

 private:
  friend class PhysicsSystem;
  struct Pass;
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float slopeLimit_ = 45.0f;
  float stepOffset_ = 0.3f;
  float skinWidth_ = 0.08f;
  float minMoveDistance_ = 0.001f;
  bool detectCollisions_ = true;
  bool overlapRecovery_ = true;
  bool grounded_ = false;
  CollisionFlags flags_ = CollisionFlags::None;
  Vector3 velocity_;
};

}  // namespace engine
