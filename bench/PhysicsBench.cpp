// Ray casts against a block terrain of 128 x 64 x 128 cells split into 16^3
// triangle-mesh chunk colliders, the rebuild of one chunk after a block change,
// a physics step with bodies and a walker on it, a nav mesh over it and the
// rebuild of its tiles around one block change.
#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Testing.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::CollisionMesh;
using engine::Vector3;

// The sizes must stay multiples of kChunk, since the chunk loops divide them: 8 x 4 x 8 gives at
// most 256 chunks.
constexpr int kSizeX = 128, kSizeY = 64, kSizeZ = 128, kChunk = 16;

// Column heights of a rolling heightmap, 1..63 blocks.
struct Terrain {
  // One entry per column, stored by x first: column (x, z) is at x * kSizeZ + z. Code that edits a
  // height must use the same index.
  std::vector<int> height;
  Terrain() : height(kSizeX * kSizeZ) {
    for (int x = 0; x < kSizeX; ++x)
      for (int z = 0; z < kSizeZ; ++z) {
        // The waves add up to at most 27 either way, so h lies between -3 and 51 and the lower
        // clamp keeps a column at least one block high. At (0, 0) it is 24 + 0 + 9 + 0 = 33.
        float h = 24 + 12 * std::sin(x * 0.11f) + 9 * std::cos(z * 0.13f) + 6 * std::sin((x + 2 * z) * 0.05f);
        height[x * kSizeZ + z] = std::clamp(static_cast<int>(h), 1, kSizeY - 1);
      }
  }
  // Outside the map the height is 0, so columns on the border see an empty neighbour and get side
  // walls down to the bottom.
  int At(int x, int z) const {
    if (x < 0 || z < 0 || x >= kSizeX || z >= kSizeZ) return 0;
    return height[x * kSizeZ + z];
  }
};

// Adds a rectangle centred at c with half edges u and v. The winding makes its normal point along
// u x v, so the order of the last two arguments decides which way the face looks: hz, hx faces up,
// while hx, hz would face down.
void Quad(CollisionMesh& m, Vector3 c, Vector3 u, Vector3 v) {
  // Taken before the insert, so that the indices below point at the four new vertices.
  int base = static_cast<int>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
  for (int i : {0, 1, 2, 0, 2, 3}) m.triangles.push_back(base + i);
}

// Top faces of the columns and the side faces facing lower neighbours, in chunk-local units.
std::shared_ptr<CollisionMesh> MeshChunk(const Terrain& t, int cx, int cy, int cz) {
  auto m = std::make_shared<CollisionMesh>();
  const Vector3 hx(0.5f, 0, 0), hy(0, 0.5f, 0), hz(0, 0, 0.5f);
  for (int lx = 0; lx < kChunk; ++lx)
    for (int lz = 0; lz < kChunk; ++lz) {
      // The height is looked up by world column, also for neighbours in the next chunk, so no wall
      // is made at a chunk border where both sides are solid.
      int x = cx * kChunk + lx, z = cz * kChunk + lz, h = t.At(x, z);
      for (int ly = 0; ly < kChunk; ++ly) {
        int y = cy * kChunk + ly;
        // Columns are solid from the bottom up, so above the first empty cell there is nothing
        // more to mesh.
        if (y >= h) break;
        Vector3 c(lx + 0.5f, ly + 0.5f, lz + 0.5f);
        // The top face belongs to the chunk that holds the top block: a height of 33 has it at y =
        // 32, which is cy = 2, ly = 0.
        if (y == h - 1) Quad(*m, c + hy, hz, hx);
        // A neighbour of height <= y is empty at this level. With h = 33 beside a column of 30,
        // the walls are at y = 30, 31 and 32.
        if (t.At(x + 1, z) <= y) Quad(*m, c + hx, hy, hz);
        if (t.At(x - 1, z) <= y) Quad(*m, c - hx, hz, hy);
        if (t.At(x, z + 1) <= y) Quad(*m, c + hz, hx, hy);
        if (t.At(x, z - 1) <= y) Quad(*m, c - hz, hy, hx);
      }
    }
  return m;
}

// The terrain and its colliders, shared by the ray and chunk benchmarks. `chunks` holds plain
// pointers to components that live in `world`.
struct World {
  engine::testing::World world;
  Terrain terrain;
  std::vector<engine::MeshCollider*> chunks;
  size_t triangles = 0;

