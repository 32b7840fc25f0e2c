#pragma once
// The search tree of a triangle mesh collider, built in a few passes over
// flat arrays of the leaves' centres. It holds the very nodes Bullet's own
// quantized build makes over the same triangles and bounds, so every query
// walks it alike; only the time to build it differs.
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Vector3.h"

class btOptimizedBvh;

namespace engine {

// The bounds a tree is built over and each triangle's box, taken in one pass.
struct MeshBoxes {
  struct Box {
    float min[4], max[4];  // the fourth lane unused
  };
  Vector3 lo, hi;  // of the vertices the triangles use
  std::vector<Box> boxes;
};

// Any thread. False (nothing logged) unless `triangles` are whole index
// triples naming existing finite vertices, at least one and fewer than 2^31.
bool TakeMeshBoxes(std::span<const Vector3> vertices, std::span<const int> triangles, MeshBoxes& out);
// The same checks and bounds without the boxes (left empty), for a tree
// built elsewhere.
bool TakeMeshBounds(std::span<const Vector3> vertices, std::span<const int> triangles, MeshBoxes& out);

// Frees the boxes' room when it is larger than a chunk's meshes need, for
// callers that keep one MeshBoxes from mesh to mesh.
void ReleaseLargeRoom(MeshBoxes& boxes);

// Any thread: the tree over boxes TakeMeshBoxes took, fewer than 2^20 of them.
std::unique_ptr<btOptimizedBvh> BuildMeshTree(const MeshBoxes& boxes);

}  // namespace engine
