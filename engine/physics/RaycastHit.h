#pragma once
// One hit of a ray or sweep query.
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  // The hit triangle of a mesh collider; -1 for other shapes.
  int triangleIndex = -1;
  // Valid until the end of the frame (destruction is deferred to then).
  Collider* collider = nullptr;

  Rigidbody* rigidbody() const;
  // The transform of the body the collider moves with, else of the collider.
  Transform* transform() const;
};

}  // namespace engine
