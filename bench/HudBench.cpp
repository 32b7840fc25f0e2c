// One frame of the battle HUD with 32 players: a kill-feed line, the team bar's
// avatar strips rebuilt, a world marker per player and the bars, beside a loop
// writing the same number of widget values directly (the ratio).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/battle/HUDBar.h"
#include "game/ui/battle/HUDKills.h"
#include "game/ui/battle/HUDPoints.h"
#include "game/ui/battle/HUDTeams.h"
#include "game/ui/battle/HudTesting.h"

namespace {

constexpr int kPlayers = 32;

struct Battle : vexel::testing::HudWorld {
  std::vector<std::unique_ptr<vexel::PlayerInfo>> rows;
  Battle() {
    engine::Log::SetEcho(false);
    std::vector<vexel::PlayerScript*> players = {&Own(0)};
    for (int i = 1; i < kPlayers; ++i)
      players.push_back(&vexel::testing::SpawnCharacter(world, client.peer(), "p" + std::to_string(i), 10 + i, i % 2));
    world.Step();
    bcs->set_enabled(false);  // the table below stands for the controller's own
    bcs->playersInfo.clear();
    for (vexel::PlayerScript* ps : players) {
      rows.push_back(std::make_unique<vexel::PlayerInfo>());
      rows.back()->ps = ps;
      bcs->playersInfo.push_back(rows.back().get());
    }
  }
  // What the HUD does in one frame with every player on screen.
  void Frame(int n) {
    hud->kills->Add("killer" + std::to_string(n % 7), "victim", 0, {}, {}, false, false);
    for (int i = 0; i < kPlayers; ++i)
      hud->points->AddPoint({{float(i), 0, 20}, {float(500 + i), 300, 5}, {0, vexel::HUDPoints::PointType::bomb}});
    hud->teams->Rebuild();
    hud->hp->set_value(float(n % 100));
    hud->armor->set_value(float(n % 50));
    hud->Update();
    hud->kills->Update();
    hud->teams->Update();
    hud->points->LateUpdate();
  }
};

void BM_HudFrameWith32Players(benchmark::State& state) {
  Battle battle;
  battle.Frame(0);  // the markers are made
  std::vector<engine::Transform*> places;
  for (const auto& [marker, info] : battle.hud->points->markers()) places.push_back(&marker->transform());
  engine::ui::Label* label = battle.hud->hp->label.get();
  // The same number of values written straight into widgets: a position per
  // marker, an avatar name per player, the bars and the feed's two names.
  constexpr int kDirectRounds = 1000;
  const auto began = std::chrono::steady_clock::now();
  for (int r = 0; r < kDirectRounds; ++r) {
    for (engine::Transform* t : places) t->set_localPosition({float(r), 1, 5});
    for (int i = 0; i < kPlayers; ++i) label->set_text(std::to_string(i + r));
    for (int i = 0; i < 4; ++i) label->set_text(std::to_string(r));
  }
  const double directNs =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - began).count() / kDirectRounds;
  int n = 1;
  const auto framesBegan = std::chrono::steady_clock::now();
  for (auto _ : state) battle.Frame(n++);
  const double frameNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - framesBegan).count() /
                         static_cast<double>(n - 1 > 0 ? n - 1 : 1);
  state.counters["avatars"] = static_cast<double>(battle.hud->teams->avatarCount());
  state.counters["direct_ns"] = directNs;
  state.counters["ratio"] = directNs > 0 ? frameNs / directNs : 0;
}
BENCHMARK(BM_HudFrameWith32Players)->Unit(benchmark::kMicrosecond);

}  // namespace
