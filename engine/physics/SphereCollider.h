#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// The radius scales with the object's largest scale component.
class SphereCollider : public Collider {
 public:
  Vector3 center() const override { return center_; }
  void set_center(const Vector3& c);
  float radius() const { return radius_; }
  void set_radius(float r);

  Vector3 ClosestPoint(const Vector3& position) const override;
  // World centre and radius.
  Vector3 worldCenter() const;
  float worldRadius() const;

 protected:
  Bounds ComputeBounds() const override;
  std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace engine
