#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

namespace {

// Recast area ids: 0 is "not walkable"; area a of the sources is stored as a + 1
// while building and as a in the finished polygons.
constexpr int kMaxArea = 15;

struct Geometry {
  std::vector<float> verts;           // x, y, z per vertex
  std::vector<int> tris;              // three vertex indices per triangle
  std::vector<unsigned char> areas;   // Recast area per triangle
  float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
};

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

bool Fail(const std::string& why) {
  Log::Error("NavMeshBuilder: " + why);
  return false;
}

bool CheckSettings(const NavMeshBuildSettings& s) {
  auto finite = [](float v) { return std::isfinite(v); };
  if (!finite(s.agentRadius) || s.agentRadius < 0) return Fail("agentRadius must be 0 or more");
  if (!finite(s.agentHeight) || s.agentHeight <= 0) return Fail("agentHeight must be above 0");
  if (!finite(s.agentClimb) || s.agentClimb < 0) return Fail("agentClimb must be 0 or more");
  if (!finite(s.agentSlope) || s.agentSlope < 0 || s.agentSlope >= 90) return Fail("agentSlope must be 0 to 90");
  if (!finite(s.voxelSize) || s.voxelSize < 0) return Fail("voxelSize must be 0 or more");
  if (!finite(s.minRegionArea) || s.minRegionArea < 0) return Fail("minRegionArea must be 0 or more");
  if (s.tileSize < 16 || s.tileSize > 1024) return Fail("tileSize must be 16 to 1024");
  return true;
}

// Every triangle in world space with its area; false (logged) on bad input.
bool Gather(std::span<const NavMeshBuildSource> sources, float slope, Geometry& g) {
  float cosSlope = std::cos(slope * Mathf::Deg2Rad);
  for (size_t s = 0; s < sources.size(); ++s) {
    const NavMeshBuildSource& src = sources[s];
    std::string which = "source " + std::to_string(s);
    if (src.triangles.size() % 3 != 0) return Fail(which + ": the index count is not a multiple of 3");
    if (src.area < 0 || src.area > kMaxArea) return Fail(which + ": area must be 0 to 15");
    if (src.vertices.size() > static_cast<size_t>(1 << 30)) return Fail(which + ": too many vertices");
    for (int i : src.triangles)
      if (i < 0 || static_cast<size_t>(i) >= src.vertices.size())
        return Fail(which + ": index " + std::to_string(i) + " is outside the vertices");
    int base = static_cast<int>(g.verts.size() / 3);
    for (const Vector3& v : src.vertices) {
      Vector3 w = src.transform.MultiplyPoint3x4(v);
      if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z)) return Fail(which + ": a vertex is not finite");
      g.verts.insert(g.verts.end(), {w.x, w.y, w.z});
    }
    for (size_t t = 0; t + 2 < src.triangles.size(); t += 3) {
      int a = base + src.triangles[t], b = base + src.triangles[t + 1], c = base + src.triangles[t + 2];
      g.tris.insert(g.tris.end(), {a, b, c});
      const float* va = &g.verts[a * 3];
      const float* vb = &g.verts[b * 3];
      const float* vc = &g.verts[c * 3];
      Vector3 n = Vector3::Cross(Vector3(vb[0] - va[0], vb[1] - va[1], vb[2] - va[2]),
                                 Vector3(vc[0] - va[0], vc[1] - va[1], vc[2] - va[2]))
                      .normalized();
      bool walkable = src.area != 1 && n.y > cosSlope;
      g.areas.push_back(walkable ? static_cast<unsigned char>(src.area + 1) : RC_NULL_AREA);
    }
  }
  if (g.tris.empty()) return Fail("there are no triangles");
  rcCalcBounds(g.verts.data(), static_cast<int>(g.verts.size() / 3), g.bmin, g.bmax);
  return true;
}

struct TileBuild {
  const Geometry& g;
  rcConfig cfg;
  float agentHeight, agentRadius, agentClimb;
};

