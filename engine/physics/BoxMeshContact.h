#pragma once
// The contact of a box against a triangle mesh, found by separating axes on
// each triangle the box's bounds reach.
#include <btBulletCollisionCommon.h>

#include <memory>

namespace engine {

// Whether a box (its half extents, margin included) and a triangle given in the
// box's frame are apart by more than `gap`.
bool BoxTriangleApart(const btVector3& half, const btVector3 (&triangle)[3], btScalar gap);

// The contact algorithm of a box against a btBvhTriangleMeshShape: with
// `swapped` for pairs that put the mesh first.
std::unique_ptr<btCollisionAlgorithmCreateFunc> MakeBoxMeshCreateFunc(bool swapped);

}  // namespace engine
