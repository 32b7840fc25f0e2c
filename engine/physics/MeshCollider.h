#pragma once
// A collider made of triangles given at run time (the block world's chunks, door
// slices, lift volumes). Non-convex meshes collide with moving bodies but cannot
// move themselves except as a kinematic body; a convex one is the hull of its
// vertices and can be a trigger or part of a dynamic body.
#include <memory>
#include <span>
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

  // Or the triangles read in place from arrays that `owner` keeps alive (the
  // vectors unused); whoever gave them must not change them while a collider
  // holds this mesh.
  static std::shared_ptr<CollisionMesh> View(std::shared_ptr<const void> owner, std::span<const Vector3> vertices,
                                             std::span<const int> triangles);

  std::span<const Vector3> Vertices() const;
  std::span<const int> Triangles() const;
  int triangleCount() const { return static_cast<int>(Triangles().size() / 3); }
  // Logs and returns false when the index list is not whole triangles or names a
  // vertex that does not exist.
  bool Validate(std::string_view owner) const;

  // Any thread: validates the triangles, takes their bounds and builds the
  // search tree a collider's shape would build, so that a collider given this
  // mesh on the main thread does only the rest. False (logged) when invalid.
  bool Prepare(std::string_view owner);
  // What Prepare built; another mesh of the very same triangles may take it over.
  struct Prepared;
  std::shared_ptr<const Prepared> prepared;

 private:
  bool view_ = false;
  std::shared_ptr<const void> owner_;
  std::span<const Vector3> viewVertices_;
  std::span<const int> viewTriangles_;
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
