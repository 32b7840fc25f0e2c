#pragma once
// A built navigation mesh. The world's NavMesh uses it once added
// (NavMesh::AddNavMeshData); one mesh can serve several worlds.
#include <memory>

#include "engine/math/Bounds.h"
#include "engine/nav/NavMeshBuilder.h"

class dtNavMesh;

namespace engine {

class NavMeshData {
 public:
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  const NavMeshBuildSettings& settings() const { return settings_; }
  // The box around the geometry it was built from.
  const Bounds& sourceBounds() const { return bounds_; }
  int tileCount() const { return tiles_; }
  int polygonCount() const { return polygons_; }
  dtNavMesh* detour() const { return mesh_; }

 private:
  friend class NavMeshBuilder;
  NavMeshData() = default;
  NavMeshBuildSettings settings_;
  Bounds bounds_;
  dtNavMesh* mesh_ = nullptr;
  int tiles_ = 0;
  int polygons_ = 0;
};

}  // namespace engine
