#include "engine/math/Bounds.h"

#include <utility>

namespace engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  // Slab test: intersect the ray's parameter range with each axis' slab.
  Vector3 lo = min(), hi = max();
  float tEnter = Mathf::NegativeInfinity;
  float tExit = Mathf::Infinity;
  for (int axis = 0; axis < 3; ++axis) {
    float origin = ray.origin[axis];
    float direction = ray.direction[axis];
    if (Mathf::Abs(direction) < 1e-6f) {
      if (origin < lo[axis] || origin > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - origin) / direction;
    float t1 = (hi[axis] - origin) / direction;
    if (t0 > t1) std::swap(t0, t1);
    tEnter = Mathf::Max(tEnter, t0);
    tExit = Mathf::Min(tExit, t1);
    if (tEnter > tExit || tExit < 0.0f) return false;
  }
  // A zero direction hits only when the origin is inside.
  distance = tEnter == Mathf::NegativeInfinity ? 0.0f : tEnter;
  return true;
}

}  // namespace engine
