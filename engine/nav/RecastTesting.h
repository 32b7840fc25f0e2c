#pragma once
// Test helpers over Recast's own fields: owners that free them, and a random
// block level rasterized into the field the nav build's stage tests compare on.
#include <Recast.h>

#include <random>
#include <utility>
#include <vector>

#include "engine/nav/NavTesting.h"

namespace engine::testing {

struct Field {
  rcHeightfield* hf = rcAllocHeightfield();
  ~Field() { rcFreeHeightField(hf); }
};

struct Compact {
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  ~Compact() { rcFreeCompactHeightfield(chf); }
};

// Block columns of random heights with floating slabs over them: regions of
// every size, cut by walls, stacked on several floors.
inline BlockMesh RandomLevel(std::mt19937& random, int size) {
  std::uniform_int_distribution<int> tall(0, 3);
  std::vector<int> heights(static_cast<size_t>(size * size));
  for (int& h : heights) h = tall(random) == 3 ? 3 : 1;
  BlockMesh mesh = Blocks(size, size, [&](int x, int z) { return heights[static_cast<size_t>(x * size + z)]; });
  std::uniform_real_distribution<float> at(0.0f, static_cast<float>(size)), half(0.2f, 2.5f);
  std::uniform_int_distribution<int> level(2, 6);
  for (int i = 0; i < 30; ++i)
    mesh.Quad({at(random), static_cast<float>(level(random)), at(random)}, {half(random), 0, 0}, {0, 0, half(random)});
  return mesh;
}

// Two areas over the triangles of `mesh`, so that regions also part where the area changes.
inline std::vector<unsigned char> TwoAreas(const BlockMesh& mesh) {
  std::vector<unsigned char> areas(mesh.triangles.size() / 3);
  for (size_t t = 0; t < areas.size(); ++t) areas[t] = static_cast<unsigned char>(1 + t / 2 % 17 / 15);
  return areas;
}

// Three random levels of two areas, each with the corner of its field.
struct PlacedLevel {
  BlockMesh mesh;
  std::vector<unsigned char> areas;
  float cx, cz;
};
inline std::vector<PlacedLevel> RandomPlacedLevels(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> corner(-1.5f, 4.0f);
  std::vector<PlacedLevel> levels;
  for (int round = 0; round < 3; ++round) {
    BlockMesh mesh = RandomLevel(random, 16);
    std::vector<unsigned char> areas = TwoAreas(mesh);
    const float cx = corner(random), cz = corner(random);
    levels.push_back(PlacedLevel{std::move(mesh), std::move(areas), cx, cz});
  }
  return levels;
}

// `mesh`, each triangle of its area, rasterized by Recast into a 142 x 142
// field of 0.1 cells whose corner is at (cx, cz).
inline bool RasterizeLevel(rcContext& ctx, const BlockMesh& mesh, const std::vector<unsigned char>& areas, float cx,
                           float cz, int climb, rcHeightfield& hf) {
  std::vector<float> verts;
  for (const Vector3& v : mesh.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
  const float cs = 0.1f, ch = 0.05f;
  const float bmin[3] = {cx, -0.5f, cz}, bmax[3] = {cx + 142 * cs, 8.0f, cz + 142 * cs};
  return rcCreateHeightfield(&ctx, hf, 142, 142, bmin, bmax, cs, ch) &&
         rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(mesh.vertices.size()), mesh.triangles.data(),
                              areas.data(), static_cast<int>(areas.size()), hf, climb);
}

}  // namespace engine::testing
