#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis (0 x, 1 y, 2 z); height counts both caps, and a
// height below twice the radius makes a sphere.
class CapsuleCollider : public Collider {
 public:
  Vector3 center() const override { return center_; }
  void set_center(const Vector3& c);
  float radius() const { return radius_; }
  void set_radius(float r);
  float height() const { return height_; }
  void set_height(float h);
  int direction() const { return direction_; }
  void set_direction(int axis);

  Vector3 ClosestPoint(const Vector3& position) const override;
  // World end points of the inner segment and the world radius.
  void WorldSegment(Vector3& a, Vector3& b, float& radius) const;

 protected:
  Bounds ComputeBounds() const override;
  std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
