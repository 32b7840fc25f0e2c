// One frame of the match controller's players table with 32 characters' rows and the local
// player's (rebuild, refresh from the characters, sort) beside a plain sort of 32 rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Testing.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/testing/TestPlayers.h"
#include "game/net/NetTesting.h"

namespace {

// Ranks by frags, as the modes' default ranking does.
class RankingMode : public vexel::GameTypeControllerBase {
 public:
  // The comparison is the same as in BM_PlainSortOf32Rows, so the sort itself costs alike on both
  // sides. Rows with equal frags keep the order they came in.
  void SortPlayers(std::vector<vexel::PlayerInfo*>& rows) override {
    std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->Frags > b->Frags; });
  }
};

// The pointers here reach into client.world, so they hold only as long as this Table lives.
struct Table {
  vexel::testing::Client client;
  vexel::BattleControllerScript* bcs = nullptr;
  std::vector<vexel::PlayerScript*> characters;
  Table() {
    bcs = &client.world.Spawn("BattleController").AddComponent<vexel::BattleControllerScript>();
    bcs->gameTypeController_ = &client.world.Spawn("mode").AddComponent<RankingMode>();
    for (int i = 0; i < 32; ++i) {
      const int32_t actor = i + 2;
      auto& c = vexel::testing::SpawnCharacter(client.world, client.peer(), "bot" + std::to_string(i), actor, -1);
      // Frags start at 0, 7, 1, 8 and so on, within 0 to 12, so 32 characters share 13 values and
      // the sort meets ties. The plain sort starts from the same numbers.
      c.facts.frags = (i * 7) % 13;
      characters.push_back(&c);
      bcs->PlayerSpawned(c);
    }
    client.peer().RebuildPlayerListCopies();  // the 32 owners are the room's players
  }
};

void BM_PlayersTableFrame(benchmark::State& state) {
  Table table;
  int frame = 0;
  for (auto _ : state) {
    // One character gains a frag each frame, in turn (frame 32 is back at the first), so the
    // ranking keeps shifting and the sort is never handed the same table twice.
    table.characters[static_cast<size_t>(frame++ % 32)]->facts.frags += 1;
    table.bcs->RebuildPlayersTable(true);
    benchmark::DoNotOptimize(table.bcs->playersInfo.data());
  }
  // Read after the last rebuild, so the report shows how many rows the timed work covered.
  state.counters["rows"] = static_cast<double>(table.bcs->playersInfo.size());
}
BENCHMARK(BM_PlayersTableFrame);

void BM_PlainSortOf32Rows(benchmark::State& state) {
  std::vector<vexel::PlayerInfo> rows(32);
  for (size_t i = 0; i < rows.size(); ++i) rows[i].Frags = static_cast<int32_t>((i * 7) % 13);
  // Pointers are sorted, as in SortPlayers. They stay valid because rows is not resized after
  // this, and order carries over between iterations, so each sort starts from the last result with
  // one row changed.
  std::vector<vexel::PlayerInfo*> order;
  for (auto& r : rows) order.push_back(&r);
  int frame = 0;
  for (auto _ : state) {
    rows[static_cast<size_t>(frame++ % 32)].Frags += 1;
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return a->Frags > b->Frags; });
    benchmark::DoNotOptimize(order.data());
  }
}
BENCHMARK(BM_PlainSortOf32Rows);

}  // namespace
