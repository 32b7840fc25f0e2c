// Chunk meshing: the geometry generator on a typical terrain chunk and column,
// each beside a memcpy of the bytes it hands over, on a worst-case chunk and
// over a whole 128 x 64 x 128 map; the whole redraw (meshes, water, vertex
// light, colliders); and one column rebuilt after a block change.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "apps/maptool/MapGen.h"
#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/render/Mesh.h"
#include "game/world/BlockScript.h"
#include "game/world/CubeGen.h"
#include "game/world/DefaultBlockAssets.h"
#include "game/world/GeometryGenerator.h"
#include "game/world/MapFormat.h"
#include "game/world/WorldCubes.h"

namespace {

using engine::Vector3;
using vexel::CubeDrawTypes;
using vexel::map::GeometryGenerator;

// A loaded, lit world; with `columns` its chunk components are made and drawn.
struct LoadedWorld {
  explicit LoadedWorld(const std::vector<uint8_t>& blob, bool columns) {
    engine::Log::SetEcho(false);
    world.world().MakeCurrent();
    assets = vexel::MakeDefaultBlockAssets();
    if (!columns) assets->blockPrefab = nullptr;
    vexel::CubeGen::ASS = assets;
    cubes = &world.Spawn("WorldCubes").AddComponent<vexel::WorldCubes>();
    vexel::CubeGen::WCS = cubes;
    cubes->LoadWorld(blob);
  }
  void MakeCurrent() {
    world.world().MakeCurrent();
    vexel::CubeGen::ASS = assets;
    vexel::CubeGen::WCS = cubes;
  }
  engine::testing::World world;
  std::shared_ptr<vexel::CubeGenAssets> assets;
  vexel::WorldCubes* cubes = nullptr;
};

const std::vector<uint8_t>& TerrainBlob() {
  static const std::vector<uint8_t> blob = vexel::maptool::Terrain(128, 64, 128).Blob();
  return blob;
}

LoadedWorld& Terrain() {
  static LoadedWorld* w = new LoadedWorld(TerrainBlob(), false);
  w->MakeCurrent();
  return *w;
}

// Every stored shape in turn on a 3D checkerboard: no face hides another.
LoadedWorld& WorstCase() {
  static LoadedWorld* w = [] {
    vexel::map::MapFile file;
    file.version = 0x0A05;
    file.sizeX = file.sizeY = file.sizeZ = 16;
    vexel::map::CubeGrid grid(16, 16, 16);
    int code = 0;
    for (int x = 0; x < 16; ++x)
      for (int y = 0; y < 16; ++y)
        for (int z = 0; z < 16; ++z)
          if ((x + y + z) % 2 == 0) {
            grid.set(x, y, z, 1 + code % 6, code % 92);
            ++code;
          }
    return new LoadedWorld(vexel::map::MapFormat::Save(file, grid), false);
  }();
  w->MakeCurrent();
  return *w;
}

struct Output {
  long vertices = 0, indices = 0;  // written
  long handedBytes = 0;            // the whole buffers the meshes receive
  long writtenBytes() const { return vertices * (12 + 12 + 8) + indices * 4; }
};

// What RefreshMeshes asks of the generator for one box: the visibility
// pass, then counting and build pass per drawn mesh.
Output MeshBox(GeometryGenerator& gen, const Vector3& at, const Vector3& size, engine::Mesh& mesh) {
  const Vector3 end = at + size;
  Output out;
  auto pass = [&](CubeDrawTypes type, int atlas) {
    gen.SetBlock(at, at, end);
    gen.collect(type, atlas);
    if (gen.numVerts == 0) return;
    gen.RefreshMesh(&mesh, atlas == -2, atlas);
    out.vertices += gen.numVerts;
    out.indices += gen.numTriangles;
    out.handedBytes += static_cast<long>(gen._size) * (12 + 12 + 8) + static_cast<long>(gen._trisize) * 4;
  };
  gen.SetBlock(at, at, end);
  gen.collect();
  pass(CubeDrawTypes::solid, 0);
  if (gen.numAtlasBlocks[2] > 0) pass(CubeDrawTypes::solid, 2);
  if (gen.numAtlasBlocks[1] > 0) pass(CubeDrawTypes::transparent, 1);
  pass(CubeDrawTypes::lava, -2);
  return out;
}

Output MeshColumn(GeometryGenerator& gen, int i, int k, int sizeY, engine::Mesh& mesh) {
  return MeshBox(gen, Vector3(16.0f * i, 0, 16.0f * k), Vector3(16, static_cast<float>(sizeY), 16), mesh);
}

// The terrain column with the median number of vertices.
std::pair<int, int> TypicalColumn() {
  static const std::pair<int, int> column = [] {
    LoadedWorld& w = Terrain();
    GeometryGenerator gen;
    engine::Mesh mesh;
    std::vector<std::pair<long, std::pair<int, int>>> all;
    for (int i = 0; i < w.cubes->nBlocksX; ++i)
      for (int k = 0; k < w.cubes->nBlocksZ; ++k)
        all.push_back({MeshColumn(gen, i, k, w.cubes->sizeY, mesh).vertices, {i, k}});
    std::sort(all.begin(), all.end());
    return all[all.size() / 2].second;
  }();
  return column;
}

void Report(benchmark::State& state, const Output& out) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * out.writtenBytes());
  state.counters["vertices"] = static_cast<double>(out.vertices);
  state.counters["triangles"] = static_cast<double>(out.indices / 3);
  state.counters["written_bytes"] = static_cast<double>(out.writtenBytes());
  state.counters["handed_bytes"] = static_cast<double>(out.handedBytes);
}

