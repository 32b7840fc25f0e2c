#pragma once
// Test helpers: block terrain as triangles (top faces and the sides facing lower
// neighbours), the shape the block world's chunk meshes have.
#include <functional>
#include <memory>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"

namespace engine::testing {

struct BlockMesh {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;

  void Quad(Vector3 c, Vector3 u, Vector3 v) {
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
    for (int i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
  }

  NavMeshBuildSource Source(int area = 0) const {
    NavMeshBuildSource s;
    s.vertices = vertices;
    s.triangles = triangles;
    s.area = area;
    return s;
  }
};

// Columns of blocks on cells x in [0, sizeX), z in [0, sizeZ), as tall as height(x, z).
inline BlockMesh Blocks(int sizeX, int sizeZ, const std::function<int(int, int)>& height) {
  BlockMesh m;
  auto h = [&](int x, int z) { return x < 0 || z < 0 || x >= sizeX || z >= sizeZ ? 0 : height(x, z); };
  const Vector3 hx(0.5f, 0, 0), hy(0, 0.5f, 0), hz(0, 0, 0.5f);
  for (int x = 0; x < sizeX; ++x)
    for (int z = 0; z < sizeZ; ++z)
      for (int y = 0; y < h(x, z); ++y) {
        Vector3 c(x + 0.5f, y + 0.5f, z + 0.5f);
        if (y == h(x, z) - 1) m.Quad(c + hy, hz, hx);
        if (h(x + 1, z) <= y) m.Quad(c + hx, hy, hz);
        if (h(x - 1, z) <= y) m.Quad(c - hx, hz, hy);
        if (h(x, z + 1) <= y) m.Quad(c + hz, hx, hy);
        if (h(x, z - 1) <= y) m.Quad(c - hz, hy, hx);
      }
  return m;
}

// A 12 x 12 floor one block high (walked on at y = 1) with a wall two blocks
// higher on x = 5 from z = 0 up to z = 8; the way round is at z 8..12.
inline BlockMesh FloorWithWall() {
  return Blocks(12, 12, [](int x, int z) { return x == 5 && z < 8 ? 3 : 1; });
}

inline NavMeshBuildSettings SmallAgent() {
  NavMeshBuildSettings s;
  s.agentRadius = 0.3f;
  s.agentHeight = 1.8f;
  s.agentClimb = 0.4f;
  s.agentSlope = 45;
  s.tileSize = 32;  // several tiles over the floor
  return s;
}

inline std::shared_ptr<NavMeshData> BuildAndAdd(const BlockMesh& mesh, const NavMeshBuildSettings& s = SmallAgent()) {
  NavMeshBuildSource src = mesh.Source();
  auto data = NavMeshBuilder::BuildNavMeshData(s, std::span<const NavMeshBuildSource>(&src, 1));
  if (data) NavMesh::AddNavMeshData(data);
  return data;
}

// Whether the segment passes through the wall of FloorWithWall, widened by `margin`.
inline bool CrossesWall(Vector3 a, Vector3 b, float margin) {
  for (int i = 0; i <= 100; ++i) {
    Vector3 p = Vector3::Lerp(a, b, i / 100.0f);
    if (p.x > 5 - margin && p.x < 6 + margin && p.z < 8 + margin) return true;
  }
  return false;
}

}  // namespace engine::testing
