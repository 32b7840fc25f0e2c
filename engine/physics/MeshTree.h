#pragma once
// The search tree of a triangle mesh collider, built in a few passes over
// flat arrays of the leaves' centres. It holds the very nodes Bullet's own
// quantized build makes over the same triangles and bounds, so every query
// walks it alike; only the time to build it differs.
#include <memory>
#include <span>

#include "engine/math/Vector3.h"

class btOptimizedBvh;

namespace engine {

// Any thread. `triangles` are whole index triples naming existing finite
// vertices (CollisionMesh::Validate), fewer than 2^20 of them; `lo` and `hi`
// bound the vertices they use.
std::unique_ptr<btOptimizedBvh> BuildMeshTree(std::span<const Vector3> vertices, std::span<const int> triangles,
                                              const Vector3& lo, const Vector3& hi);

}  // namespace engine