  World() {
    for (int cx = 0; cx < kSizeX / kChunk; ++cx)
      for (int cy = 0; cy < kSizeY / kChunk; ++cy)
        for (int cz = 0; cz < kSizeZ / kChunk; ++cz) {
          auto mesh = MeshChunk(terrain, cx, cy, cz);
          // Chunks above the surface or buried inside it have no faces and get no object, so an
          // index into `chunks` says nothing about the chunk's coordinates.
          if (mesh->triangles.empty()) continue;
          triangles += mesh->triangles.size() / 3;
          engine::SceneObject& o = world.Spawn("chunk");
          // The ray casts pass the mask 1 << 8; on another layer the chunks would not be hit.
          o.set_layer(8);
          o.transform().set_position(Vector3(cx * kChunk, cy * kChunk, cz * kChunk));
          auto& collider = o.AddComponent<engine::MeshCollider>();
          collider.set_sharedMesh(std::move(mesh));
          chunks.push_back(&collider);
        }
    world.Step();
  }
};

World& Shared() {
  // Built on the first call and not deleted, so its colliders are not torn down at exit. Changes
  // made by one benchmark are seen by those that run after it.
  static World* w = new World();
  return *w;
}

// Rays from above the terrain, slanting down in random directions (shots and ground probes).
std::vector<engine::Ray> DownRays(int n) {
  // A fixed seed gives the same rays whenever the benchmark function is entered again, so runs can
  // be compared.
  std::mt19937 rng(7);
  // The downward part stays below zero, so the rays descend; they start at y = 66, above the
  // highest possible column.
  std::uniform_real_distribution<float> px(0, kSizeX), pz(0, kSizeZ), d(-1, 1), down(-1, -0.2f);
  std::vector<engine::Ray> rays;
  for (int i = 0; i < n; ++i)
    rays.emplace_back(Vector3(px(rng), 66, pz(rng)), Vector3(d(rng), down(rng), d(rng)));
  return rays;
}

// Nearly level rays at walking height (line of sight), crossing many chunks.
std::vector<engine::Ray> LevelRays(int n) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> px(0, kSizeX), pz(0, kSizeZ), d(-1, 1), tilt(-0.05f, 0.05f);
  std::vector<engine::Ray> rays;
  for (int i = 0; i < n; ++i) {
    // The position is drawn first because the start height depends on it: 1.6 above the top of the
    // column that x and z truncate to.
    float x = px(rng), z = pz(rng);
    rays.emplace_back(Vector3(x, Shared().terrain.At(static_cast<int>(x), static_cast<int>(z)) + 1.6f, z),
                      Vector3(d(rng), tilt(rng), d(rng)));
  }
  return rays;
}

