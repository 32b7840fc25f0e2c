#pragma once
// A trail left by a moving object: a point each time it has moved at least
// minVertexDistance, each dropped `time` seconds after it was laid.
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer final : public Renderer {
 public:
  TrailRenderer();
  ~TrailRenderer() override;

  float time = 5;
  float minVertexDistance = 0.1f;
  float startWidth = 1, endWidth = 0;
  bool emitting = true;

  int positionCount() const { return int(points_.size()); }
  Vector3 GetPosition(int index) const;
  void Clear() { points_.clear(); }
  // Lays a point where the object is and drops the expired ones; run after
  // every frame's updates.
  void Tick(float now);

 private:
  struct Point {
    Vector3 position;
    float laid;
  };
  std::vector<Point> points_;
};

}  // namespace engine
