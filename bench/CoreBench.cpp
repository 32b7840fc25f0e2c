// One frame of the engine core under load.
#include <benchmark/benchmark.h>

#include "engine/core/Testing.h"

namespace {

// The body is empty, so what is timed is the engine's cost of reaching each Update.
struct Empty : engine::Behaviour {
  void Update() override {}
};

struct Looper : engine::Behaviour {
  engine::Routine Loop() {
    // The routine never finishes, so all 1000 stay alive for the whole run.
    for (;;) co_await engine::NextFrame();
  }
};

void BM_FrameOf10000EmptyUpdates(benchmark::State& state) {
  engine::testing::World world;
  for (int i = 0; i < 10000; ++i) world.Spawn("b").AddComponent<Empty>();
  // One step before timing keeps the first frame of the new components out of the result.
  world.Step();
  for (auto _ : state) world.Step();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameOf10000EmptyUpdates);

void BM_FrameOf1000Routines(benchmark::State& state) {
  engine::testing::World world;
  for (int i = 0; i < 1000; ++i) {
    auto& l = world.Spawn("r").AddComponent<Looper>();
    l.StartRoutine(l.Loop());
  }
  world.Step();
  for (auto _ : state) world.Step();
  // Counted per routine, so the reported rate is routines per second rather than frames.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameOf1000Routines);

}  // namespace
