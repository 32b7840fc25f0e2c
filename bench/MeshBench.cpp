// Chunk meshing as the game does it, each beside a yardstick run in the same
// benchmark on the same data, with the ratio reported:
// - the chunk component's whole rebuild of the typical 16 x 16 x 16 chunk of
//   the shaped terrain (solid, transparent, water and lava meshes, vertex light
//   at the quality that smooth-lights; no colliders), and the same without
//   light, beside a memcpy of the bytes its meshes hold;
// - the redraw of the whole 128 x 64 x 128 map (meshes and light) beside a
//   memcpy of the bytes all its meshes hold, wall time on one thread and on
//   one mesh thread per core; with colliders, also beside a memcpy of their
//   triangles, and the colliders alone beside Bullet's own build of the same
//   triangles;
// - one block edit: the cell changed, then its block light recomputed and
//   the columns it touches rebuilt (meshes, colliders, light), beside a
//   memcpy of those columns' mesh bytes and beside those columns' rebuild
//   timed in the same loop;
// - the map load (inflate, cells, physics, block light) beside zlib's
//   uncompress of the same blob;
// - one column's colliders rebuilt from its meshes beside a memcpy of their
//   triangles and beside Bullet's own build of the same triangles (default
//   options: quantized tree, bounds found by the shape).
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "apps/maptool/MapGen.h"
#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/app/VexelQuality.h"
#include "game/world/BlockScript.h"
#include "game/world/CubeGen.h"
#include "game/world/DefaultBlockAssets.h"
#include "game/world/WorldCubes.h"

