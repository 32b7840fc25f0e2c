/*
 * Hit tests for a box set by center and size in the transform's local space. Enabled boxes are
 * listed in UISystem::colliders.
 */
#include "engine/ui/BoxCollider.h"

#include <cstring>

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

std::optional<Vector3> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
  const Transform& t = transform();
  Vector3 o = t.InverseTransformPoint(ray.origin);
  // Not normalized after the transform, so a distance along the local ray means the same on the
  // world ray.
  Vector3 d = t.InverseTransformVector(ray.direction);
  Vector3 lo = center - size * 0.5f, hi = center + size * 0.5f;
  // Each axis narrows this interval. Starting at 0 means a ray that begins inside hits at its
  // origin.
  float tmin = 0.0f, tmax = maxDistance;
  for (int i = 0; i < 3; ++i) {
    if (Mathf::Abs(d[i]) < 1e-8f) {
      if (o[i] < lo[i] - 1e-5f || o[i] > hi[i] + 1e-5f) return std::nullopt;
      continue;
    }
    float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = Mathf::Max(tmin, t1);
    tmax = Mathf::Min(tmax, t2);
    if (tmin > tmax + 1e-6f) return std::nullopt;
  }
  return ray.GetPoint(tmin);
}

bool BoxCollider::Contains2D(const Vector3& worldPoint) const {
  const Transform& t = transform();
  const uint32_t version = t.poseVersion();
  // Reuses the local point while pose and world point are unchanged; center and size are applied
  // afterwards, so changing them needs no reset.
  if (!kept_.known || kept_.version != version || std::memcmp(&kept_.world, &worldPoint, sizeof worldPoint) != 0)
    kept_ = {true, version, worldPoint, t.InverseTransformPoint(worldPoint)};
  const Vector3& p = kept_.local;
  return Mathf::Abs(p.x - center.x) <= size.x * 0.5f && Mathf::Abs(p.y - center.y) <= size.y * 0.5f;
}

void BoxCollider::OnEnable() { UISystem::Join(&UISystem::colliders, this); }

void BoxCollider::OnDisable() { UISystem::Leave(&UISystem::colliders, this); }

BoxCollider::~BoxCollider() { UISystem::Leave(&UISystem::colliders, this); }

}  // namespace engine::ui
