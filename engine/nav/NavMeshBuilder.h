#pragma once
// Builds a navigation mesh from level geometry: the walkable surfaces of the
// triangles, shrunk by the agent's radius, where an agent of the given height
// fits and steps no higher than the climb.
#include <memory>
#include <span>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

class NavMeshData;

// How walkable ground is cut into regions, from which the polygons come.
// Watershed gives the roundest polygons and needs a distance field first;
// monotone sweeps the rows, several times cheaper, and gives longer polygons.
enum class NavMeshPartition { Watershed, Monotone };

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;    // highest step walked up or down
  float agentSlope = 45.0f;   // steepest walkable ground, degrees
  float voxelSize = 0.0f;     // horizontal cell; 0 means a third of the radius
  float minRegionArea = 2.0f; // smaller islands are dropped (square units)
  int tileSize = 64;          // cells per tile side
  NavMeshPartition partition = NavMeshPartition::Watershed;

  // The agent of the block world: a character of the player's size that
  // walks up and down a step of one block (one unit), so a one-block step
  // joins the mesh rather than splitting it; two blocks do not.
  static NavMeshBuildSettings BlockWorld() {
    NavMeshBuildSettings s;
    s.agentRadius = 0.4f;
    s.agentHeight = 1.8f;
    s.agentClimb = 1.05f;  // a block and the voxel rounding of its top
    s.agentSlope = 45;
    s.voxelSize = 0.1f;
    // Tiles of 12.8 units: a tile's border (the radius and three cells round
    // it) is built twice, so small tiles pay for it by half again their area.
    s.tileSize = 128;
    // Block ground is rows of squares: the sweep cuts it about as well.
    s.partition = NavMeshPartition::Monotone;
    return s;
  }
};

// Triangles of one piece of geometry (for example a chunk's mesh), turned into
// world space by `transform`. Front faces are the side Cross(b - a, c - a)
// points to; only upward front faces can be walked on.
struct NavMeshBuildSource {
  std::span<const Vector3> vertices;
  std::span<const int> triangles;
  Matrix4x4 transform = Matrix4x4::identity;
  // 0 walkable, 1 not walkable, 2..15 walkable areas the queries can pick out.
  int area = 0;
};

// A link agents may take between two places the mesh itself does not join
// (a jump down, a leap across a gap). Its ends snap to the polygons within
// `radius`; it belongs to the tile its start lies in.
struct NavMeshLinkData {
  Vector3 startPosition;
  Vector3 endPosition;
  float radius = 0.5f;
  bool bidirectional = true;
  int area = 2;  // 0..15; 2 is the jump area by convention
};

class NavMeshBuilder {
 public:
  // Null (logged) when the settings, the geometry or a link are unusable.
  static std::shared_ptr<NavMeshData> BuildNavMeshData(const NavMeshBuildSettings& settings,
                                                       std::span<const NavMeshBuildSource> sources,
                                                       std::span<const NavMeshLinkData> links = {});
  // Rebuilds only the tiles whose area `changed` touches, from the level's
  // geometry as it is now (the same sources as the build, edited); the tile
  // grid stays the build's. The number of tiles rebuilt, or -1 (logged) on
  // bad input, which leaves the mesh as it was.
  static int UpdateNavMeshData(NavMeshData& data, std::span<const NavMeshBuildSource> sources,
                               const Bounds& changed);
};

}  // namespace engine
