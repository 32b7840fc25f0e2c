#pragma once
// The hit box of a UI object. Only these are tested by the event camera (UI
// colliders belong to the toolkit, not to physics). A disabled collider is never hit.
#include <cstdint>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine::ui {

class BoxCollider final : public Behaviour {
 public:
  Vector3 center;
  Vector3 size;

  // Where the ray first meets the box (world), within `maxDistance`.
  std::optional<Vector3> Raycast(const Ray& ray, float maxDistance) const;
  // Whether a world point lies on the box's footprint in its own x-y plane.
  bool Contains2D(const Vector3& worldPoint) const;

  void OnEnable() override;
  void OnDisable() override;
  ~BoxCollider() override;

 private:
  // The last point Contains2D took into the box's space (the pointer mostly
  // rests), kept while the pose version is the same.
  struct KeptPoint {
    bool known = false;
    uint32_t version = 0;
    Vector3 world, local;
  };
  mutable KeptPoint kept_;
};

}  // namespace engine::ui
