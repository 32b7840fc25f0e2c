/*
 * Gives the physics world a sphere that follows its object. Setters store a value, then call
 * ShapeChanged. Bounds and closest-point queries share worldCenter and worldRadius, so they agree
 * on one sphere.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/SetAndNotify.h"

namespace engine {

void SphereCollider::set_center(const Vector3& c) {
  SetAndNotify(center_, c, [this] { ShapeChanged(); });
}

void SphereCollider::set_radius(float r) {
  SetAndNotify(radius_, std::max(r, 0.0f), [this] { ShapeChanged(); });
}

Vector3 SphereCollider::worldCenter() const { return transform().TransformPoint(center_); }

// A sphere cannot stretch, so the largest scale component wins: radius 0.5 under scale (1, 3, 2)
// gives 1.5.
float SphereCollider::worldRadius() const { return radius_ * MaxComponent(AbsScale(transform().lossyScale())); }

Vector3 SphereCollider::ClosestPoint(const Vector3& position) const {
  Vector3 c = worldCenter();
  float r = worldRadius();
  Vector3 d = position - c;
  float dist = d.magnitude();
  if (dist <= r || dist <= 0.0f) return position;
  return c + d * (r / dist);
}

Bounds SphereCollider::ComputeBounds() const {
  float r = worldRadius();
  Bounds b;
  b.center = worldCenter();
  b.extents = Vector3(r, r, r);
  return b;
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) const {
  // The floor keeps the shape from having zero size when the radius or scale is 0.
  return std::make_unique<btSphereShape>(std::max(radius_ * MaxComponent(AbsScale(scale)), 1e-4f));
}

}  // namespace engine
