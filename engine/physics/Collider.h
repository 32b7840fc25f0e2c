#pragma once
// Base of every physics shape on a scene object. A collider on an object with a
// Rigidbody, or below one, moves with that body; any other collider is static.
// Colliders take part in physics while enabled on an active object.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"

class btCollisionShape;

namespace engine {

class PhysicMaterial;
class PhysicsSystem;
class Rigidbody;
struct ColliderProxy;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // A trigger reports overlaps (OnTrigger*) and never pushes anything.
  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool on);
  // Read when the collider joins the physics world or the material is set.
  const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return material_; }
  void set_sharedMaterial(std::shared_ptr<PhysicMaterial> material);

  // The body this collider moves with; null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the shape; empty while the collider takes no part in physics.
  Bounds bounds() const;
  // Point of the shape nearest to `position`; `position` itself when inside a solid shape.
  virtual Vector3 ClosestPoint(const Vector3& position) const = 0;
  Vector3 ClosestPointOnBounds(const Vector3& position) const { return bounds().ClosestPoint(position); }

  void OnHierarchyActive(bool active) override;

 protected:
  // Subclasses call this after changing their geometry.
  void ShapeChanged();
  // World bounds of the shape, whether or not it is registered.
  virtual Bounds ComputeBounds() const = 0;
  // The Bullet shape at the given world scale, centred where WorldPose puts it;
  // null when the geometry is unusable.
  virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const = 0;
  // Where the shape sits, in the object's local coordinates (before scale).
  virtual Vector3 center() const { return Vector3::zero; }
  // World pose of the shape's centre and the object's world scale.
  virtual void WorldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const;
  PhysicsSystem* physicsSystem() const { return system_; }
  ColliderProxy* proxy() const { return proxy_; }
  // The shape in the physics world, while registered.
  const btCollisionShape* registeredShape() const;

 private:
  friend class PhysicsSystem;
  bool enabled_ = true;
  bool isTrigger_ = false;
  std::shared_ptr<PhysicMaterial> material_;
  PhysicsSystem* system_ = nullptr;
  ColliderProxy* proxy_ = nullptr;
  // The last pose WorldPose worked out, kept while the transform's pose
  // version and the centre are the same.
  struct KeptPose {
    bool known = false;
    uint32_t version = 0;
    Vector3 center, position, scale;
    Quaternion rotation;
  };
  mutable KeptPose pose_;
};

// Helpers for the shapes: absolute scale of an object and its largest component.
Vector3 AbsScale(const Vector3& scale);
float MaxComponent(const Vector3& v);
// World bounds of a local box (centre, half size) under a transform.
Bounds TransformBounds(const Vector3& position, const Quaternion& rotation, const Vector3& scale,
                       const Vector3& localCenter, const Vector3& localExtents);

}  // namespace engine