namespace {

using engine::Vector3;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Seconds per call of `work`, over at least 50 ms.
double TimePerCall(const std::function<void()>& work) {
  work();
  long calls = 0;
  const auto began = Clock::now();
  do {
    work();
    ++calls;
  } while (Clock::now() - began < std::chrono::milliseconds(50));
  return Seconds(Clock::now() - began) / static_cast<double>(calls);
}

// Seconds per memcpy of `bytes` bytes.
double MemcpySeconds(size_t bytes) {
  std::vector<char> from(bytes, 1), to(bytes);
  return TimePerCall([&] {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  });
}

// The bytes a mesh holds: every array it was handed.
size_t MeshBytes(const engine::Mesh& m) {
  size_t indices = 0;
  for (int s = 0; s < m.subMeshCount(); ++s) indices += m.GetTriangles(s).size();
  return m.vertices.size() * sizeof(Vector3) + m.normals.size() * sizeof(Vector3) +
         m.uv.size() * sizeof(engine::Vector2) + m.colors32.size() * sizeof(engine::Color32) +
         indices * sizeof(int32_t);
}

size_t ColumnBytes(const vexel::BlockScript& b) {
  size_t bytes = 0;
  auto add = [&](const engine::Ref<engine::MeshFilter>& f) {
    if (f && f->sharedMesh) bytes += MeshBytes(*f->sharedMesh);
  };
  for (const auto& f : b.meshFiltersSolid) add(f);
  add(b.meshFilterTrans);
  add(b.meshFilterWater);
  add(b.lavaMeshFilter);
  return bytes;
}

// The written triangles of a column's collider meshes (solid and transparent).
struct Triangles {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  size_t bytes() const { return vertices.size() * sizeof(Vector3) + indices.size() * sizeof(int); }
};

std::vector<Triangles> ColliderTriangles(const vexel::BlockScript& b) {
  std::vector<Triangles> out;
  auto add = [&](const engine::Ref<engine::MeshFilter>& f, int slot) {
    if (!f || !f->sharedMesh || !f->GetComponent<engine::MeshCollider>()) return;
    const vexel::BlockScript::MeshCounts& c = b.written()[static_cast<size_t>(slot)];
    if (c.indices <= 0) return;
    const engine::Mesh& m = *f->sharedMesh;
    out.push_back({{m.vertices.begin(), m.vertices.begin() + c.vertices},
                   {m.GetTriangles(0).begin(), m.GetTriangles(0).begin() + c.indices}});
  };
  for (size_t a = 0; a < b.meshFiltersSolid.size(); ++a) add(b.meshFiltersSolid[a], static_cast<int>(a));
  add(b.meshFilterTrans, vexel::BlockScript::kTransSlot);
  return out;
}

size_t TriangleBytes(const std::vector<Triangles>& all) {
  size_t bytes = 0;
  for (const auto& t : all) bytes += t.bytes();
  return bytes;
}

// Seconds per build of Bullet's own shape over each mesh of `all` with its
// default options (quantized tree, bounds found by the shape), made and dropped.
double BulletBuildSeconds(std::vector<Triangles>& all) {
  return TimePerCall([&] {
    for (Triangles& tr : all) {
      btTriangleIndexVertexArray array(static_cast<int>(tr.indices.size() / 3), tr.indices.data(),
                                       3 * static_cast<int>(sizeof(int)), static_cast<int>(tr.vertices.size()),
                                       &tr.vertices[0].x, static_cast<int>(sizeof(Vector3)));
      auto shape = std::make_unique<btBvhTriangleMeshShape>(&array, true);
      benchmark::DoNotOptimize(shape.get());
    }
  });
}

size_t TriangleCount(const std::vector<Triangles>& all) {
  size_t triangles = 0;
  for (const auto& tr : all) triangles += tr.indices.size() / 3;
  return triangles;
}

// Work per iteration beside its yardstick.
void Report(benchmark::State& state, double workSeconds, double yardstickSeconds, size_t yardstickBytes) {
  const double n = static_cast<double>(state.iterations());
  state.counters["work_us"] = workSeconds / n * 1e6;
  state.counters["yardstick_us"] = yardstickSeconds * 1e6;
  state.counters["yardstick_bytes"] = static_cast<double>(yardstickBytes);
  state.counters["ratio"] = workSeconds / n / yardstickSeconds;
}

// The client's block assets; the chunk template's mesh objects carry
// colliders unless told otherwise.
std::shared_ptr<vexel::CubeGenAssets> Assets(bool colliders) {
  auto assets = vexel::MakeDefaultBlockAssets();
  if (colliders) return assets;
  auto plain = [](const char* name) {
    return std::make_shared<engine::Template>(name, [](engine::SceneObject& root) {
      root.AddComponent<engine::MeshFilter>();
      root.AddComponent<engine::MeshRenderer>();
    });
  };
  auto solid = plain("SolidMesh"), transparent = plain("TransSolidMesh"), water = plain("WaterMesh");
  assets->blockPrefab = std::make_shared<engine::Template>("Block", [=](engine::SceneObject& root) {
    auto& block = root.AddComponent<vexel::BlockScript>();
    block.solidMeshObjPrefab = solid;
    block.transSolidMeshObjPrefab = transparent;
    block.waterMeshObjPrefab = water;
  });
  return assets;
}

const std::vector<uint8_t>& TerrainBlob() {
  static const std::vector<uint8_t> blob = vexel::maptool::Terrain(128, 64, 128).Blob();
  return blob;
}

// The terrain map loaded, lit and drawn.
struct DrawnTerrain {
  explicit DrawnTerrain(bool colliders, const std::vector<uint8_t>& blob = TerrainBlob()) {
    engine::Log::SetEcho(false);
    vexel::VexelQuality::cachedLevel = vexel::VexelQuality::MED;
    world.world().MakeCurrent();
    assets = Assets(colliders);
    vexel::CubeGen::ASS = assets;
    cubes = &world.Spawn("WorldCubes").AddComponent<vexel::WorldCubes>();
    vexel::CubeGen::WCS = cubes;
    cubes->LoadWorld(blob);
  }
  void MakeCurrent() {
    world.world().MakeCurrent();
    vexel::CubeGen::ASS = assets;
    vexel::CubeGen::WCS = cubes;
    vexel::VexelQuality::cachedLevel = vexel::VexelQuality::MED;
  }
  engine::testing::World world;
  std::shared_ptr<vexel::CubeGenAssets> assets;
  vexel::WorldCubes* cubes = nullptr;
};

DrawnTerrain& Terrain(bool colliders) {
  static DrawnTerrain* with = new DrawnTerrain(true);
  static DrawnTerrain* without = new DrawnTerrain(false);
  DrawnTerrain& t = colliders ? *with : *without;
  t.MakeCurrent();
  return t;
}

// A chunk component over one 16 x 16 x 16 chunk of the terrain.
vexel::BlockScript& ChunkComponent(DrawnTerrain& t, const Vector3& at) {
  engine::SceneObject* made =
      engine::Instantiate(*t.assets->blockPrefab, at, engine::Quaternion::identity, &t.cubes->transform());
  auto& block = *made->GetComponent<vexel::BlockScript>();
  block.SetBlock(*t.cubes, engine::Vector3Int(static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(at.z)),
                 engine::Vector3Int(16, 16, 16));
  return block;
}

// Of the terrain's chunks that draw anything and hold a shaped cell, the one
// with the median number of written vertices.
Vector3 TypicalChunk() {
  static const Vector3 chunk = [] {
    DrawnTerrain& t = Terrain(false);
    std::vector<std::pair<int, Vector3>> drawn;
    for (int i = 0; i < t.cubes->sizeX / 16; ++i)
      for (int j = 0; j < t.cubes->sizeY / 16; ++j)
        for (int k = 0; k < t.cubes->sizeZ / 16; ++k) {
          const Vector3 at(16.0f * i, 16.0f * j, 16.0f * k);
          bool shaped = false;
          for (int x = 0; x < 16 && !shaped; ++x)
            for (int y = 0; y < 16 && !shaped; ++y)
              for (int z = 0; z < 16 && !shaped; ++z) {
                int type;
                uint8_t data;
                t.cubes->_cubegrid->get(16 * i + x, 16 * j + y, 16 * k + z, type, data);
                shaped = type != 0 && type != 128 && data != 0;
              }
          if (!shaped) continue;
          vexel::BlockScript& block = ChunkComponent(t, at);
          block.RefreshMeshes();
          drawn.push_back({block.writtenTotal().vertices, at});
          engine::Object::Destroy(&block.gameObject());
        }
    t.world.Step();
    std::sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return drawn[drawn.size() / 2].second;
  }();
  return chunk;
}

void ChunkRebuild(benchmark::State& state, bool light) {
  DrawnTerrain& t = Terrain(false);
  const Vector3 at = TypicalChunk();
  vexel::BlockScript& block = ChunkComponent(t, at);
  double work = 0;
  for (auto _ : state) {
    const auto began = Clock::now();
    block.RefreshMeshes();
    if (light) block.RecountLight();
    work += Seconds(Clock::now() - began);
  }
  const size_t bytes = ColumnBytes(block);
  Report(state, work, MemcpySeconds(bytes), bytes);
  state.counters["vertices"] = block.writtenTotal().vertices;
  state.counters["chunk_y"] = at.y / 16;
  engine::Object::Destroy(&block.gameObject());
  t.world.Step();
}

void BM_ChunkRebuildWithSmoothLight(benchmark::State& state) { ChunkRebuild(state, true); }
BENCHMARK(BM_ChunkRebuildWithSmoothLight)->Unit(benchmark::kMicrosecond);

void BM_ChunkRebuildGeometryOnly(benchmark::State& state) { ChunkRebuild(state, false); }
BENCHMARK(BM_ChunkRebuildGeometryOnly)->Unit(benchmark::kMicrosecond);

// The rebuild timings per iteration by stage (those left on the main thread
// when meshed on workers).
void StageCounters(benchmark::State& state) {
  const auto& tm = vexel::BlockScript::timings;
  const double n = static_cast<double>(state.iterations());
  state.counters["meshes_ms"] = tm.meshSeconds * 1e3 / n;
  state.counters["water_ms"] = tm.waterSeconds * 1e3 / n;
  state.counters["colliders_ms"] = tm.colliderSeconds * 1e3 / n;
  state.counters["vertex_light_ms"] = tm.lightSeconds * 1e3 / n;
}

// The redraw after a map load: every column's meshes, water and vertex
// colours (the components already made); colliders are measured on their own.
// Argument: mesh threads (0: one per core). With workers, the meshes, water
// and vertex light counters are the part left on the main thread (handing
// the built buffers to the meshes). The yardstick's memcpy runs in the same
// loop, right after each redraw, so that a loaded machine slows both alike
// (a copy of this size swings threefold with the load on the shared cache).
void RedrawWholeMap(benchmark::State& state, bool colliders) {
  DrawnTerrain& t = Terrain(colliders);
  t.cubes->meshThreads = static_cast<int>(state.range(0));
  // The mesh bytes, and with colliders the triangles they are built from, as
  // the load drew them: each redraw draws the same.
  size_t bytes = 0;
  std::vector<Triangles> tris;
  for (int i = 0; i < t.cubes->nBlocksX; ++i)
    for (int k = 0; k < t.cubes->nBlocksZ; ++k)
      if (auto* b = dynamic_cast<vexel::BlockScript*>(t.cubes->block(i, 0, k))) {
        bytes += ColumnBytes(*b);
        if (colliders)
          for (Triangles& tr : ColliderTriangles(*b)) tris.push_back(std::move(tr));
      }
  const size_t colliderBytes = TriangleBytes(tris);
  std::vector<char> from(bytes + colliderBytes, 1), to(bytes + colliderBytes);
  vexel::BlockScript::timings = {};
  double work = 0, copy = 0;
  for (auto _ : state) {
    auto began = Clock::now();
    t.cubes->RedrawWorld();
    work += Seconds(Clock::now() - began);
    began = Clock::now();
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    copy += Seconds(Clock::now() - began);
  }
  Report(state, work, copy / static_cast<double>(state.iterations()), bytes + colliderBytes);
  // Beside it, the copy repeated on its own (its buffers partly left in the
  // cache from one copy to the next), as this bench once measured it.
  const double warm = MemcpySeconds(bytes + colliderBytes);
  state.counters["warm_yardstick_us"] = warm * 1e6;
  state.counters["warm_ratio"] = work / static_cast<double>(state.iterations()) / warm;
  state.counters["collider_bytes"] = static_cast<double>(colliderBytes);
  StageCounters(state);
  if (colliders) {
    // The colliders alone beside Bullet's own build of the same triangles.
    const double n = static_cast<double>(state.iterations());
    const double bullet = BulletBuildSeconds(tris);
    state.counters["bullet_ms"] = bullet * 1e3;
    state.counters["colliders_to_bullet"] = vexel::BlockScript::timings.colliderSeconds / n / bullet;
    state.counters["triangles"] = static_cast<double>(TriangleCount(tris));
  }
  state.counters["threads"] =
      state.range(0) > 0 ? static_cast<double>(state.range(0)) : std::max(1u, std::thread::hardware_concurrency());
  t.cubes->meshThreads = 0;
}

void BM_RedrawWholeMapWithSmoothLight(benchmark::State& state) { RedrawWholeMap(state, false); }
BENCHMARK(BM_RedrawWholeMapWithSmoothLight)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RedrawWholeMapWithColliders(benchmark::State& state) { RedrawWholeMap(state, true); }
BENCHMARK(BM_RedrawWholeMapWithColliders)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// The main job's redraw of the largest map (255 x 255 x 255 terrain) with
// colliders on one mesh thread per core: where the time goes by stage.
void BM_RedrawLargestMapWithColliders(benchmark::State& state) {
  static DrawnTerrain* t = new DrawnTerrain(true, vexel::maptool::Terrain(255, 255, 255).Blob());
  t->MakeCurrent();
  t->cubes->meshThreads = 0;
  vexel::BlockScript::timings = {};
  for (auto _ : state) t->cubes->RedrawWorld();
  StageCounters(state);
}
BENCHMARK(BM_RedrawLargestMapWithColliders)->UseRealTime()->Unit(benchmark::kMillisecond);

// One surface block of a terrain column dug out or put back, then what the
// edit asks: the touched columns' meshes, colliders and light. Beside it, in
// the same loop so that a loaded machine slows both alike, the whole rebuild
// of the one column the edit reaches (the cell is inside it): its meshes,
// colliders and vertex light.
void BM_OneBlockEdit(benchmark::State& state) {
  DrawnTerrain& t = Terrain(true);
  const int x = 16 * 3 + 8, z = 16 * 4 + 8;
  int y = t.cubes->sizeY - 1;
  while (y > 0 && t.cubes->cubeTypes.get(x, y, z) == 0) --y;
  const int type = t.cubes->cubeTypes.get(x, y, z);
  const uint8_t data = t.cubes->cubeData.get(x, y, z);
  auto* b = dynamic_cast<vexel::BlockScript*>(t.cubes->block(x / 16, 0, z / 16));
  if (!b) {
    state.SkipWithError("no column");
    return;
  }
  bool dug = false;
  double work = 0, rebuild = 0;
  for (auto _ : state) {
    dug = !dug;
    auto began = Clock::now();
    t.cubes->SetCell(x, y, z, dug ? 0 : type, dug ? 0 : data);
    t.cubes->RedrawChanged();
    work += Seconds(Clock::now() - began);
    began = Clock::now();
    b->RefreshMeshes();
    b->RecountLight();
    rebuild += Seconds(Clock::now() - began);
  }
  if (dug) {
    t.cubes->SetCell(x, y, z, type, data);
    t.cubes->RedrawChanged();
  }
  const size_t bytes = ColumnBytes(*b);
  Report(state, work, MemcpySeconds(bytes), bytes);
  const double n = static_cast<double>(state.iterations());
  state.counters["columns_rebuild_us"] = rebuild / n * 1e6;
  state.counters["ratio_to_rebuild"] = work / rebuild;
}
BENCHMARK(BM_OneBlockEdit)->Unit(benchmark::kMicrosecond);

// Inflate, chunk stream, cell pass, physics and block light (no drawing).
void BM_MapLoad(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::testing::World world;
  auto assets = vexel::MakeDefaultBlockAssets();
  assets->blockPrefab = nullptr;
  vexel::CubeGen::ASS = assets;
  const auto& blob = TerrainBlob();
  double work = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto& cubes = world.Spawn("WorldCubes").AddComponent<vexel::WorldCubes>();
    state.ResumeTiming();
    const auto began = Clock::now();
    benchmark::DoNotOptimize(cubes.LoadWorld(blob));
    work += Seconds(Clock::now() - began);
    state.PauseTiming();
    engine::Object::Destroy(&cubes.gameObject());
    world.Step();
    state.ResumeTiming();
  }
  std::vector<uint8_t> out(vexel::map::MapFormat::MaxInflatedSize(128, 64, 128));
  const double inflate = TimePerCall([&] {
    uLongf size = static_cast<uLongf>(out.size());
    uncompress(out.data(), &size, blob.data(), static_cast<uLong>(blob.size()));
    benchmark::DoNotOptimize(out.data());
  });
  Report(state, work, inflate, blob.size());
  vexel::CubeGen::ASS = nullptr;
}
BENCHMARK(BM_MapLoad)->Unit(benchmark::kMillisecond);

