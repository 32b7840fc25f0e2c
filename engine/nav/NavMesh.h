#pragma once
// Queries on the current world's navigation mesh. Area masks are bit sets of
// the areas 0..15 a query may use.
#include <memory>

#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshPath.h"

namespace engine {

class NavMeshData;

struct NavMeshHit {
  Vector3 position = Vector3::positiveInfinity;
  float distance = Mathf::Infinity;
  int mask = 0;  // the area bit of the polygon found
  bool hit = false;
};

class NavMesh {
 public:
  static constexpr int AllAreas = -1;

  // The world's mesh from now on (replacing any earlier one); agents are placed on it.
  static void AddNavMeshData(std::shared_ptr<NavMeshData> data);
  static void RemoveAllNavMeshData();

  // The nearest mesh point within maxDistance of sourcePosition.
  static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
  // A path between two points on (or just above) the mesh. True for a complete
  // or a partial path; the path is marked invalid otherwise.
  static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                            NavMeshPath& path);
};

}  // namespace engine
