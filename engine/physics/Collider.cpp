/*
 * Ties a shape component to the physics world and works out its world pose and bounds. Enabling,
 * activation and changes of material or geometry end in PhysicsSystem's RefreshCollider or
 * RemoveCollider, and a non-null system_ is taken to mean there is something to remove. The
 * attached body and the registered shape are both reached through proxy_, so without it both are
 * null.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SetAndNotify.h"

namespace engine {

Vector3 AbsScale(const Vector3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

float MaxComponent(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// The centre takes the signed scale and the half size the absolute one: under scale -1 on x, a
// centre at x = 1 moves to the mirrored side while the box keeps a positive size.
Bounds TransformBounds(const Vector3& position, const Quaternion& rotation, const Vector3& scale,
                       const Vector3& localCenter, const Vector3& localExtents) {
  Vector3 c = position + rotation * Vector3::Scale(localCenter, scale);
  Vector3 e = Vector3::Scale(AbsScale(localExtents), AbsScale(scale));
  // Half size of the rotated box along each world axis.
  Vector3 ax = rotation * Vector3::right, ay = rotation * Vector3::up, az = rotation * Vector3::forward;
  // A box of half size 1 turned 45 degrees about y gets 0.707 + 0.707 = 1.414 on x and z, and
  // stays 1 on y.
  Vector3 half{std::fabs(ax.x) * e.x + std::fabs(ay.x) * e.y + std::fabs(az.x) * e.z,
               std::fabs(ax.y) * e.x + std::fabs(ay.y) * e.y + std::fabs(az.y) * e.z,
               std::fabs(ax.z) * e.x + std::fabs(ay.z) * e.y + std::fabs(az.z) * e.z};
  Bounds b;
  b.center = c;
  b.extents = half;
  return b;
}

Collider::Collider() = default;

Collider::~Collider() {
  if (system_) system_->RemoveCollider(*this);
}

void Collider::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (on) {
    // On an inactive object only the flag changes; OnHierarchyActive(true) reads it later.
    if (gameObject().activeInHierarchy()) CurrentPhysics().RefreshCollider(*this);
  } else if (system_) {
    system_->RemoveCollider(*this);
  }
}

void Collider::set_isTrigger(bool on) {
  SetIfChanged(isTrigger_, on, [this] {
    if (system_) system_->RefreshCollider(*this);
  });
}

void Collider::set_sharedMaterial(std::shared_ptr<PhysicMaterial> material) {
  SetAndNotify(material_, std::move(material), [this] {
    if (system_) system_->RefreshCollider(*this);
  });
}

Rigidbody* Collider::attachedRigidbody() const {
  return proxy_ && proxy_->body ? proxy_->body->rigidbody : nullptr;
}

Bounds Collider::bounds() const {
  if (!proxy_) return Bounds();
  return ComputeBounds();
}

void Collider::OnHierarchyActive(bool active) {
  if (active) {
    if (enabled_) CurrentPhysics().RefreshCollider(*this);
  } else if (system_) {
    system_->RemoveCollider(*this);
  }
}

void Collider::ShapeChanged() {
  if (system_) {
    system_->RefreshCollider(*this, true);
  } else if (enabled_ && gameObject().activeInHierarchy()) {
    // A collider that is enabled and active but not registered, say after unusable geometry, gets
    // another try here.
    CurrentPhysics().RefreshCollider(*this, true);
  }
}

const btCollisionShape* Collider::registeredShape() const { return proxy_ ? proxy_->shape.get() : nullptr; }

void Collider::WorldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const {
  const Transform& t = transform();
  const Vector3 c = center();
  // The bytewise compare is stricter than ==: 0.0 against -0.0 counts as a change and merely costs
  // a fresh computation.
  if (pose_.known && pose_.version == t.poseVersion() && std::memcmp(&pose_.center, &c, sizeof c) == 0) {
    position = pose_.position;
    rotation = pose_.rotation;
    scale = pose_.scale;
    return;
  }
  // A centred shape sits at the transform's kept world position, which is the
  // same point the walk up the chain would give.
  position = c.x == 0.0f && c.y == 0.0f && c.z == 0.0f ? t.position() : t.TransformPoint(c);
  rotation = t.rotation();
  scale = t.lossyScale();
  pose_ = {true, t.poseVersion(), c, position, scale, rotation};
}

}  // namespace engine