// One terrain column's colliders rebuilt from its fresh meshes (the part of
// a rebuild the collider timing counts), beside a memcpy of the triangles
// and beside Bullet's default build of the same triangles, made and dropped.
void BM_ColumnColliders(benchmark::State& state) {
  DrawnTerrain& t = Terrain(true);
  auto* b = dynamic_cast<vexel::BlockScript*>(t.cubes->block(3, 0, 4));
  if (!b) {
    state.SkipWithError("no column");
    return;
  }
  double work = 0;
  for (auto _ : state) {
    const double before = vexel::BlockScript::timings.colliderSeconds;
    b->RefreshMeshes();
    work += vexel::BlockScript::timings.colliderSeconds - before;
  }
  std::vector<Triangles> tris = ColliderTriangles(*b);
  const size_t bytes = TriangleBytes(tris);
  Report(state, work, MemcpySeconds(bytes), bytes);
  const double bullet = BulletBuildSeconds(tris);
  const double n = static_cast<double>(state.iterations());
  state.counters["bullet_us"] = bullet * 1e6;
  state.counters["ratio_to_bullet"] = work / n / bullet;
  state.counters["triangles"] = static_cast<double>(TriangleCount(tris));
}
BENCHMARK(BM_ColumnColliders)->Unit(benchmark::kMicrosecond);

}  // namespace