Output TypicalOutput() {
  static const Output out = [] {
    LoadedWorld& w = Terrain();
    GeometryGenerator gen;
    engine::Mesh mesh;
    auto [i, k] = TypicalColumn();
    return MeshColumn(gen, i, k, w.cubes->sizeY, mesh);
  }();
  return out;
}

// Of the map's 16 x 16 x 16 chunks that draw anything, the one with the median
// number of vertices.
Vector3 TypicalChunk() {
  static const Vector3 chunk = [] {
    LoadedWorld& w = Terrain();
    GeometryGenerator gen;
    engine::Mesh mesh;
    std::vector<std::pair<long, Vector3>> drawn;
    for (int i = 0; i < w.cubes->sizeX / 16; ++i)
      for (int j = 0; j < w.cubes->sizeY / 16; ++j)
        for (int k = 0; k < w.cubes->sizeZ / 16; ++k) {
          const Vector3 at(16.0f * i, 16.0f * j, 16.0f * k);
          const long vertices = MeshBox(gen, at, Vector3(16, 16, 16), mesh).vertices;
          if (vertices > 0) drawn.push_back({vertices, at});
        }
    std::sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return drawn[drawn.size() / 2].second;
  }();
  return chunk;
}

Output TypicalChunkOutput() {
  static const Output out = [] {
    Terrain();
    GeometryGenerator gen;
    engine::Mesh mesh;
    return MeshBox(gen, TypicalChunk(), Vector3(16, 16, 16), mesh);
  }();
  return out;
}

