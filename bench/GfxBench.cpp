// The drawing off screen through Mesa: the arena at 1280 x 720 from a corner,
// a frame beside its yardstick (the same vertex buffers, one draw call each,
// nothing else set between them), and the first frame's uploads beside the
// mesher's time for the same chunks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/Gfx.h"
#include "engine/gfx/SceneRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/world/BlockScript.h"
#include "game/world/CubeGen.h"
#include "game/world/DefaultBlockAssets.h"
#include "game/world/WorldCubes.h"

namespace {

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// vector, not an error.
std::vector<uint8_t> ArenaBlob() {
  std::ifstream in(std::string(VEXEL_ASSETS_DIR) + "/maps/arena.map", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// gfx is declared after world, so it is destroyed first, while the scene still exists. It can be
// null, which each benchmark checks before drawing.
struct Arena {
  engine::testing::World world;
  std::unique_ptr<engine::gfx::Gfx> gfx = engine::gfx::Gfx::OpenOffscreen();
  engine::Camera* camera = nullptr;
  double meshSeconds = 0;

  Arena() {
    engine::Input::System().SetScreenSize(1280, 720);
    // The block assets are a global that must be set before LoadWorld meshes the chunks; the
    // destructor clears it again.
    vexel::CubeGen::ASS = vexel::MakeDefaultBlockAssets();
    // The timings are shared by all chunks and add up, so they are zeroed here to hold this load
    // alone.
    vexel::BlockScript::timings = {};
    auto& cubes = world.Spawn("WorldCubes").AddComponent<vexel::WorldCubes>();
    cubes.LoadWorld(ArenaBlob());
    // Meshes, water and vertex light are the stages whose output gets uploaded; collider time is
    // left out.
    meshSeconds = vexel::BlockScript::timings.meshSeconds + vexel::BlockScript::timings.waterSeconds +
                  vexel::BlockScript::timings.lightSeconds;
    engine::SceneObject& eye = world.Spawn("Camera");
    eye.transform().set_position({6, 6, 6});
    // Looks from the corner towards the middle of the map at height 2. On a map 64 wide and deep
    // the direction would be (32, 2, 32) - (6, 6, 6) = (26, -4, 26), slightly downwards.
    eye.transform().set_forward(engine::Vector3(cubes.sizeX * 0.5f, 2, cubes.sizeZ * 0.5f) - engine::Vector3(6, 6, 6));
    camera = &eye.AddComponent<engine::Camera>();
  }
  ~Arena() { vexel::CubeGen::ASS = nullptr; }
};

void BM_ArenaFrame(benchmark::State& state) {
  engine::Log::SetEcho(false);
  Arena arena;
  if (!arena.gfx) return state.SkipWithError("no OpenGL off screen");
  // This untimed frame takes the uploads, so the loop times frames whose buffers are already in
  // place.
  arena.gfx->DrawFrame();
  for (auto _ : state) arena.gfx->DrawFrame();
  // The counters describe the last frame drawn, not a sum over the iterations.
  const auto& stats = arena.gfx->renderer().stats();
  state.counters["drawCalls"] = stats.drawCalls;
  state.counters["renderers"] = stats.drawn;
  state.counters["culled"] = stats.culled;
}
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMillisecond);

void BM_ArenaBuffersOnly(benchmark::State& state) {
  engine::Log::SetEcho(false);
  Arena arena;
  if (!arena.gfx) return state.SkipWithError("no OpenGL off screen");
  // A full frame has to come first: it fills the vertex buffers that DrawBuffersOnly then draws.
  arena.gfx->DrawFrame();
  int calls = 0;
  for (auto _ : state) calls = arena.gfx->renderer().DrawBuffersOnly(*arena.camera);
  state.counters["drawCalls"] = calls;
}
BENCHMARK(BM_ArenaBuffersOnly)->Unit(benchmark::kMillisecond);

// Each time a new renderer, so that every chunk is uploaded again.
void BM_ArenaFirstFrame(benchmark::State& state) {
  engine::Log::SetEcho(false);
  Arena arena;
  if (!arena.gfx) return state.SkipWithError("no OpenGL off screen");
  for (auto _ : state) {
    state.PauseTiming();
    // Opening the device is kept out of the time, which covers just the first DrawFrame.
    auto fresh = engine::gfx::Gfx::Over(engine::gfx::Device::OpenOffscreen());
    state.ResumeTiming();
    fresh->DrawFrame();
    state.PauseTiming();
    state.counters["uploads"] = fresh->renderer().stats().uploads;
    // Dropped while the clock is stopped, so that tearing down the renderer is not counted either.
    fresh.reset();
    state.ResumeTiming();
  }
  // Measured once, while the arena was loaded, and given in milliseconds like the frame time it
  // stands beside.
  state.counters["mesherMs"] = arena.meshSeconds * 1e3;
}
BENCHMARK(BM_ArenaFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
