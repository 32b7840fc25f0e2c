/*
 * Holds a wheel's settings and answers queries about it without putting a solid shape in the
 * world. Changes to centre, radius or suspension distance call ShapeChanged; spring changes are
 * only stored. Bounds and closest point treat the wheel as a sphere whose centre follows the
 * transform while its radius ignores scale.
 */
#include "engine/physics/WheelCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void WheelCollider::set_center(const Vector3& c) {
  center_ = c;
  ShapeChanged();
}

void WheelCollider::set_radius(float r) {
  // Non-finite input becomes 0 before the clamp, so NaN and -2 both end up as 0.01.
  radius_ = std::max(std::isfinite(r) ? r : 0.0f, 0.01f);
  ShapeChanged();
}

void WheelCollider::set_suspensionDistance(float d) {
  suspensionDistance_ = std::max(std::isfinite(d) ? d : 0.0f, 0.0f);
  ShapeChanged();
}

void WheelCollider::set_suspensionSpring(const JointSpring& s) {
  spring_.spring = std::max(std::isfinite(s.spring) ? s.spring : 0.0f, 0.0f);
  spring_.damper = std::max(std::isfinite(s.damper) ? s.damper : 0.0f, 0.0f);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  // Without ground contact the caller's hit is reset, so no earlier contact lingers in it.
  hit = grounded_ ? hit_ : WheelHit{};
  hit.collider = grounded_ ? ground_.get() : nullptr;
  return grounded_;
}

Vector3 WheelCollider::ClosestPoint(const Vector3& position) const {
  Vector3 c = transform().TransformPoint(center_);
  Vector3 d = position - c;
  float dist = d.magnitude();
  if (dist <= radius_ || dist <= 0.0f) return position;
  return c + d * (radius_ / dist);
}

Bounds WheelCollider::ComputeBounds() const {
  Bounds b;
  b.center = transform().TransformPoint(center_);
  b.extents = Vector3(radius_, radius_, radius_);
  return b;
}

std::unique_ptr<btCollisionShape> WheelCollider::CreateShape(const Vector3&) const {
  return nullptr;  // a wheel is a suspension ray, not a shape in the world
}

}  // namespace engine
