/*
 * Scales a capsule given by a local centre, radius, height and axis into world space, as two
 * segment end points and a radius. Dimensions does the scaling both for the queries and for the
 * Bullet shape, so the two agree on size. ClosestPoint and ComputeBounds go through WorldSegment,
 * while CreateShape takes the scale from its caller and returns a shape without a pose.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/SetAndNotify.h"

namespace engine {

namespace {

// Radius and half length of the straight part at a world scale.
void Dimensions(float radius, float height, int axis, const Vector3& scale, float& r, float& half) {
  Vector3 s = AbsScale(scale);
  float along = axis == 0 ? s.x : (axis == 2 ? s.z : s.y);
  // The cross section must stay round, so the larger sideways scale sets the radius. Scale (3, 1,
  // 1) on a y capsule of radius 0.5 and height 2 gives r = 1.5 and half = max(0, 1 - 1.5) = 0, a
  // sphere.
  float across = axis == 0 ? std::max(s.y, s.z) : (axis == 2 ? std::max(s.x, s.y) : std::max(s.x, s.z));
  r = std::max(radius * across, 1e-4f);
  half = std::max(0.0f, height * along * 0.5f - r);
}

Vector3 Axis(int axis) { return axis == 0 ? Vector3::right : (axis == 2 ? Vector3::forward : Vector3::up); }

}  // namespace

void CapsuleCollider::set_center(const Vector3& c) {
  SetAndNotify(center_, c, [this] { ShapeChanged(); });
}

void CapsuleCollider::set_radius(float r) {
  SetAndNotify(radius_, std::max(r, 0.0f), [this] { ShapeChanged(); });
}

void CapsuleCollider::set_height(float h) {
  SetAndNotify(height_, std::max(h, 0.0f), [this] { ShapeChanged(); });
}

void CapsuleCollider::set_direction(int axis) {
  // A bad axis is logged and leaves the old direction in place.
  if (axis < 0 || axis > 2) {
    Log::Error("CapsuleCollider direction must be 0, 1 or 2, not " + std::to_string(axis));
    return;
  }
  SetAndNotify(direction_, axis, [this] { ShapeChanged(); });
}

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b, float& radius) const {
  const Transform& t = transform();
  float half;
  Dimensions(radius_, height_, direction_, t.lossyScale(), radius, half);
  Vector3 c = t.TransformPoint(center_);
  Vector3 axis = t.rotation() * Axis(direction_);
  a = c - axis * half;
  b = c + axis * half;
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& position) const {
  Vector3 a, b;
  float r;
  WorldSegment(a, b, r);
  Vector3 ab = b - a;
  float len2 = ab.sqrMagnitude();
  // For a sphere a equals b, so len2 is 0 and the division must be skipped.
  float t = len2 > 0 ? std::clamp(Vector3::Dot(position - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  Vector3 q = a + ab * t;
  Vector3 d = position - q;
  float dist = d.magnitude();
  // A point inside or on the surface is its own closest point; returning here also keeps a zero
  // dist out of the division below.
  if (dist <= r || dist <= 0.0f) return position;
  return q + d * (r / dist);
}

Bounds CapsuleCollider::ComputeBounds() const {
  Vector3 a, b;
  float r;
  WorldSegment(a, b, r);
  Bounds box;
  box.SetMinMax(Vector3::Min(a, b) - Vector3(r, r, r), Vector3::Max(a, b) + Vector3(r, r, r));
  return box;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) const {
  float r, half;
  Dimensions(radius_, height_, direction_, scale, r, half);
  // Bullet takes the length between the cap centres, without the caps, hence half * 2.
  if (direction_ == 0) return std::make_unique<btCapsuleShapeX>(r, half * 2.0f);
  if (direction_ == 2) return std::make_unique<btCapsuleShapeZ>(r, half * 2.0f);
  return std::make_unique<btCapsuleShape>(r, half * 2.0f);
}

}  // namespace engine