// One tile's polygons as Detour data; null when the tile has nothing walkable.
unsigned char* BuildTile(const TileBuild& tb, int tx, int ty, const std::vector<int>& triangles, int& size) {
  rcConfig cfg = tb.cfg;
  const float tileWidth = cfg.tileSize * cfg.cs;
  cfg.bmin[0] = tb.g.bmin[0] + tx * tileWidth - cfg.borderSize * cfg.cs;
  cfg.bmin[2] = tb.g.bmin[2] + ty * tileWidth - cfg.borderSize * cfg.cs;
  cfg.bmax[0] = tb.g.bmin[0] + (tx + 1) * tileWidth + cfg.borderSize * cfg.cs;
  cfg.bmax[2] = tb.g.bmin[2] + (ty + 1) * tileWidth + cfg.borderSize * cfg.cs;

  rcContext ctx(false);
  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return nullptr;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  tris.reserve(triangles.size() * 3);
  for (int t : triangles) {
    tris.insert(tris.end(), {tb.g.tris[t * 3], tb.g.tris[t * 3 + 1], tb.g.tris[t * 3 + 2]});
    areas.push_back(tb.g.areas[t]);
  }
  if (!rcRasterizeTriangles(&ctx, tb.g.verts.data(), static_cast<int>(tb.g.verts.size() / 3), tris.data(),
                            areas.data(), static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
    return nullptr;
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Compact chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;
  if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;

  Contours cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return nullptr;
  if (cset->nconts == 0) return nullptr;
  PolyMesh pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
  Detail dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return nullptr;
  if (pmesh->npolys == 0 || pmesh->nverts >= 0xffff) return nullptr;

  for (int i = 0; i < pmesh->npolys; ++i) {
    int area = pmesh->areas[i] == RC_NULL_AREA ? 0 : pmesh->areas[i] - 1;
    pmesh->areas[i] = static_cast<unsigned char>(area);
    pmesh->flags[i] = static_cast<unsigned short>(1u << area);
  }

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = tb.agentHeight;
  params.walkableRadius = tb.agentRadius;
  params.walkableClimb = tb.agentClimb;
  params.tileX = tx;
  params.tileY = ty;
  params.tileLayer = 0;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  if (!dtCreateNavMeshData(&params, &data, &size)) return nullptr;
  return data;
}

int Log2Ceil(unsigned v) {
  int bits = 0;
  while ((1u << bits) < v) ++bits;
  return bits;
}

}  // namespace

NavMeshData::~NavMeshData() {
  if (mesh_) dtFreeNavMesh(mesh_);
}

std::shared_ptr<NavMeshData> NavMeshBuilder::BuildNavMeshData(const NavMeshBuildSettings& settings,
                                                              std::span<const NavMeshBuildSource> sources) {
  if (!CheckSettings(settings)) return nullptr;
  Geometry g;
  if (!Gather(sources, settings.agentSlope, g)) return nullptr;

  float cs = settings.voxelSize > 0 ? settings.voxelSize : std::max(settings.agentRadius / 3.0f, 0.05f);
  float ch = cs * 0.5f;
  rcConfig cfg{};
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = settings.agentSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cs * cs));
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cs * 6.0f;
  cfg.detailSampleMaxError = ch;
  cfg.tileSize = settings.tileSize;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.bmin[1] = g.bmin[1];
  cfg.bmax[1] = g.bmax[1] + settings.agentHeight;

  int gridW = 0, gridH = 0;
  rcCalcGridSize(g.bmin, g.bmax, cs, &gridW, &gridH);
  int tilesX = (gridW + cfg.tileSize - 1) / cfg.tileSize, tilesY = (gridH + cfg.tileSize - 1) / cfg.tileSize;
  tilesX = std::max(tilesX, 1);
  tilesY = std::max(tilesY, 1);
  int tileBits = Log2Ceil(static_cast<unsigned>(tilesX * tilesY));
  if (tileBits > 14) {
    Log::Error("NavMeshBuilder: " + std::to_string(tilesX * tilesY) +
               " tiles are too many; use a larger tileSize or voxelSize");
    return nullptr;
  }

  auto data = std::shared_ptr<NavMeshData>(new NavMeshData());
  data->settings_ = settings;
  data->bounds_.SetMinMax(Vector3(g.bmin[0], g.bmin[1], g.bmin[2]), Vector3(g.bmax[0], g.bmax[1], g.bmax[2]));
  data->mesh_ = dtAllocNavMesh();
  dtNavMeshParams params{};
  rcVcopy(params.orig, g.bmin);
  params.tileWidth = cfg.tileSize * cs;
  params.tileHeight = cfg.tileSize * cs;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << (22 - tileBits);
  if (!data->mesh_ || dtStatusFailed(data->mesh_->init(&params))) {
    Log::Error("NavMeshBuilder: the navigation mesh could not be set up");
    return nullptr;
  }

  // Each triangle goes to the tiles its box (widened by the tile border) touches.
  std::vector<std::vector<int>> perTile(static_cast<size_t>(tilesX) * tilesY);
  float tileWidth = cfg.tileSize * cs, border = cfg.borderSize * cs;
  for (size_t t = 0; t < g.areas.size(); ++t) {
    float lo[2] = {Mathf::Infinity, Mathf::Infinity}, hi[2] = {-Mathf::Infinity, -Mathf::Infinity};
    for (int k = 0; k < 3; ++k) {
      const float* v = &g.verts[g.tris[t * 3 + k] * 3];
      lo[0] = std::min(lo[0], v[0]);
      hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]);
      hi[1] = std::max(hi[1], v[2]);
    }
    int x0 = std::clamp(static_cast<int>(std::floor((lo[0] - border - g.bmin[0]) / tileWidth)), 0, tilesX - 1);
    int x1 = std::clamp(static_cast<int>(std::floor((hi[0] + border - g.bmin[0]) / tileWidth)), 0, tilesX - 1);
    int y0 = std::clamp(static_cast<int>(std::floor((lo[1] - border - g.bmin[2]) / tileWidth)), 0, tilesY - 1);
    int y1 = std::clamp(static_cast<int>(std::floor((hi[1] + border - g.bmin[2]) / tileWidth)), 0, tilesY - 1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) perTile[static_cast<size_t>(y) * tilesX + x].push_back(static_cast<int>(t));
  }

  TileBuild tb{g, cfg, settings.agentHeight, settings.agentRadius, settings.agentClimb};
  for (int y = 0; y < tilesY; ++y)
    for (int x = 0; x < tilesX; ++x) {
      const std::vector<int>& tris = perTile[static_cast<size_t>(y) * tilesX + x];
      if (tris.empty()) continue;
      int size = 0;
      unsigned char* tile = BuildTile(tb, x, y, tris, size);
      if (!tile) continue;
      if (dtStatusFailed(data->mesh_->addTile(tile, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(tile);
        continue;
      }
      ++data->tiles_;
      const dtMeshTile* added = data->mesh_->getTileAt(x, y, 0);
      if (added && added->header) data->polygons_ += added->header->polyCount;
    }
  if (data->tiles_ == 0) {
    Log::Warning("NavMeshBuilder: the geometry has no walkable surface for this agent");
  }
  return data;
}

}  // namespace engine
