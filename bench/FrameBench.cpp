// One named broadcast over a menu scene of about 2,000 objects, beside the same
// method called directly on the same components, and a worst-case lookup by
// name under the UI root.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/MessagesTable.h"
#include "engine/core/Testing.h"
#include "engine/input/Input.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UITesting.h"
#include "game/app/Vexel.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace {

struct CubesCounter : engine::Behaviour {
  long calls = 0;
  void ItemsCubesUpdate() { ++calls; }
  ENGINE_MESSAGES_INLINE(CubesCounter, ItemsCubesUpdate)
};

int CountObjects(engine::SceneObject& o) {
  int n = 1;
  for (engine::Transform* c : o.transform().children()) n += CountObjects(c->gameObject());
  return n;
}

// The built menu scene, filled with shown rows up to `objects`; every tenth row
// receives the broadcast.
struct MenuScene {
  engine::testing::World world;
  std::vector<CubesCounter*> receivers;
  std::string last;

  explicit MenuScene(int objects) {
    engine::Input::System().SetScreenSize(1280, 720);
    vexel::Plex2UI& ui = vexel::UIRootBuilder::Build();
    engine::SceneObject& home = *engine::ui::testing::FindByName(ui.gameObject(), "home");
    int n = CountObjects(ui.gameObject());
    for (int i = 0; n < objects; ++i, ++n) {
      auto& row = engine::ui::Tools::AddChild(home, "row" + std::to_string(i));
      last = row.name();
      if (i % 10 == 0) receivers.push_back(&row.AddComponent<CubesCounter>());
    }
    world.Step();
  }
};

void BM_BroadcastOverMenuScene(benchmark::State& state) {
  MenuScene scene(2000);
  // The same calls made directly, timed once for the ratio.
  const auto began = std::chrono::steady_clock::now();
  constexpr int kDirectRounds = 1000;
  for (int r = 0; r < kDirectRounds; ++r)
    for (CubesCounter* c : scene.receivers) c->ItemsCubesUpdate();
  const double directNs =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - began).count() / kDirectRounds;
  const auto broadcastBegan = std::chrono::steady_clock::now();
  long rounds = 0;
  for (auto _ : state) {
    vexel::Vexel::SendMonoMessage("ItemsCubesUpdate");
    ++rounds;
  }
  const double broadcastNs =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - broadcastBegan).count() /
      static_cast<double>(rounds ? rounds : 1);
  state.counters["receivers"] = static_cast<double>(scene.receivers.size());
  state.counters["direct_ns"] = directNs;
  state.counters["ratio"] = directNs > 0 ? broadcastNs / directNs : 0;
}
BENCHMARK(BM_BroadcastOverMenuScene)->Unit(benchmark::kMicrosecond);

void BM_DirectCallsOnTheSameComponents(benchmark::State& state) {
  MenuScene scene(2000);
  for (auto _ : state)
    for (CubesCounter* c : scene.receivers) {
      c->ItemsCubesUpdate();
      benchmark::DoNotOptimize(c->calls);
    }
}
BENCHMARK(BM_DirectCallsOnTheSameComponents)->Unit(benchmark::kMicrosecond);

// The last object of the tree, then a name no object has: both walk it all.
void BM_FindWorstCase(benchmark::State& state) {
  MenuScene scene(2000);
  const std::string name = state.range(0) ? scene.last : "no such object";
  for (auto _ : state) benchmark::DoNotOptimize(vexel::Plex2UI::Find<vexel::ModalChild>(name));
}
BENCHMARK(BM_FindWorstCase)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
