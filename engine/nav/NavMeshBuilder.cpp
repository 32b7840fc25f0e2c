/*
 * Turns level triangles into a tiled Detour navigation mesh and rebuilds single tiles of it after
 * an edit. Both entry points gather the sources into one world-space triangle list, derive the
 * config from the settings and hand a list of tiles to BuildTiles, which sorts the triangles into
 * tiles and builds each one alone. A tile passes through heightfield, eroded compact field,
 * regions, contours, polygons and detail mesh before Detour packs it with the links that start in
 * it. An update reuses the settings, origin, grid and links stored by the build, so new tiles fit
 * between the old ones.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nav/NavCompact.h"
#include "engine/nav/NavContours.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavRasterize.h"
#include "engine/nav/NavRegions.h"

namespace engine {

namespace {

// Recast area ids: 0 is "not walkable"; area a of the sources is stored as a + 1
// while building and as a in the finished polygons.
constexpr int kMaxArea = 15;

// Triangle t owns tris[3t] to tris[3t + 2] and areas[t]. The quads are found from these arrays, so
// they must be computed after the last triangle is in.
struct Geometry {
  std::vector<float> verts;           // x, y, z per vertex
  std::vector<int> tris;              // three vertex indices per triangle
  std::vector<unsigned char> areas;   // Recast area per triangle
  nav::QuadIndex quads;               // the block faces among the triangles
  float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
};

// Stateless deleter that names the Recast free function as a template argument, so a tile build
// can return at any step and still release what it allocated.
template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Logs and returns false, so a check can end in `return Fail(...)`; UpdateNavMeshData drops the
// false with a comma and returns -1.
bool Fail(const std::string& why) {
  Log::Error("NavMeshBuilder: " + why);
  return false;
}

// Runs before MakeConfig, which divides by values derived from these settings. The finite tests
// matter because NaN compares false with everything and would slip through the range tests. A
// voxelSize of 0 passes, as MakeConfig replaces it.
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
    // Every index is checked before the triangles are read, since they are used below to address
    // g.verts directly.
    for (int i : src.triangles)
      if (i < 0 || static_cast<size_t>(i) >= src.vertices.size())
        return Fail(which + ": index " + std::to_string(i) + " is outside the vertices");
    // Indices are local to their source. If earlier sources brought 8 vertices, index 0 of this
    // one becomes 8.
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
      // Walkable means the unit normal's y is above the cosine of the slope limit: at 45 degrees
      // that is about 0.707. A downward face has a negative y and fails for any allowed slope.
      bool walkable = src.area != 1 && n.y > cosSlope;
      // Area 2 is stored as 3, since Recast's null area is 0. Unwalkable triangles stay in the
      // list, so they still reach the rasterizer as obstacles.
      g.areas.push_back(walkable ? static_cast<unsigned char>(src.area + 1) : RC_NULL_AREA);
    }
  }
  // Must come before rcCalcBounds, which starts from the first vertex. The bounds then cover all
  // vertices, even those no triangle uses.
  if (g.tris.empty()) return Fail("there are no triangles");
  g.quads = nav::FindAxisQuads(g.verts.data(), g.tris.data(), g.areas.data(), static_cast<int>(g.areas.size()));
  rcCalcBounds(g.verts.data(), static_cast<int>(g.verts.size() / 3), g.bmin, g.bmax);
  return true;
}

// What the tiles of one BuildTiles call share. It holds references to the geometry and links, so
// both must outlive it; the x and z bounds in cfg are filled in per tile by TileConfig.
struct TileBuild {
  const Geometry& g;
  rcConfig cfg;
  float agentHeight, agentRadius, agentClimb;
  NavMeshPartition partition;
  float origin[3];  // corner of tile (0, 0)
  const std::vector<NavMeshLinkData>& links;
};

// Detour joins a link's end only within its start's tile or the eight around it.
bool EndsNextToStart(const NavMeshLinkData& l, const float origin[3], float tileWidth) {
  // Rounds down rather than toward zero, so a point just below the origin is in cell -1 and not 0.
  // With origin 0 and tiles 3.2 wide, x 1.5 to 10.5 is cell 0 to 3 and is refused, while 4.5 to
  // 8.5 is cell 1 to 2 and passes.
  auto cell = [&](float v, float o) { return static_cast<int>(std::floor((v - o) / tileWidth)); };
  return std::abs(cell(l.endPosition.x, origin[0]) - cell(l.startPosition.x, origin[0])) <= 1 &&
         std::abs(cell(l.endPosition.z, origin[2]) - cell(l.startPosition.z, origin[2])) <= 1;
}

// The tile's config: the builder's, its bounds widened by the border.
rcConfig TileConfig(const TileBuild& tb, int tx, int ty) {
  // Tile y runs along world z. With 64 cells and a border of 6, tile 1 covers cells 58 to 134,
  // which is the 76 cells of cfg.width. The vertical bounds are left as BuildTiles set them.
  rcConfig cfg = tb.cfg;
  const float tileWidth = cfg.tileSize * cfg.cs;
  cfg.bmin[0] = tb.origin[0] + tx * tileWidth - cfg.borderSize * cfg.cs;
  cfg.bmin[2] = tb.origin[2] + ty * tileWidth - cfg.borderSize * cfg.cs;
  cfg.bmax[0] = tb.origin[0] + (tx + 1) * tileWidth + cfg.borderSize * cfg.cs;
  cfg.bmax[2] = tb.origin[2] + (ty + 1) * tileWidth + cfg.borderSize * cfg.cs;
  return cfg;
}

// The tile's walkable spans, eroded by the agent and split into regions; null on failure.
Compact BuildTileRegions(rcContext& ctx, const TileBuild& tb, const rcConfig& cfg, int tx, int ty,
                         const std::vector<int>& triangles) {
  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return nullptr;
  if (!nav::RasterizeWithQuads(ctx, tb.g.verts.data(), tb.g.tris.data(), tb.g.areas.data(), triangles, tb.g.quads,
                               *solid, cfg.walkableClimb))
    return nullptr;
  Compact chf(rcAllocCompactHeightfield());
  if (!chf || !nav::BuildErodedCompact(ctx, *solid, cfg.walkableHeight, cfg.walkableClimb, cfg.walkableRadius, *chf))
    return nullptr;
  // The compact field now holds what the later steps need, so the heightfield is freed early to
  // keep peak memory down.
  solid.reset();
  // The monotone sweep works straight on the compact field; Recast's watershed needs the distance
  // field built first.
  if (tb.partition == NavMeshPartition::Monotone) {
    if (!nav::BuildRegionsMonotone(*chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
      Log::Error("NavMeshBuilder: tile " + std::to_string(tx) + "," + std::to_string(ty) +
                 " has more regions than a nav mesh can number; it is left out");
      return nullptr;
    }
  } else if (!rcBuildDistanceField(&ctx, *chf) ||
             !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
    return nullptr;
  }
  return chf;
}

// The off-mesh links that start in a tile, as Detour takes them.
struct TileLinks {
  // Parallel arrays with one entry per link, except verts, which has six floats: start x, y, z,
  // then end x, y, z.
  std::vector<float> verts, radius;
  std::vector<unsigned short> flags;
  std::vector<unsigned char> areas, dirs;
  std::vector<unsigned int> ids;
};

// Scans all links and keeps those whose start falls in this tile, so a link is stored once however
// many tiles it touches. One that ends too far away is skipped here; BuildNavMeshData has logged
// it.
TileLinks LinksOfTile(const TileBuild& tb, int tx, int ty, float tileWidth) {
  TileLinks links;
  for (size_t i = 0; i < tb.links.size(); ++i) {
    const NavMeshLinkData& l = tb.links[i];
    int lx = static_cast<int>(std::floor((l.startPosition.x - tb.origin[0]) / tileWidth));
    int ly = static_cast<int>(std::floor((l.startPosition.z - tb.origin[2]) / tileWidth));
    if (lx != tx || ly != ty || !EndsNextToStart(l, tb.origin, tileWidth)) continue;
    links.verts.insert(links.verts.end(), {l.startPosition.x, l.startPosition.y, l.startPosition.z, l.endPosition.x,
                                           l.endPosition.y, l.endPosition.z});
    links.radius.push_back(l.radius);
    // The same one-bit-per-area scheme as the polygons get in BuildTile: area 2 gives flag 4, so
    // one area mask covers both ground and links.
    links.flags.push_back(static_cast<unsigned short>(1u << l.area));
    links.areas.push_back(static_cast<unsigned char>(l.area));
    links.dirs.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
    // The id is the position in the link list, which both callers take from NavMeshData::links_,
    // so it can be looked up there later.
    links.ids.push_back(static_cast<unsigned int>(i));
  }
  return links;
}

// The tile's polygons, details and links as Detour data; null when Detour refuses them.
unsigned char* CreateTileData(const TileBuild& tb, const rcConfig& cfg, int tx, int ty, const rcPolyMesh& pmesh,
                              const rcPolyMeshDetail& dmesh, const TileLinks& links, int& size) {
  // Zeroed first, so that optional fields not set below are null or 0. Detour copies the arrays
  // into one new buffer, so they need to live only until the call returns.
  dtNavMeshCreateParams params{};
  params.offMeshConVerts = links.verts.data();
  params.offMeshConRad = links.radius.data();
  params.offMeshConFlags = links.flags.data();
  params.offMeshConAreas = links.areas.data();
  params.offMeshConDir = links.dirs.data();
  params.offMeshConUserID = links.ids.data();
  params.offMeshConCount = static_cast<int>(links.ids.size());
  params.verts = pmesh.verts;
  params.vertCount = pmesh.nverts;
  params.polys = pmesh.polys;
  params.polyAreas = pmesh.areas;
  params.polyFlags = pmesh.flags;
  params.polyCount = pmesh.npolys;
  params.nvp = pmesh.nvp;
  params.detailMeshes = dmesh.meshes;
  params.detailVerts = dmesh.verts;
  params.detailVertsCount = dmesh.nverts;
  params.detailTris = dmesh.tris;
  params.detailTriCount = dmesh.ntris;
  // These three are in world units, unlike their namesakes in rcConfig, which count cells.
  params.walkableHeight = tb.agentHeight;
  params.walkableRadius = tb.agentRadius;
  params.walkableClimb = tb.agentClimb;
  params.tileX = tx;
  params.tileY = ty;
  params.tileLayer = 0;
  // Polygon vertices are stored as cell offsets from the polygon mesh's own corner, so that corner
  // must go with them; cfg.bmin is the one widened by the border.
  rcVcopy(params.bmin, pmesh.bmin);
  rcVcopy(params.bmax, pmesh.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  // On success the caller owns the buffer and must give it to the mesh or release it with dtFree.
  if (!dtCreateNavMeshData(&params, &data, &size)) return nullptr;
  return data;
}

// One tile's polygons as Detour data; null when the tile has nothing walkable.
unsigned char* BuildTile(const TileBuild& tb, int tx, int ty, const std::vector<int>& triangles, int& size) {
  // Each step reads the one before it, and the detail mesh also samples heights from the compact
  // field, so chf has to live past the polygon step.
  const rcConfig cfg = TileConfig(tb, tx, ty);
  // False turns off Recast's own logging and timers.
  rcContext ctx(false);
  Compact chf = BuildTileRegions(ctx, tb, cfg, tx, ty, triangles);
  if (!chf) return nullptr;
  Contours cset(rcAllocContourSet());
  if (!cset || !nav::BuildContours(ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return nullptr;
  if (cset->nconts == 0) return nullptr;
  PolyMesh pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
  Detail dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return nullptr;
  // Detour indexes vertices with 16 bits and refuses a tile with 0xffff or more of them, or with
  // no polygons.
  if (pmesh->npolys == 0 || pmesh->nverts >= 0xffff) return nullptr;

  for (int i = 0; i < pmesh->npolys; ++i) {
    // Undoes the + 1 from Gather: a stored 3 becomes area 2 with flag 4. Recast leaves the flags
    // for the caller to fill, and Detour's default filter passes over a polygon that has none set.
    int area = pmesh->areas[i] == RC_NULL_AREA ? 0 : pmesh->areas[i] - 1;
    pmesh->areas[i] = static_cast<unsigned char>(area);
    pmesh->flags[i] = static_cast<unsigned short>(1u << area);
  }
  const TileLinks links = LinksOfTile(tb, tx, ty, cfg.tileSize * cfg.cs);
  return CreateTileData(tb, cfg, tx, ty, *pmesh, *dmesh, links, size);
}

// Smallest bit count whose power of two is at least v: 5 gives 3, 8 gives 3, 0 and 1 give 0.
int Log2Ceil(unsigned v) {
  int bits = 0;
  while ((1u << bits) < v) ++bits;
  return bits;
}

// Depends on the settings alone, so an update gets the same cell and tile sizes as the build,
// which its tiles need to line up with the old ones.
rcConfig MakeConfig(const NavMeshBuildSettings& settings) {
  // Automatic size: radius 0.3 gives 0.1, while radius 0.1 gives 0.05 and not 0.033. The lower
  // limit also keeps a radius of 0 from giving a zero cell.
  float cs = settings.voxelSize > 0 ? settings.voxelSize : std::max(settings.agentRadius / 3.0f, 0.05f);
  float ch = cs * 0.5f;
  rcConfig cfg{};
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = settings.agentSlope;
  // Rounding goes against the agent, so it never fits where it should not: height and radius up,
  // climb down. The default settings have cells of about 0.167 by 0.083, giving height 24, climb 4
  // (from 4.8) and radius 3.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
  cfg.maxSimplificationError = 1.3f;
  // From square units to cells: an area of 2 with cells of 0.5 is 2 / 0.25 = 8. The merge size
  // below is a plain cell count, so its size in the world changes with the voxel size.
  cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cs * cs));
  cfg.mergeRegionArea = 400;
  // Detour's limit for vertices per polygon.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cs * 6.0f;
  cfg.detailSampleMaxError = ch;
  cfg.tileSize = settings.tileSize;
  // Extra cells on each side let erosion and regions see what lies past the tile's edge. Radius 3
  // gives a border of 6, so a 64-cell tile is rasterized as 76 by 76.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  return cfg;
}

bool CheckLinks(std::span<const NavMeshLinkData> links) {
  for (size_t i = 0; i < links.size(); ++i) {
    const NavMeshLinkData& l = links[i];
    if (!Vector3::IsFinite(l.startPosition) || !Vector3::IsFinite(l.endPosition) || !std::isfinite(l.radius) ||
        l.radius <= 0)
      return Fail("link " + std::to_string(i) + ": its ends and radius must be finite, the radius above 0");
    // The area becomes a bit in a 16-bit flag field, so 15 is the last that fits.
    if (l.area < 0 || l.area > kMaxArea) return Fail("link " + std::to_string(i) + ": area must be 0 to 15");
  }
  return true;
}

// Builds (or rebuilds) the listed tiles of `data` from the geometry: each
// triangle goes to the tiles its box, widened by the tile border, touches.
int BuildTiles(NavMeshData& data, const Geometry& g, const rcConfig& base,
               const std::vector<std::pair<int, int>>& tiles, std::vector<NavMeshLinkData> const& links,
               const NavMeshBuildSettings& settings, const Vector3& origin, float minY, float maxY,
               int& tileCount, int& polygonCount) {
  // Tiles split the world in x and z only, so one vertical range serves them all, with an agent's
  // height of room above the top.
  rcConfig cfg = base;
  cfg.bmin[1] = minY;
  cfg.bmax[1] = maxY + settings.agentHeight;
  float tileWidth = cfg.tileSize * cfg.cs, border = cfg.borderSize * cfg.cs;
  int tilesX = data.tilesX(), tilesY = data.tilesY();
  // Maps a grid cell to its position in `tiles`, or -1 when it is not being built. With 4 columns,
  // tile (1, 2) is found at 2 * 4 + 1 = 9.
  std::vector<int> wanted(static_cast<size_t>(tilesX) * tilesY, -1);
  for (size_t i = 0; i < tiles.size(); ++i) wanted[static_cast<size_t>(tiles[i].second) * tilesX + tiles[i].first] = int(i);
  std::vector<std::vector<int>> perTile(tiles.size());
  for (size_t t = 0; t < g.areas.size(); ++t) {
    // Element 0 is x and element 1 is z; height plays no part in choosing tiles.
    float lo[2] = {Mathf::Infinity, Mathf::Infinity}, hi[2] = {-Mathf::Infinity, -Mathf::Infinity};
    for (int k = 0; k < 3; ++k) {
      const float* v = &g.verts[g.tris[t * 3 + k] * 3];
      lo[0] = std::min(lo[0], v[0]);
      hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]);
      hi[1] = std::max(hi[1], v[2]);
    }
    // Without this the clamps below would pull a triangle lying before the grid into its first
    // column or row. An update can bring such triangles, since the grid keeps the build's size.
    if (hi[0] + border < origin.x || hi[1] + border < origin.z) continue;
    // With origin 0, tiles 3.2 wide and a border of 0.6, a triangle from x 2.8 to 3 spans 2.2 to
    // 3.6 and goes to columns 0 and 1: it lies in tile 0 but also in the border of tile 1.
    int x0 = std::clamp(static_cast<int>(std::floor((lo[0] - border - origin.x) / tileWidth)), 0, tilesX - 1);
    int x1 = std::clamp(static_cast<int>(std::floor((hi[0] + border - origin.x) / tileWidth)), 0, tilesX - 1);
    int y0 = std::clamp(static_cast<int>(std::floor((lo[1] - border - origin.z) / tileWidth)), 0, tilesY - 1);
    int y1 = std::clamp(static_cast<int>(std::floor((hi[1] + border - origin.z) / tileWidth)), 0, tilesY - 1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (int slot = wanted[static_cast<size_t>(y) * tilesX + x]; slot >= 0)
          perTile[size_t(slot)].push_back(static_cast<int>(t));
  }

  dtNavMesh& mesh = *data.detour();
  TileBuild tb{g, cfg, settings.agentHeight, settings.agentRadius, settings.agentClimb, settings.partition,
               {origin.x, origin.y, origin.z}, links};
  int built = 0;
  for (size_t i = 0; i < tiles.size(); ++i) {
    auto [x, y] = tiles[i];
    // The old tile has to go first, as Detour takes only one tile per place and layer. Its polygon
    // count is read before removal, which clears the header.
    if (dtTileRef old = mesh.getTileRefAt(x, y, 0)) {
      if (const dtMeshTile* tile = mesh.getTileAt(x, y, 0); tile && tile->header) {
        polygonCount -= tile->header->polyCount;
        --tileCount;
      }
      // The null outputs are fine because the tile was added with DT_TILE_FREE_DATA, so Detour
      // frees its buffer itself.
      mesh.removeTile(old, nullptr, nullptr);
      data.Changed();
    }
    // Counts tiles handled, including those that end up empty because their geometry is gone.
    ++built;
    if (perTile[i].empty()) continue;
    int size = 0;
    unsigned char* tile = BuildTile(tb, x, y, perTile[i], size);
    if (!tile) continue;
    // The mesh takes ownership of the buffer only when addTile succeeds; otherwise it is still
    // ours to free.
    if (dtStatusFailed(mesh.addTile(tile, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(tile);
      continue;
    }
    ++tileCount;
    data.Changed();
    const dtMeshTile* added = mesh.getTileAt(x, y, 0);
    // Detour's header also counts one polygon for each link stored in the tile, so polygonCount
    // includes links.
    if (added && added->header) polygonCount += added->header->polyCount;
  }
  return built;
}

}  // namespace

std::uint64_t NavMeshData::NextVersion() {
  // Counts up from 1 across all meshes, so two meshes never share a version; atomic, so concurrent
  // calls still get distinct numbers.
  static std::atomic<std::uint64_t> next{0};
  return ++next;
}

NavMeshData::~NavMeshData() {
  // Also frees the tile buffers the mesh owns. The pointer is null when allocation failed during
  // the build.
  if (mesh_) dtFreeNavMesh(mesh_);
}

std::shared_ptr<NavMeshData> NavMeshBuilder::BuildNavMeshData(const NavMeshBuildSettings& settings,
                                                              std::span<const NavMeshBuildSource> sources,
                                                              std::span<const NavMeshLinkData> links) {
  if (!CheckSettings(settings) || !CheckLinks(links)) return nullptr;
  Geometry g;
  if (!Gather(sources, settings.agentSlope, g)) return nullptr;
  rcConfig cfg = MakeConfig(settings);

  int gridW = 0, gridH = 0;
  rcCalcGridSize(g.bmin, g.bmax, cfg.cs, &gridW, &gridH);
  // Rounds up to whole tiles: 130 cells with tiles of 64 give (130 + 63) / 64 = 3. At least one
  // tile is kept for geometry thinner than a cell.
  int tilesX = std::max((gridW + cfg.tileSize - 1) / cfg.tileSize, 1);
  int tilesY = std::max((gridH + cfg.tileSize - 1) / cfg.tileSize, 1);
  int tileBits = Log2Ceil(static_cast<unsigned>(tilesX * tilesY));
  // A 32-bit Detour reference shares 22 bits between tile and polygon and needs the other 10 for
  // its salt. At 14 tile bits, 8 remain, or 256 polygons per tile; 3 tiles take 2 bits and leave
  // 20.
  if (tileBits > 14) {
    Log::Error("NavMeshBuilder: " + std::to_string(tilesX * tilesY) +
               " tiles are too many; use a larger tileSize or voxelSize");
    return nullptr;
  }

  // The constructor is private to this friend class, so std::make_shared could not call it.
  auto data = std::shared_ptr<NavMeshData>(new NavMeshData());
  data->settings_ = settings;
  data->bounds_.SetMinMax(Vector3(g.bmin[0], g.bmin[1], g.bmin[2]), Vector3(g.bmax[0], g.bmax[1], g.bmax[2]));
  // Copied because tiles refer to links by position and later updates read them again, long after
  // the caller's span may be gone.
  data->links_.assign(links.begin(), links.end());
  data->origin_ = Vector3(g.bmin[0], g.bmin[1], g.bmin[2]);
  data->tilesX_ = tilesX;
  data->tilesY_ = tilesY;
  data->mesh_ = dtAllocNavMesh();
  dtNavMeshParams params{};
  rcVcopy(params.orig, g.bmin);
  params.tileWidth = cfg.tileSize * cfg.cs;
  params.tileHeight = cfg.tileSize * cfg.cs;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << (22 - tileBits);
  if (!data->mesh_ || dtStatusFailed(data->mesh_->init(&params))) {
    Log::Error("NavMeshBuilder: the navigation mesh could not be set up");
    return nullptr;
  }

  // Only reported: the mesh is still built, without these links.
  for (size_t i = 0; i < links.size(); ++i)
    if (!EndsNextToStart(links[i], g.bmin, params.tileWidth))
      Log::Error("NavMeshBuilder: link " + std::to_string(i) +
                 " ends beyond the tiles next to its start and cannot be connected; use a larger tileSize or "
                 "split the link");

  std::vector<std::pair<int, int>> all;
  for (int y = 0; y < tilesY; ++y)
    for (int x = 0; x < tilesX; ++x) all.emplace_back(x, y);
  BuildTiles(*data, g, cfg, all, data->links_, settings, data->origin_, g.bmin[1], g.bmax[1], data->tiles_,
             data->polygons_);
  // Not an error: the caller gets an empty mesh, which a later update can fill.
  if (data->tiles_ == 0) {
    Log::Warning("NavMeshBuilder: the geometry has no walkable surface for this agent");
  }
  return data;
}

// Takes the whole level's sources and not just the edited piece, since the touched tiles are built
// afresh and anything left out would vanish from them. All checks come before BuildTiles, so a -1
// means no tile was touched.
int NavMeshBuilder::UpdateNavMeshData(NavMeshData& data, std::span<const NavMeshBuildSource> sources,
                                      const Bounds& changed) {
  if (!data.mesh_) return Fail("the mesh to update was never built"), -1;
  if (!Vector3::IsFinite(changed.min()) || !Vector3::IsFinite(changed.max()))
    return Fail("the changed area must be finite"), -1;
  Geometry g;
  if (!Gather(sources, data.settings_.agentSlope, g)) return -1;
  rcConfig cfg = MakeConfig(data.settings_);
  float tileWidth = cfg.tileSize * cfg.cs;
  // An edit reaches as far as an agent's radius into the next tile's border.
  float reach = (cfg.borderSize + 1) * cfg.cs;
  // Clamping means a change outside the grid still rebuilds the nearest edge tiles. With tiles 3.2
  // wide from 0 and a reach of 0.7, a change from x 5 to 6 widens to 4.3 to 6.7 and takes columns
  // 1 and 2, though it lies in column 1.
  auto cell = [&](float v, float o, int n) {
    return std::clamp(static_cast<int>(std::floor((v - o) / tileWidth)), 0, n - 1);
  };
  int x0 = cell(changed.min().x - reach, data.origin_.x, data.tilesX_);
  int x1 = cell(changed.max().x + reach, data.origin_.x, data.tilesX_);
  int y0 = cell(changed.min().z - reach, data.origin_.z, data.tilesY_);
  int y1 = cell(changed.max().z + reach, data.origin_.z, data.tilesY_);
  std::vector<std::pair<int, int>> tiles;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) tiles.emplace_back(x, y);
  // Covers both the build's heights and the present ones: a build from 0 to 3 with a new tower up
  // to 5 gives 0 to 5. The stored bounds_ stay as built.
  float minY = std::min(data.bounds_.min().y, g.bmin[1]), maxY = std::max(data.bounds_.max().y, g.bmax[1]);
  return BuildTiles(data, g, cfg, tiles, data.links_, data.settings_, data.origin_, minY, maxY, data.tiles_,
                    data.polygons_);
}

}  // namespace engine
