#pragma once
// A built navigation mesh. The world's NavMesh uses it once added
// (NavMesh::AddNavMeshData); one mesh can serve several worlds.
#include <cstdint>
#include <memory>
#include <vector>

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
  const std::vector<NavMeshLinkData>& links() const { return links_; }
  // Another value, unique in the process, after each tile added or removed.
  std::uint64_t version() const { return version_; }
  void Changed() { version_ = NextVersion(); }  // by the builder, after a tile was added or removed
  int tilesX() const { return tilesX_; }
  int tilesY() const { return tilesY_; }

 private:
  friend class NavMeshBuilder;
  NavMeshData() = default;
  NavMeshBuildSettings settings_;
  Bounds bounds_;
  dtNavMesh* mesh_ = nullptr;
  int tiles_ = 0;
  int polygons_ = 0;
  std::vector<NavMeshLinkData> links_;
  Vector3 origin_;  // corner of tile (0, 0)
  int tilesX_ = 0, tilesY_ = 0;
  static std::uint64_t NextVersion();
  std::uint64_t version_ = NextVersion();
};

}  // namespace engine