void BM_MeshTypicalTerrainChunk(benchmark::State& state) {
  Terrain();
  const Vector3 at = TypicalChunk();
  GeometryGenerator gen;
  engine::Mesh mesh;
  Output out;
  for (auto _ : state) {
    out = MeshBox(gen, at, Vector3(16, 16, 16), mesh);
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  Report(state, out);
  state.counters["chunk_y"] = at.y / 16;
}
BENCHMARK(BM_MeshTypicalTerrainChunk)->Unit(benchmark::kMicrosecond);

// The yardsticks: memcpy of the typical chunk's and column's output.
// Copies as many bytes as `out`'s meshes hold: the written part (arg 0) or
// the whole buffers handed over (arg 1).
void MemcpyLike(benchmark::State& state, const Output& out) {
  const size_t bytes = static_cast<size_t>(state.range(0) ? out.handedBytes : out.writtenBytes());
  std::vector<char> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_MemcpyTypicalChunkBytes(benchmark::State& state) { MemcpyLike(state, TypicalChunkOutput()); }
BENCHMARK(BM_MemcpyTypicalChunkBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MeshTypicalTerrainColumn(benchmark::State& state) {
  LoadedWorld& w = Terrain();
  auto [i, k] = TypicalColumn();
  GeometryGenerator gen;
  engine::Mesh mesh;
  Output out;
  for (auto _ : state) {
    out = MeshColumn(gen, i, k, w.cubes->sizeY, mesh);
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  Report(state, out);
}
BENCHMARK(BM_MeshTypicalTerrainColumn)->Unit(benchmark::kMicrosecond);

void BM_MemcpyTypicalColumnBytes(benchmark::State& state) { MemcpyLike(state, TypicalOutput()); }
BENCHMARK(BM_MemcpyTypicalColumnBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MeshWorstCaseChunk(benchmark::State& state) {
  LoadedWorld& w = WorstCase();
  GeometryGenerator gen;
  engine::Mesh mesh;
  Output out;
  for (auto _ : state) {
    out = MeshColumn(gen, 0, 0, w.cubes->sizeY, mesh);
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  Report(state, out);
}
BENCHMARK(BM_MeshWorstCaseChunk)->Unit(benchmark::kMicrosecond);

void BM_MeshWholeTerrainMap(benchmark::State& state) {
  LoadedWorld& w = Terrain();
  GeometryGenerator gen;
  engine::Mesh mesh;
  Output total;
  for (auto _ : state) {
    total = {};
    for (int i = 0; i < w.cubes->nBlocksX; ++i)
      for (int k = 0; k < w.cubes->nBlocksZ; ++k) {
        Output o = MeshColumn(gen, i, k, w.cubes->sizeY, mesh);
        total.vertices += o.vertices;
        total.indices += o.indices;
        total.handedBytes += o.handedBytes;
      }
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  Report(state, total);
}
BENCHMARK(BM_MeshWholeTerrainMap)->Unit(benchmark::kMillisecond);

LoadedWorld& DrawnTerrain() {
  static LoadedWorld* w = new LoadedWorld(TerrainBlob(), true);
  w->MakeCurrent();
  return *w;
}

// What the redraw after a map load does: every column's meshes, water,
// colliders and vertex colours (the components and mesh objects already made).
void BM_RedrawWholeTerrainMap(benchmark::State& state) {
  LoadedWorld& w = DrawnTerrain();
  vexel::BlockScript::timings = {};
  for (auto _ : state) w.cubes->RedrawWorld();
  const auto& t = vexel::BlockScript::timings;
  const double n = static_cast<double>(state.iterations());
  state.counters["meshes_ms"] = t.meshSeconds * 1e3 / n;
  state.counters["water_ms"] = t.waterSeconds * 1e3 / n;
  state.counters["colliders_ms"] = t.colliderSeconds * 1e3 / n;
  state.counters["vertex_light_ms"] = t.lightSeconds * 1e3 / n;
}
BENCHMARK(BM_RedrawWholeTerrainMap)->Unit(benchmark::kMillisecond);

// One surface block of the typical column dug out or put back, then that
// column's meshes, collider and colours rebuilt.
void BM_RebuildColumnAfterBlockChange(benchmark::State& state) {
  LoadedWorld& w = DrawnTerrain();
  auto [i, k] = TypicalColumn();
  auto* block = dynamic_cast<vexel::BlockScript*>(w.cubes->block(i, 0, k));
  if (!block) {
    state.SkipWithError("no chunk component");
    return;
  }
  const int x = 16 * i + 8, z = 16 * k + 8;
  int y = w.cubes->sizeY - 1;
  while (y > 0 && w.cubes->cubeTypes.get(x, y, z) == 0) --y;
  const int type = w.cubes->cubeTypes.get(x, y, z);
  vexel::BlockScript::timings = {};
  bool dug = false;
  for (auto _ : state) {
    dug = !dug;
    w.cubes->_cubegrid->set(x, y, z, dug ? 0 : type);
    block->RefreshMeshes();
    block->RecountLight();
  }
  w.cubes->_cubegrid->set(x, y, z, type);
  const auto& t = vexel::BlockScript::timings;
  const double n = static_cast<double>(state.iterations());
  state.counters["meshes_us"] = (t.meshSeconds + t.waterSeconds) * 1e6 / n;
  state.counters["collider_us"] = t.colliderSeconds * 1e6 / n;
  state.counters["vertex_light_us"] = t.lightSeconds * 1e6 / n;
}
BENCHMARK(BM_RebuildColumnAfterBlockChange)->Unit(benchmark::kMicrosecond);

}  // namespace
