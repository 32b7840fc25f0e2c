#pragma once
// Test helpers: triangle meshes of boxes and floors with outward front faces.
#include <memory>

#include "engine/core/Testing.h"
#include "engine/physics/MeshCollider.h"

namespace engine::testing {

// A quad of two triangles whose front faces the side Cross(u, v) points to.
inline void AddQuad(CollisionMesh& m, Vector3 centre, Vector3 u, Vector3 v) {
  int base = static_cast<int>(m.vertices.size());
  m.vertices.push_back(centre - u - v);
  m.vertices.push_back(centre + u - v);
  m.vertices.push_back(centre + u + v);
  m.vertices.push_back(centre - u + v);
  for (int i : {0, 1, 2, 0, 2, 3}) m.triangles.push_back(base + i);
}

// The six outward faces of the box lo..hi.
inline void AddBox(CollisionMesh& m, Vector3 lo, Vector3 hi) {
  Vector3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
  Vector3 x(h.x, 0, 0), y(0, h.y, 0), z(0, 0, h.z);
  AddQuad(m, c + x, y, z);
  AddQuad(m, c - x, z, y);
  AddQuad(m, c + y, z, x);
  AddQuad(m, c - y, x, z);
  AddQuad(m, c + z, x, y);
  AddQuad(m, c - z, y, x);
}

inline std::shared_ptr<CollisionMesh> FloorMesh(float halfSize, float height = 0.0f) {
  auto m = std::make_shared<CollisionMesh>();
  AddQuad(*m, Vector3(0, height, 0), Vector3(0, 0, halfSize), Vector3(halfSize, 0, 0));
  return m;
}

inline MeshCollider& SpawnMesh(World& world, const char* name, std::shared_ptr<const CollisionMesh> mesh,
                               int layer = 0) {
  SceneObject& o = world.Spawn(name);
  o.set_layer(layer);
  auto& c = o.AddComponent<MeshCollider>();
  c.set_sharedMesh(std::move(mesh));
  return c;
}

}  // namespace engine::testing
