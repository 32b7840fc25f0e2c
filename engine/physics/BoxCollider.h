/*
 * Keeps a box as a centre and full size in the object's frame, from which bounds, closest points
 * and the Bullet shape are worked out.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vector3 center() const override { return center_; }
  void set_center(const Vector3& c);
  const Vector3& size() const { return size_; }
  // Negative sizes count as positive.
  void set_size(const Vector3& s);

  // A point inside the box comes back unchanged.
  Vector3 ClosestPoint(const Vector3& position) const override;

 protected:
  Bounds ComputeBounds() const override;
  // Raises each scaled half extent to at least 1e-4, so a zero size still has thickness.
  std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one;
};

}  // namespace engine
