// The main job's offline match with 16 bots on the arena: a minute of it,
// simulated time over wall time (the aim is 100 times real time on one core),
// and a frame of the match beside a frame of the same scene objects with every
// behaviour's update left out. The client is assembled and logs in once, against
// the local back end in a temporary folder. Beside them, the resident memory
// over twenty matches in the same process.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "apps/vexel/ClientAssembly.h"
#include "apps/vexel/OfflineBattle.h"
#include "apps/vexel/StartupChain.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/actors/bots/BotScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/net/DizuvoNetwork.h"

namespace {

constexpr int kBots = 16;

struct Client {
  engine::World world;
  vexel::app::StartupResult started;
  std::filesystem::path dir;

  Client() {
    dir = std::filesystem::temp_directory_path() / ("vexel-offline-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    world.MakeCurrent();
    vexel::app::RegisterBuiltInResources(world);
    vexel::app::AssembleClient();
    vexel::app::BuildFirstScene();
    int frame = 0;
    world.RunRealtime([&] { return frame++ < 10; });
    vexel::app::StartupOptions options;
    options.backendDb = (dir / "players.sqlite").string();
    options.keyStore = (dir / "keys").string();
    started = vexel::app::RunStartupChain(world, options);
  }
  ~Client() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  static Client& Get() {
    static Client client;
    return client;
  }
};

vexel::app::BattleOptions Match(double minutes) {
  vexel::app::BattleOptions options;
  options.map = "arena";
  options.minutes = minutes;
  options.bots = kBots;
  return options;
}

// One iteration is a whole match: the warm-up's half minute, then a minute of play.
void BM_OfflineMinuteWith16Bots(benchmark::State& state) {
  Client& client = Client::Get();
  if (!client.started.ok) {
    state.SkipWithError("the start-up chain failed");
    return;
  }
  double simulated = 0, wall = 0;
  long frames = 0;
  for (auto _ : state) {
    const vexel::app::BattleResult result = vexel::app::PlayOfflineBattle(client.world, Match(1));
    if (!result.ok) {
      state.SkipWithError("the match did not end");
      return;
    }
    simulated += result.gameSeconds;
    wall += result.wallSeconds;
    frames += result.frames;
  }
  state.counters["times_real_time"] = wall > 0 ? simulated / wall : 0;
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_OfflineMinuteWith16Bots)->Iterations(1)->Unit(benchmark::kSecond);

// Runs `timed` in a match past its warm-up (every bot is in), then leaves the
// match's room and scene, so that the next match does not take this one for
// its own; `timed` answers whether it could time anything.
void InARunningMatch(benchmark::State& state, const std::function<bool(engine::World&)>& timed) {
  Client& client = Client::Get();
  if (!client.started.ok) {
    state.SkipWithError("the start-up chain failed");
    return;
  }
  vexel::app::BattleOptions options = Match(60);  // long enough not to end while timed
  bool ran = false;
  options.inGame = [&](engine::World& world) {
    for (int i = 0; i < 50 * 40; ++i) world.Frame(0.02f);
    ran = timed(world);
    if (vexel::Vexel::BCS) vexel::Vexel::BCS->ExitGame();
    for (int i = 0; i < 50 * 30 && (vexel::DizuvoNetwork::room() || vexel::Vexel::BCS); ++i) world.Frame(0.02f);
  };
  vexel::app::PlayOfflineBattle(client.world, options);
  if (!ran) state.SkipWithError("the match did not begin, or had no bot");
}

// The moving bodies and the touching pairs of the physics world, which carry
// most of a frame: the dead's ragdolls fall and settle while the fight goes on.
struct PhysicsLoad {
  double awakeBodies = 0, touchingPairs = 0;
  long frames = 0;
  void Count() {
    btDiscreteDynamicsWorld& dynamics = engine::CurrentPhysics().dynamics();
    const btCollisionObjectArray& objects = dynamics.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
      if (!objects[i]->isStaticOrKinematicObject() && objects[i]->isActive()) ++awakeBodies;
    btDispatcher& dispatcher = *dynamics.getDispatcher();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
      if (dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0) ++touchingPairs;
    ++frames;
  }
  void Report(benchmark::State& state) const {
    state.counters["awake_bodies"] = frames > 0 ? awakeBodies / static_cast<double>(frames) : 0;
    state.counters["touching_pairs"] = frames > 0 ? touchingPairs / static_cast<double>(frames) : 0;
  }
};

// Frames of a running match (the bots fight); with `behaviours` off, the same
// scene objects, physics and routines, but no behaviour's update. The physics
// load is counted outside the timing, every tenth frame.
void FramesOfAMatch(benchmark::State& state, bool behaviours) {
  InARunningMatch(state, [&](engine::World& world) {
    world.behaviourUpdates = behaviours;
    PhysicsLoad load;
    long frame = 0;
    for (auto _ : state) {
      world.Frame(0.02f);
      if (++frame % 10 != 0) continue;
      state.PauseTiming();
      load.Count();
      state.ResumeTiming();
    }
    load.Report(state);
    world.behaviourUpdates = true;
    return true;
  });
}

void BM_MatchFrameWith16Bots(benchmark::State& state) { FramesOfAMatch(state, true); }
void BM_MatchFrameWithoutBehaviours(benchmark::State& state) { FramesOfAMatch(state, false); }
BENCHMARK(BM_MatchFrameWith16Bots)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchFrameWithoutBehaviours)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// In a running match, each frame's work of every bot's brain, timed alone
// while the world steps its physics and routines around it; beside it, one
// Bullet ray test per bot from its eye along its view, 100 units long.
void BotFramesOfAMatch(benchmark::State& state, bool brains) {
  InARunningMatch(state, [&](engine::World& world) {
    const std::vector<vexel::BotScript*> bots = world.FindObjectsOfType<vexel::BotScript>();
    state.counters["bots"] = static_cast<double>(bots.size());
    world.behaviourUpdates = false;
    for (auto _ : state) {
      world.Frame(0.02f);
      const auto start = std::chrono::steady_clock::now();
      for (vexel::BotScript* bot : bots) {
        if (brains) {
          bot->Update();
          continue;
        }
        const engine::Transform& t = bot->transform();
        engine::RaycastHit hit;
        benchmark::DoNotOptimize(
            engine::Physics::Raycast(t.position() + engine::Vector3(0, 1.6f, 0), t.forward(), hit, 100));
      }
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    world.behaviourUpdates = true;
    return !bots.empty();
  });
}

void BM_16BotBrainFrames(benchmark::State& state) { BotFramesOfAMatch(state, true); }
void BM_16BulletRayTests(benchmark::State& state) { BotFramesOfAMatch(state, false); }
BENCHMARK(BM_16BotBrainFrames)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_16BulletRayTests)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The process's resident memory in MiB, from /proc; 0 when it does not read.
double ResidentMiB() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  long pages = 0, resident = 0;
  const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
  std::fclose(statm);
  return read ? static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

// Twenty short matches in one process: the resident memory after the first,
// the tenth and the twentieth (nothing may grow from match to match).
void BM_ResidentMemoryOverTenMatches(benchmark::State& state) {
  Client& client = Client::Get();
  if (!client.started.ok) {
    state.SkipWithError("the start-up chain failed");
    return;
  }
  double after[21] = {};
  for (auto _ : state) {
    for (int match = 1; match <= 20; ++match) {
      if (!vexel::app::PlayOfflineBattle(client.world, Match(0.25)).ok) {
        state.SkipWithError("a match did not end");
        return;
      }
      after[match] = ResidentMiB();
    }
  }
  state.counters["resident_MiB_after_1"] = after[1];
  state.counters["resident_MiB_after_10"] = after[10];
  state.counters["resident_MiB_after_20"] = after[20];
  state.counters["growth_1_to_10"] = after[1] > 0 ? after[10] / after[1] : 0;
  state.counters["growth_10_to_20"] = after[10] > 0 ? after[20] / after[10] : 0;
}
BENCHMARK(BM_ResidentMemoryOverTenMatches)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
