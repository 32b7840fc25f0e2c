/*
 * Passes each static call on to the navigation system of the current world, so the class keeps no
 * state of its own and the mesh set here is the one that later queries search.
 */
#include "engine/nav/NavMesh.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavSystem.h"

namespace engine {

void NavMesh::AddNavMeshData(std::shared_ptr<NavMeshData> data) {
  if (!data) {
    Log::Error("NavMesh.AddNavMeshData: no data");
    return;
  }
  CurrentNavigation().SetData(std::move(data));
}

// Null stands for no mesh here, which is why AddNavMeshData turns a null pointer away instead of
// passing it on.
void NavMesh::RemoveAllNavMeshData() { CurrentNavigation().SetData(nullptr); }

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
  // NaN fails every ordered comparison, so no distance limit could work with it. Resetting hit
  // keeps a reused one from showing an earlier result.
  if (std::isnan(maxDistance)) {
    Log::Error("NavMesh.SamplePosition: maxDistance is not a number");
    hit = NavMeshHit{};
    return false;
  }
  return CurrentNavigation().Sample(sourcePosition, maxDistance, areaMask, hit);
}

bool NavMesh::CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                            NavMeshPath& path) {
  return CurrentNavigation().Path(sourcePosition, targetPosition, areaMask, path);
}

}  // namespace engine
