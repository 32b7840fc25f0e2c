// The client's main job, headless: start the app root and run a few frames,
// run the start-up chain against the back end, play a match, then load a
// built-in map, light and mesh it, build its colliders, and say what came out
// and how long each stage took.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "apps/vexel/BrowserRun.h"
#include "apps/vexel/ClientAssembly.h"
#include "apps/vexel/MatchRun.h"
#include "apps/vexel/MatchShots.h"
#include "apps/vexel/OfflineBattle.h"
#include "apps/vexel/OnlineClients.h"
#include "apps/vexel/StartupChain.h"
#include "apps/vexel/SteppedFrames.h"
#include "apps/vexel/Tour.h"
#include "engine/assets/AssetFolder.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Renderer.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/world/BlockScript.h"
#include "game/world/CubeGen.h"
#include "game/world/DefaultBlockAssets.h"
#include "game/world/WorldCubes.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point began) {
  return std::chrono::duration<double, std::milli>(Clock::now() - began).count();
}

// Loads assets/maps/<name> and builds its world; false when the map did not load whole.
bool BuildMap(const std::string& name) {
  auto bytes = engine::AssetFolder::ReadBytes("maps/" + name);
  if (!bytes) {
    std::printf("vexel: no map \"%s\" in %s/maps\n", name.c_str(), engine::AssetFolder::Root().c_str());
    return false;
  }
  vexel::CubeGen::ASS = vexel::MakeDefaultBlockAssets();
  auto& cubes = engine::SceneObject::Create("WorldCubes").AddComponent<vexel::WorldCubes>();
  vexel::CubeGen::WCS = &cubes;

  // The stages of WorldCubes::LoadWorld, one at a time.
  auto began = Clock::now();
  const int32_t status = cubes._LoadWorld(*bytes, false);
  if (!cubes.initialized) {
    std::printf("vexel: map %s did not load (status %d)\n", name.c_str(), status);
    return false;
  }
  cubes.Move();
  cubes.CalcPhys();
  const double loadMs = MillisecondsSince(began);
  began = Clock::now();
  cubes.CalculateLight(0, cubes.nBlocksX - 1, 0, cubes.nBlocksZ - 1);
  const double lightMs = MillisecondsSince(began);
  vexel::BlockScript::timings = {};
  began = Clock::now();
  cubes.RedrawWorld();
  const double redrawMs = MillisecondsSince(began);

  int columns = 0, colliders = 0;
  long vertices = 0, triangles = 0, colliderTriangles = 0;
  long solid = 0, transparent = 0, water = 0, lava = 0;  // triangles
  for (int i = 0; i < cubes.nBlocksX; ++i)
    for (int k = 0; k < cubes.nBlocksZ; ++k) {
      auto* block = dynamic_cast<vexel::BlockScript*>(cubes.block(i, 0, k));
      if (!block) continue;
      ++columns;
      const auto& written = block->written();
      for (size_t m = 0; m < written.size(); ++m) {
        vertices += written[m].vertices;
        triangles += written[m].triangles();
      }
      for (size_t atlas = 0; atlas < vexel::BlockScript::kTransSlot; ++atlas) solid += written[atlas].triangles();
      transparent += written[vexel::BlockScript::kTransSlot].triangles();
      water += written[vexel::BlockScript::kWaterSlot].triangles();
      lava += written[vexel::BlockScript::kLavaSlot].triangles();
      for (auto* collider : block->gameObject().GetComponentsInChildren<engine::MeshCollider>())
        if (collider->sharedMesh()) {
          ++colliders;
          colliderTriangles += collider->sharedMesh()->triangleCount();
        }
    }
  const auto& t = vexel::BlockScript::timings;
  std::printf("vexel: map %s: %d x %d x %d cells, load status %d\n", name.c_str(), cubes.sizeX, cubes.sizeY,
              cubes.sizeZ, status);
  std::printf(
      "vexel: %d chunk columns, %ld vertices, %ld triangles (solid %ld, transparent %ld, water %ld, lava %ld)\n",
      columns, vertices, triangles, solid, transparent, water, lava);
  std::printf("vexel: %d mesh colliders, %ld triangles\n", colliders, colliderTriangles);
  std::printf(
      "vexel: load %.1f ms, block light %.1f ms, meshes %.1f ms, water %.1f ms, vertex light %.1f ms, "
      "colliders %.1f ms (redraw %.1f ms)\n",
      loadMs, lightMs, t.meshSeconds * 1e3, t.waterSeconds * 1e3, t.lightSeconds * 1e3, t.colliderSeconds * 1e3,
      redrawMs);
  return status == vexel::WorldCubes::kLoadOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // its lines in order with the log's
  int frames = 10;
  std::string map = "terrain.map";
  vexel::app::StartupOptions startup;
  vexel::app::BattleOptions battle;
  vexel::app::MatchOptions match;
  vexel::app::BrowserOptions browser;
  int onlineClients = 0;
  bool tour = false;
  std::string onlineResult;
  bool shots = true;
  std::string soundTo;  // empty: the audio device
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--frames" && i + 1 < argc) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--build-map" && i + 1 < argc) {
      map = argv[++i];
    } else if (arg == "--battle" && i + 1 < argc) {
      battle.mode = argv[++i];
    } else if (arg == "--map" && i + 1 < argc) {
      battle.map = argv[++i];
    } else if (arg == "--minutes" && i + 1 < argc) {
      battle.minutes = std::atof(argv[++i]);
    } else if (arg == "--seed" && i + 1 < argc) {
      battle.seed = std::atoi(argv[++i]);
    } else if (arg == "--frames-per-second" && i + 1 < argc) {
      battle.framesPerSecond = std::atof(argv[++i]);
    } else if (arg == "--online" && i + 1 < argc) {
      onlineClients = std::atoi(argv[++i]);
    } else if (arg == "--online-client" && i + 1 < argc) {
      onlineResult = argv[++i];  // a client of --online: its result for the parent
    } else if (arg == "--players" && i + 1 < argc) {
      battle.players = std::atoi(argv[++i]);  // a client of --online: the clients paired with it
    } else if (arg == "--device" && i + 1 < argc) {
      engine::Application::device.uniqueIdentifier = argv[++i];  // each client of --online is a phone of its own
    } else if (arg == "--idle") {
      battle.autopilot = false;  // the local character stands still
    } else if (arg == "--tour") {
      tour = true;
    } else if (arg == "--no-shots") {
      shots = false;
    } else if (arg == "--sound-to" && i + 1 < argc) {
      soundTo = argv[++i];
    } else if (arg == "--no-battle") {
      battle.play = false;
    } else if (arg == "--backend" && i + 1 < argc) {
      startup.backendUrl = argv[++i];
    } else if (arg == "--backend-db" && i + 1 < argc) {
      startup.backendDb = argv[++i];
    } else if (arg == "--key-store" && i + 1 < argc) {
      startup.keyStore = argv[++i];
    } else if (arg == "--no-match") {
      match.play = false;
    } else if (arg == "--browser" && i + 1 < argc) {
      browser.network = argv[++i];
    } else if (arg == "--name-server" && i + 1 < argc) {
      match.nameServer = argv[++i];
    } else if (arg == "--chat-server" && i + 1 < argc) {
      startup.chatServer = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: vexel [--frames N] [--build-map FILE] [--backend URL | --backend-db PATH] [--key-store PATH]\n"
                   "             [--no-battle | --battle MODE] [--map NAME] [--minutes M] [--seed N]\n"
                   "             [--frames-per-second F] [--online N] [--idle] [--tour] [--no-shots]\n"
                   "             [--no-match | --name-server HOST:PORT] [--chat-server HOST:PORT] [--browser NET]\n"
                   "             [--sound-to FILE.wav]\n"
                   "  FILE: a file of assets/maps; without --backend the local back end runs in-process;\n"
                   "  MODE: %s, or all (each in turn, with a summary row each);\n"
                   "  NAME: a built-in map of the mode;\n"
                   "  without --name-server a room server runs in-process for the match;\n"
                   "  without --chat-server a chat server runs in-process for the menu's chat;\n"
                   "  --online N: N clients, each a process, quick-play one room with bots and compare their tables;\n"
                   "  --idle: the local player stands still instead of playing;\n"
                   "  --tour: every menu screen through the UI camera and a short match of each mode, then\n"
                   "  the types of tests/client/ReachTable.txt the run never created;\n"
                   "  NET (vk, ok, mm, fb): the browser platform against the local API of that network\n"
                   "  instead of the phone start-up, battle and match\n",
                   vexel::app::BattleModeNames().c_str());
      return 2;
    }
  }

  // Before the start-up, whose menu may connect already.
  if (!match.nameServer.empty()) vexel::app::UseNameServer(match.nameServer);
  engine::World world;
  world.MakeCurrent();
  engine::AudioOutput::Open(soundTo);
  vexel::app::RegisterBuiltInResources(world);
  vexel::app::AssembleClient();
  vexel::app::BuildFirstScene();
  // The shell steps every frame, so the same seed plays the same run.
  startup.stepSeconds = static_cast<float>(1.0 / std::clamp(battle.framesPerSecond, 1.0, 1000.0));
  vexel::app::SteppedFrames(world, startup.stepSeconds).Frames(frames, 60);

  std::printf("vexel: app root %s\n", vexel::Vexel::OH ? "started and registered" : "missing");
  std::printf("vexel: %d frames, %.3f s of game time, %zu scene objects\n", engine::Time::frameCount(),
              engine::Time::time(), world.objectCount());
  if (!vexel::Vexel::OH) return 1;
  if (!browser.network.empty()) {
    browser.backendDb = startup.backendDb;
    if (!vexel::app::RunBrowserPlatform(world, browser)) return 1;
    return BuildMap(map) ? 0 : 1;
  }
  const vexel::app::StartupResult started = vexel::app::RunStartupChain(world, startup);
  if (!started.ok) return 1;
  if (startup.backendUrl.empty()) battle.backendDb = startup.backendDb;
  if (tour) {
    vexel::app::TourOptions touring;
    touring.stepSeconds = startup.stepSeconds;
    touring.backendDb = battle.backendDb;
    if (battle.minutes > 0) touring.matchMinutes = battle.minutes;
    return vexel::app::RunTour(world, touring).ok ? 0 : 1;
  }
  if (shots && onlineResult.empty()) battle.shotsFolder = vexel::app::MatchShots::FolderBeside(startup.backendDb);
  if (!onlineResult.empty()) {
    battle.nameServer = match.nameServer;
    const vexel::app::BattleResult result = vexel::app::PlayOfflineBattle(world, battle);
    return vexel::app::WriteBattleResult(onlineResult, result) && result.ok ? 0 : 1;
  }
  if (onlineClients > 0) {
    vexel::app::OnlineClientsOptions online;
    online.clients = onlineClients;
    online.battle = battle;
    std::error_code error;
    online.program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    online.backendUrl = vexel::Vexel::SS ? vexel::Vexel::SS->phpServer : startup.backendUrl;
    online.backendDb = battle.backendDb;
    online.nameServer = match.nameServer;
    online.chatServer = started.localChat ? started.localChat->Address() : startup.chatServer;
    if (battle.mode == "all") return vexel::app::PlayEveryBattleOnline(world, online) ? 0 : 1;
    return vexel::app::RunOnlineClients(world, online).ok ? 0 : 1;
  }
  const bool played = battle.mode == "all" ? vexel::app::PlayEveryBattle(world, battle)
                                           : vexel::app::PlayOfflineBattle(world, battle).ok;
  if (!played) return 1;
  if (!vexel::app::PlayMatch(world, match).ok) return 1;
  return BuildMap(map) ? 0 : 1;
}
