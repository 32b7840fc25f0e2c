// The block world: loading and lighting the generated 128 x 64 x 128 terrain map.
#include <benchmark/benchmark.h>

#include "apps/maptool/MapGen.h"
#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "game/world/CubeGen.h"
#include "game/world/WorldCubes.h"
#include "game/world/WorldTesting.h"

namespace {

// The function-local static generates the map on the first call and hands out the same bytes
// afterwards. Both benchmarks call this before their timed loops, which keeps generation out of
// the results.
const std::vector<uint8_t>& TerrainBlob() {
  static const std::vector<uint8_t> blob = vexel::maptool::Terrain(128, 64, 128).Blob();
  return blob;
}

// Inflate, chunk stream, cell pass, physics, light and the (empty) redraw.
void BM_LoadAndLightTerrain(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::testing::World world;
  vexel::CubeGen::ASS = vexel::testing::MakeAssets(257, 120, false);
  const auto& blob = TerrainBlob();
  for (auto _ : state) {
    auto& cubes = world.Spawn("WorldCubes").AddComponent<vexel::WorldCubes>();
    benchmark::DoNotOptimize(cubes.LoadWorld(blob));
    state.PauseTiming();
    // Teardown runs with the clock stopped, so the figure covers spawning and loading only.
    engine::Object::Destroy(&cubes.gameObject());
    world.Step();
    state.ResumeTiming();
  }
  // Counts one byte per cell, 1,048,576 per load, rather than the size of the blob, so the rate
  // reads as cells per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 128 * 64 * 128);
  // ASS is static state that both benchmarks set and then clear, so neither leaves its assets to
  // the next.
  vexel::CubeGen::ASS = nullptr;
}
BENCHMARK(BM_LoadAndLightTerrain)->Unit(benchmark::kMillisecond);

// The light pass alone, on fresh layers each time.
void BM_LightTerrain(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::testing::World world;
  vexel::CubeGen::ASS = vexel::testing::MakeAssets(257, 120, false);
  auto& cubes = world.Spawn("WorldCubes").AddComponent<vexel::WorldCubes>();
  cubes.LoadWorld(TerrainBlob());
  for (auto _ : state) {
    state.PauseTiming();
    for (vexel::LightData* layer : {&cubes.sunLight, &cubes.lightR, &cubes.lightG, &cubes.lightB})
      layer->EnsureAllocated(cubes.sizeX, cubes.sizeY, cubes.sizeZ);
    state.ResumeTiming();
    // Runs from the first block to the last on both axes, so each pass lights the whole map.
    cubes.CalculateLight(0, cubes.nBlocksX - 1, 0, cubes.nBlocksZ - 1);
  }
  vexel::CubeGen::ASS = nullptr;
}
BENCHMARK(BM_LightTerrain)->Unit(benchmark::kMillisecond);

}  // namespace
