// 64 monsters' owner frames (target search every frame, chase, facing) over
// one list of 32 pawns, beside 64 plain nearest-pawn distance checks over the
// same list.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Testing.h"
#include "game/actors/monsters/MonsterScript.h"
#include "game/actors/monsters/PathFinderMoveScript.h"
#include "game/player/PlayerLinks.h"

namespace {

using engine::Vector3;

struct Still : vexel::Pawn {};

// Minimal battle view: its lookups by name or id find nothing, so the pawn list is the one source
// of targets it offers.
class Pawns : public vexel::PlayerBattleView {
 public:
  std::vector<vexel::Pawn*> pawns;
  // Returns the vector by value, so a call copies 32 pointers; BM_PlainNearestPawns pays for that
  // once per monster, 64 times an iteration.
  std::vector<vexel::Pawn*> ListPawns() override { return pawns; }
  vexel::PlayerPtr FindBot(const std::string&) const override { return nullptr; }
  vexel::CombatCharacter* FindPlayerById(int32_t) const override { return nullptr; }
  vexel::Pawn* FindPawnById(int32_t) const override { return nullptr; }
  vexel::CombatCharacter* localPlayer() const override { return nullptr; }
  vexel::GameMode gameMode() const override { return vexel::GameMode::cooperative; }
};

// The destructor body runs before the members are destroyed, so the global view no longer points
// at `battle` while the world is torn down.
struct Field {
  engine::testing::World world;
  Pawns battle;
  std::vector<vexel::MonsterScript*> monsters;
  Field() {
    vexel::PlayerBattleView::current = &battle;
    for (int i = 0; i < 32; ++i) {
      auto& o = world.Spawn("pawn");
      o.transform().set_position(Vector3(static_cast<float>(i % 8) * 6, 0, static_cast<float>(i / 8) * 6));
      battle.pawns.push_back(&o.AddComponent<Still>());
    }
    for (int i = 0; i < 64; ++i) {
      auto& o = world.Spawn("monster");
      // An 8 by 8 grid, 5 apart, shifted by (2, 1): i = 10 is column 2, row 1, at (12, 0, 6), the
      // very spot of pawn 10, so a distance of 0 occurs too.
      o.transform().set_position(Vector3(static_cast<float>(i % 8) * 5 + 2, 0, static_cast<float>(i / 8) * 5 + 1));
      o.AddComponent<vexel::PathFinderMoveScript>();
      auto& m = o.AddComponent<vexel::ZombieScript>();
      m.maxHealth = 100;
      monsters.push_back(&m);
    }
    world.Step();
    for (auto* m : monsters) m->set_enabled(false);  // the benchmark runs their frames
  }
  ~Field() { vexel::PlayerBattleView::current = nullptr; }
};

void BM_MonsterOwnerFrames(benchmark::State& state) {
  Field field;
  for (auto _ : state) {
    for (vexel::MonsterScript* m : field.monsters) {
      // Makes the search due again; otherwise frames before the next search time would skip it and
      // cost less.
      m->nextSearchTargetTime = 0;
      m->Update();
    }
    benchmark::DoNotOptimize(field.monsters.front()->targetPlayer.get());
  }
}
BENCHMARK(BM_MonsterOwnerFrames);

void BM_PlainNearestPawns(benchmark::State& state) {
  Field field;
  for (auto _ : state) {
    for (vexel::MonsterScript* m : field.monsters) {
      const Vector3 at = m->transform().position();
      // Far beyond the distances on this grid, so the first pawn is taken; the strict test below
      // keeps the earlier of two equally near pawns.
      float best = 1e9f;
      vexel::Pawn* chosen = nullptr;
      for (vexel::Pawn* p : field.battle.ListPawns()) {
        const float d = (p->transform().position() - at).magnitude();
        if (d < best) {
          best = d;
          chosen = p;
        }
      }
      benchmark::DoNotOptimize(chosen);
    }
  }
}
BENCHMARK(BM_PlainNearestPawns);

}  // namespace