void RunRays(benchmark::State& state, const std::vector<engine::Ray>& rays) {
  World& w = Shared();
  // Other benchmarks here create worlds of their own, and the static Physics calls work on the
  // current one.
  w.world.world().MakeCurrent();
  int hits = 0;
  engine::RaycastHit hit;
  for (auto _ : state) {
    // The range of 200 exceeds the terrain's diagonal of 192, so the limit does not cut a ray
    // short inside it.
    for (const engine::Ray& r : rays) hits += engine::Physics::Raycast(r, hit, 200, 1 << 8) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
  // `hits` adds up over the iterations, hence the division by iterations times rays: 24000 hits in
  // 3 rounds of 10000 rays are 80 percent.
  state.counters["hit%"] = 100.0 * hits / (static_cast<double>(state.iterations()) * rays.size());
  state.counters["chunks"] = static_cast<double>(w.chunks.size());
  state.counters["triangles"] = static_cast<double>(w.triangles);
}

void BM_Raycast10000Down(benchmark::State& state) { RunRays(state, DownRays(10000)); }
BENCHMARK(BM_Raycast10000Down)->Unit(benchmark::kMillisecond);

void BM_Raycast10000Level(benchmark::State& state) { RunRays(state, LevelRays(10000)); }
BENCHMARK(BM_Raycast10000Level)->Unit(benchmark::kMillisecond);

void BM_RaycastAll10000Down(benchmark::State& state) {
  World& w = Shared();
  w.world.world().MakeCurrent();
  std::vector<engine::Ray> rays = DownRays(10000);
  // Room for 8 hits per ray, written over by the next ray; just the count is used.
  std::array<engine::RaycastHit, 8> buffer;
  int hits = 0;
  for (auto _ : state) {
    for (const engine::Ray& r : rays) hits += engine::Physics::RaycastNonAlloc(r, buffer, 200, 1 << 8);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
}
BENCHMARK(BM_RaycastAll10000Down)->Unit(benchmark::kMillisecond);

// One block dug out and put back: the chunk is meshed again and its collider rebuilt.
void BM_RebuildChunkAfterBlockChange(benchmark::State& state) {
  World& w = Shared();
  w.world.world().MakeCurrent();
  // The chunk holding the surface of the column (40, 40).
  int x = 40, z = 40;
  // A reference into the shared terrain, so writing h changes what MeshChunk reads.
  int& h = w.terrain.height[x * kSizeZ + z];
  // h - 1 is the top block. This column is 15 high, so the chunk is (2, 0, 2). Its local x and z
  // are both 8, away from the chunk's sides, so digging here alters no neighbouring chunk's faces.
  int cx = x / kChunk, cy = (h - 1) / kChunk, cz = z / kChunk;
  engine::MeshCollider* target = nullptr;
  // Empty chunks were skipped when the world was built, so the collider is found by its position
  // and not by an index.
  for (engine::MeshCollider* c : w.chunks)
    if (c->transform().position() == Vector3(cx * kChunk, cy * kChunk, cz * kChunk)) target = c;
  if (!target) {
    state.SkipWithError("no chunk at the column");
    return;
  }
  int original = h;
  size_t triangles = 0;
  for (auto _ : state) {
    // Alternates between the two heights, 14 and 15, starting with the dig, so each iteration has
    // a real change to mesh.
    h = (h == original) ? original - 1 : original;
    auto mesh = MeshChunk(w.terrain, cx, cy, cz);
    triangles = mesh->triangles.size() / 3;
    // Taking the old mesh off first puts its removal into the measured time along with the new
    // build.
    target->set_sharedMesh(nullptr);
    target->set_sharedMesh(std::move(mesh));
  }
  // LevelRays and a repeated run of this benchmark read the shared height, so the change must not
  // add up.
  h = original;
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_RebuildChunkAfterBlockChange)->Unit(benchmark::kMicrosecond);

// The collider part alone: a ready mesh handed to the chunk's collider.
void BM_SetChunkMesh(benchmark::State& state) {
  World& w = Shared();
  w.world.world().MakeCurrent();
  engine::MeshCollider* target = w.chunks[w.chunks.size() / 2];
  std::shared_ptr<const CollisionMesh> mesh = target->sharedMesh();
  for (auto _ : state) target->set_sharedMesh(mesh);
  state.counters["triangles"] = static_cast<double>(mesh->triangleCount());
}
BENCHMARK(BM_SetChunkMesh)->Unit(benchmark::kMicrosecond);

// One fixed step of a world with the terrain, 100 boxes dropped on it and a walking controller.
void BM_FixedStepWithBodies(benchmark::State& state) {
  // A world of its own keeps the crates and the walker out of the one the ray casts use.
  engine::testing::World world;
  Terrain terrain;
  for (int cx = 0; cx < kSizeX / kChunk; ++cx)
    for (int cy = 0; cy < kSizeY / kChunk; ++cy)
      for (int cz = 0; cz < kSizeZ / kChunk; ++cz) {
        auto mesh = MeshChunk(terrain, cx, cy, cz);
        if (mesh->triangles.empty()) continue;
        engine::SceneObject& o = world.Spawn("chunk");
        o.transform().set_position(Vector3(cx * kChunk, cy * kChunk, cz * kChunk));
        o.AddComponent<engine::MeshCollider>().set_sharedMesh(std::move(mesh));
      }
  std::mt19937 rng(3);
  // Keeps the crates at least 20 units from the terrain's edges, so they have ground below them.
  std::uniform_real_distribution<float> pos(20, 108);
  for (int i = 0; i < 100; ++i) {
    engine::SceneObject& o = world.Spawn("crate");
    o.transform().set_position(Vector3(pos(rng), 66, pos(rng)));
    o.AddComponent<engine::BoxCollider>();
    o.AddComponent<engine::Rigidbody>();
  }
  engine::SceneObject& walker = world.Spawn("walker");
  walker.transform().set_position(Vector3(64, terrain.At(64, 64) + 1.1f, 64));
  auto& cc = walker.AddComponent<engine::CharacterController>();
  world.StepSeconds(2.0);  // the boxes land
  float angle = 0;
  for (auto _ : state) {
    angle += 0.02f;
    // Turning 0.02 radians per 0.1 unit of walking aims at a circle of radius 5, closed after
    // about 314 steps, so the walker stays near the middle; the small downward part presses it to
    // the ground.
    cc.Move(Vector3(std::cos(angle), -0.5f, std::sin(angle)) * 0.1f);
    world.Step();
  }
  state.counters["awake"] = 0;
  int awake = 0;
  // Counted after the timing, so it shows how many bodies were still moving at the end of the run.
  for (engine::Rigidbody* rb : world.world().FindObjectsOfType<engine::Rigidbody>()) awake += rb->IsSleeping() ? 0 : 1;
  state.counters["awake"] = awake;
}
BENCHMARK(BM_FixedStepWithBodies)->Unit(benchmark::kMicrosecond);

// The terrain's chunk meshes as nav mesh sources; `meshes` keeps them alive.
struct NavSources {
  // The three vectors run in parallel: index i is the same chunk in each, and Remesh depends on
  // it.
  std::vector<std::shared_ptr<CollisionMesh>> meshes;
  std::vector<engine::NavMeshBuildSource> sources;
  std::vector<std::array<int, 3>> chunks;  // the chunk of each source

  explicit NavSources(const Terrain& terrain) {
    for (int cx = 0; cx < kSizeX / kChunk; ++cx)
      for (int cy = 0; cy < kSizeY / kChunk; ++cy)
        for (int cz = 0; cz < kSizeZ / kChunk; ++cz) {
          auto mesh = MeshChunk(terrain, cx, cy, cz);
          if (mesh->triangles.empty()) continue;
          engine::NavMeshBuildSource s;
          s.vertices = mesh->vertices;
          s.triangles = mesh->triangles;
          s.transform = engine::Matrix4x4::Translate(Vector3(cx * kChunk, cy * kChunk, cz * kChunk));
          sources.push_back(s);
          // The move hands over the pointer and leaves the mesh where it is, so the source's
          // vertices and triangles stay valid.
          meshes.push_back(std::move(mesh));
          chunks.push_back({cx, cy, cz});
        }
  }
  // Meshes the chunks of one column again after its blocks changed.
  void Remesh(const Terrain& terrain, int x, int z) {
    // A column crosses up to 4 chunks, one above the other, so the match is on x and z alone.
    for (size_t i = 0; i < chunks.size(); ++i) {
      if (chunks[i][0] != x / kChunk || chunks[i][2] != z / kChunk) continue;
      // Replacing the pointer can free the old mesh, so the source must be pointed at the new
      // arrays right after, before anything reads it.
      meshes[i] = MeshChunk(terrain, chunks[i][0], chunks[i][1], chunks[i][2]);
      sources[i].vertices = meshes[i]->vertices;
      sources[i].triangles = meshes[i]->triangles;
    }
  }
};

engine::NavMeshBuildSettings NavSettings() {
  engine::NavMeshBuildSettings settings;
  settings.agentRadius = 0.3f;
  settings.agentHeight = 1.8f;
  // Slightly more than 1, so that rounding does not turn a one-block step into a barrier; two
  // blocks remain too high.
  settings.agentClimb = 1.1f;  // one block
  return settings;
}

// A nav mesh over the whole terrain from its chunk meshes, for an agent of radius 0.3.
void BM_BuildNavMesh(benchmark::State& state) {
  Terrain terrain;
  NavSources nav(terrain);
  const auto& sources = nav.sources;
  engine::NavMeshBuildSettings settings = NavSettings();
  std::shared_ptr<engine::NavMeshData> data;
  // The last build is the one kept for the path queries below.
  for (auto _ : state) data = engine::NavMeshBuilder::BuildNavMeshData(settings, sources);
  state.counters["tiles"] = data ? data->tileCount() : 0;
  state.counters["polygons"] = data ? data->polygonCount() : 0;

  // Then paths between random points of it.
  engine::testing::World world;
  engine::NavMesh::AddNavMeshData(data);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> p(2, 126);
  engine::NavMeshPath path;
  int found = 0;
  // The paths are timed by hand after the benchmark loop, so they show up as a counter and not in
  // the build time.
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000; ++i) {
    float x0 = p(rng), z0 = p(rng), x1 = p(rng), z1 = p(rng);
    // A column's height is also the y of its top face, so the points lie on the surface: x0 = 40.7
    // truncates to column 40.
    Vector3 a(x0, terrain.At(static_cast<int>(x0), static_cast<int>(z0)), z0);
    Vector3 b(x1, terrain.At(static_cast<int>(x1), static_cast<int>(z1)), z1);
    found += engine::NavMesh::CalculatePath(a, b, engine::NavMesh::AllAreas, path) ? 1 : 0;
  }
  double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  state.counters["us/path"] = us / 1000;
  // Out of 1000 paths, found / 10 is the percentage: 850 found give 85.
  state.counters["paths%"] = found / 10.0;
}
BENCHMARK(BM_BuildNavMesh)->Unit(benchmark::kMillisecond)->Iterations(3);

// Path queries between random points of the terrain for the block world's
// agent (a climb of one block), each timed on its own.
void BM_PathQuery(benchmark::State& state) {
  Terrain terrain;
  NavSources nav(terrain);
  auto data = engine::NavMeshBuilder::BuildNavMeshData(engine::NavMeshBuildSettings::BlockWorld(), nav.sources);
  engine::testing::World world;
  engine::NavMesh::AddNavMeshData(data);
  // Seed, range and drawing order must match BM_PathQueryRawDetour, or the two would no longer
  // query the same points.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> p(2, 126);
  engine::NavMeshPath path;
  int64_t found = 0, corners = 0;
  for (auto _ : state) {
    float x0 = p(rng), z0 = p(rng), x1 = p(rng), z1 = p(rng);
    Vector3 a(x0, terrain.At(static_cast<int>(x0), static_cast<int>(z0)), z0);
    Vector3 b(x1, terrain.At(static_cast<int>(x1), static_cast<int>(z1)), z1);
    // A path may also be found that ends short of the goal, so the status is tested as well before
    // it counts as complete.
    bool ok = engine::NavMesh::CalculatePath(a, b, engine::NavMesh::AllAreas, path) &&
              path.status() == engine::NavMeshPathStatus::PathComplete;
    found += ok;
    corners += static_cast<int64_t>(path.corners().size());
  }
  state.counters["complete%"] = state.iterations() ? 100.0 * double(found) / double(state.iterations()) : 0;
  state.counters["corners"] = state.iterations() ? double(corners) / double(state.iterations()) : 0;
}
BENCHMARK(BM_PathQuery)->Unit(benchmark::kMicrosecond);

// The yardstick of the path queries above: the same points on the same mesh
// straight through Detour (nearest polygons, the corridor, its corners) with
// one query object and buffers made once.
void BM_PathQueryRawDetour(benchmark::State& state) {
  Terrain terrain;
  NavSources nav(terrain);
  const engine::NavMeshBuildSettings settings = engine::NavMeshBuildSettings::BlockWorld();
  auto data = engine::NavMeshBuilder::BuildNavMeshData(settings, nav.sources);
  if (!data) {
    state.SkipWithError("no nav mesh");
    return;
  }
  dtNavMeshQuery query;
  // The 4096 search nodes and the other buffers are set up before the loop, so the queries carry
  // no allocation of them.
  if (dtStatusFailed(query.init(data->detour(), 4096))) {
    state.SkipWithError("no query");
    return;
  }
  dtQueryFilter filter;
  const float r = settings.agentRadius, h = settings.agentHeight;
  // Half sizes of the box searched for a polygon around a point, with lower bounds for small
  // agents: a radius of 0.3 and a height of 1.8 would give 1, 2, 1.
  const float extents[3] = {std::max(1.0f, 2 * r), std::max(2.0f, h), std::max(1.0f, 2 * r)};
  std::vector<dtPolyRef> polys(4096);
  // Three floats per corner; the 256 must agree with the limit passed to findStraightPath, which
  // writes up to that many.
  std::vector<float> corners(256 * 3);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> p(2, 126);
  int64_t found = 0, cornerCount = 0;
  for (auto _ : state) {
    float x0 = p(rng), z0 = p(rng), x1 = p(rng), z1 = p(rng);
    const float a[3] = {x0, static_cast<float>(terrain.At(static_cast<int>(x0), static_cast<int>(z0))), z0};
    const float b[3] = {x1, static_cast<float>(terrain.At(static_cast<int>(x1), static_cast<int>(z1))), z1};
    dtPolyRef from = 0, to = 0;
    float pa[3], pb[3];
    query.findNearestPoly(a, extents, &filter, &from, pa);
    query.findNearestPoly(b, extents, &filter, &to, pb);
    // An end without a polygon near it skips the search but still counts as an iteration, so it
    // lowers complete%.
    if (from == 0 || to == 0) continue;
    int n = 0;
    const dtStatus st = query.findPath(from, to, pa, pb, &filter, polys.data(), &n, static_cast<int>(polys.size()));
    if (dtStatusFailed(st) || n == 0) continue;
    int m = 0;
    query.findStraightPath(pa, pb, polys.data(), n, corners.data(), nullptr, nullptr, &m, 256);
    // Detour also reports success for a path that stops at the polygon nearest the goal. The
    // corridor must therefore end in the goal's polygon and carry no partial flag.
    found += polys[static_cast<size_t>(n - 1)] == to && !dtStatusDetail(st, DT_PARTIAL_RESULT);
    cornerCount += m;
  }
  state.counters["complete%"] = state.iterations() ? 100.0 * double(found) / double(state.iterations()) : 0;
  state.counters["corners"] = state.iterations() ? double(cornerCount) / double(state.iterations()) : 0;
}
BENCHMARK(BM_PathQueryRawDetour)->Unit(benchmark::kMicrosecond);

// One block raised or lowered, its chunks remeshed and the nav tiles around it
// rebuilt; the whole rebuild of the same terrain is timed beside it as the yardstick.
void BM_RebuildNavTileAfterBlockChange(benchmark::State& state) {
  // The edits below are not undone, so this benchmark works on a terrain of its own.
  Terrain terrain;
  NavSources nav(terrain);
  engine::NavMeshBuildSettings settings = NavSettings();
  auto start = std::chrono::steady_clock::now();
  auto data = engine::NavMeshBuilder::BuildNavMeshData(settings, nav.sources);
  double wholeUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  std::mt19937 rng(9);
  // Keeps the edited column off the border; one range serves x and z because the two sizes are
  // equal.
  std::uniform_int_distribution<int> cell(1, kSizeX - 2);
  int tiles = 0, edits = 0;
  double tileUs = 0;
  for (auto _ : state) {
    int x = cell(rng), z = cell(rng);
    int& h = terrain.height[x * kSizeZ + z];
    // Raises the column unless it is within two blocks of the ceiling, where it lowers it: 33
    // becomes 34, 62 becomes 61.
    h = h >= kSizeY - 2 ? h - 1 : h + 1;
    auto t0 = std::chrono::steady_clock::now();
    nav.Remesh(terrain, x, z);
    engine::Bounds changed;
    // h is already the new height, and the box covers both cases: raising 33 to 34 adds the block
    // from 33 to 34 inside 33..35, lowering 62 to 61 removes the block from 61 to 62 inside
    // 60..62.
    changed.SetMinMax(Vector3(x, h - 1, z), Vector3(x + 1, h + 1, z + 1));
    // The chunk meshes must be renewed first, since the tiles are rebuilt from the sources handed
    // in here.
    tiles += engine::NavMeshBuilder::UpdateNavMeshData(*data, nav.sources, changed);
    tileUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    ++edits;
  }
  state.counters["tiles/edit"] = edits ? double(tiles) / edits : 0;
  state.counters["whole ms"] = wholeUs / 1000;
  // How many edits fit into one whole build: 500 ms against ten edits taking 20 ms together is 500
  // / 2 = 250.
  state.counters["whole/edit"] = tileUs > 0 ? wholeUs / (tileUs / edits) : 0;
}
BENCHMARK(BM_RebuildNavTileAfterBlockChange)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
