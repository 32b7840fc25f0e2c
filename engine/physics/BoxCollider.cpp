#include "engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/SetAndNotify.h"

namespace engine {

void BoxCollider::set_center(const Vector3& c) {
  SetAndNotify(center_, c, [this] { ShapeChanged(); });
}

void BoxCollider::set_size(const Vector3& s) {
  SetAndNotify(size_, AbsScale(s), [this] { ShapeChanged(); });
}

Vector3 BoxCollider::ClosestPoint(const Vector3& position) const {
  const Transform& t = transform();
  // The scaled box is axis-aligned in the object's frame, so clamping there is exact.
  Vector3 local = t.InverseTransformPoint(position) - center_;
  Vector3 h = size_ * 0.5f;
  Vector3 clamped{std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y), std::clamp(local.z, -h.z, h.z)};
  if (clamped.x == local.x && clamped.y == local.y && clamped.z == local.z) return position;
  return t.TransformPoint(clamped + center_);
}

Bounds BoxCollider::ComputeBounds() const {
  const Transform& t = transform();
  return TransformBounds(t.position(), t.rotation(), t.lossyScale(), center_, size_ * 0.5f);
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) const {
  Vector3 h = Vector3::Scale(size_, AbsScale(scale)) * 0.5f;
  h = Vector3::Max(h, Vector3(1e-4f, 1e-4f, 1e-4f));
  auto shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
  // Bullet keeps the margin inside the box; thin boxes need a thin one.
  shape->setMargin(std::min(0.04f, std::min(h.x, std::min(h.y, h.z)) * 0.5f));
  return shape;
}

}  // namespace engine
