#pragma once
// A collider made of triangles given at run time (the block world's chunks, door
// slices, lift volumes). Non-convex meshes collide with moving bodies but cannot
// move themselves except as a kinematic body; a convex one is the hull of its
// vertices and can be a trigger or part of a dynamic body.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

// Triangles as vertex positions (object-local) and index triples. A triangle's
// front face is the side Cross(b - a, c - a) points to; rays hit front faces only.
struct CollisionMesh {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;

  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
  // Logs and returns false when the index list is not whole triangles or names a
  // vertex that does not exist.
  bool Validate(std::string_view owner) const;
};

class MeshCollider : public Collider {
 public:
  const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return mesh_; }
  // Null or an invalid mesh leaves the collider without a shape.
  void set_sharedMesh(std::shared_ptr<const CollisionMesh> mesh);
  // Copies the triangles into a new mesh.
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
  bool convex() const { return convex_; }
  void set_convex(bool on);

  Vector3 ClosestPoint(const Vector3& position) const override;

 protected:
  Bounds ComputeBounds() const override;
  std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

 private:
  void RefreshLocalBounds();
  std::shared_ptr<const CollisionMesh> mesh_;
  bool valid_ = false;
  bool convex_ = false;
  Vector3 localMin_, localMax_;
};

}  // namespace engine
