// The client's main job, headless: start the app root and run a few frames,
// run the start-up chain against the back end, play a match, then load a
// built-in map, light and mesh it, build its colliders, and say what came out
// and how long each stage took.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apps/vexel/BrowserRun.h"
#include "apps/vexel/ClientAssembly.h"
#include "apps/vexel/MatchRun.h"
#include "apps/vexel/MatchShots.h"
#include "apps/vexel/OfflineBattle.h"
#include "apps/vexel/OnlineClients.h"
#include "apps/vexel/StartupChain.h"
#include "apps/vexel/SteppedFrames.h"
#include "apps/vexel/Tour.h"
#include "apps/vexel/WindowRun.h"
#include "engine/assets/AssetFolder.h"
#include "engine/audio/AudioOutput.h"
#include "engine/base/Log.h"
#include "engine/base/LogOptions.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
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
  engine::Log::Print("== map %s: load, light, meshes and colliders\n", name.c_str());
  auto bytes = engine::AssetFolder::ReadBytes("maps/" + name);
  if (!bytes) {
    engine::Log::Print("vexel: no map \"%s\" in %s/maps\n", name.c_str(), engine::AssetFolder::Root().c_str());
    return false;
  }
  vexel::CubeGen::ASS = vexel::MakeDefaultBlockAssets();
  auto& cubes = engine::SceneObject::Create("WorldCubes").AddComponent<vexel::WorldCubes>();
  vexel::CubeGen::WCS = &cubes;

  // The stages of WorldCubes::LoadWorld, one at a time.
  auto began = Clock::now();
  const int32_t status = cubes._LoadWorld(*bytes, false);
  if (!cubes.initialized) {
    engine::Log::Print("vexel: map %s did not load (status %d)\n", name.c_str(), status);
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
  engine::Log::Print("vexel: map %s: %d x %d x %d cells, load status %d\n", name.c_str(), cubes.sizeX, cubes.sizeY,
                     cubes.sizeZ, status);
  engine::Log::Print(
      "vexel: %d chunk columns, %ld vertices, %ld triangles (solid %ld, transparent %ld, water %ld, lava %ld)\n",
      columns, vertices, triangles, solid, transparent, water, lava);
  engine::Log::Print("vexel: %d mesh colliders, %ld triangles\n", colliders, colliderTriangles);
  engine::Log::Print(
      "vexel: load %.1f ms, block light %.1f ms, meshes %.1f ms, water %.1f ms, vertex light %.1f ms, "
      "colliders %.1f ms (redraw %.1f ms)\n",
      loadMs, lightMs, t.meshSeconds * 1e3, t.waterSeconds * 1e3, t.lightSeconds * 1e3, t.colliderSeconds * 1e3,
      redrawMs);
  return status == vexel::WorldCubes::kLoadOk;
}

// Every flag of the main job, what it does and its default, for parsing and --help.
struct Options {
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
  engine::LogOptions log;
  bool window = false;
  bool help = false;
};

struct Flag {
  const char* name;
  const char* value;  // "" for a switch
  const char* what;
  const char* byDefault;
  std::function<void(const char*)> set;
};

std::vector<Flag> Flags(Options& o) {
  auto& b = o.battle;
  return {
      {"--battle", "MODE", "the offline match's game type by name, or all (each in turn)", "shooter",
       [&](const char* v) { b.mode = v; }},
      {"--map", "NAME", "a built-in map of the mode", "one of the mode's, drawn by the seed",
       [&](const char* v) { b.map = v; }},
      {"--minutes", "M", "caps the match (each round of bomb)", "the mode's length",
       [&](const char* v) { b.minutes = std::atof(v); }},
      {"--seed", "N", "the match's random numbers", "1", [&](const char* v) { b.seed = std::atoi(v); }},
      {"--frames-per-second", "F", "the fixed step of every frame", "50",
       [&](const char* v) { b.framesPerSecond = std::atof(v); }},
      {"--idle", "", "the local player stands still instead of the autopilot", "off",
       [&](const char*) { b.autopilot = false; }},
      {"--no-battle", "", "skips the offline match", "off", [&](const char*) { b.play = false; }},
      {"--no-shots", "", "draws no pictures of the match", "off", [&](const char*) { o.shots = false; }},
      {"--online", "N", "N clients, each a process, play one online room and compare their tables", "off",
       [&](const char* v) { o.onlineClients = std::atoi(v); }},
      {"--no-match", "", "skips the online quick play after the offline match", "off",
       [&](const char*) { o.match.play = false; }},
      {"--name-server", "HOST:PORT", "the room server to play on", "one in-process",
       [&](const char* v) { o.match.nameServer = v; }},
      {"--backend", "URL", "the back end to talk to", "one in-process",
       [&](const char* v) { o.startup.backendUrl = v; }},
      {"--backend-db", "PATH", "the in-process back end's players", "vexel-backend.db (scripts/run: in build/run)",
       [&](const char* v) { o.startup.backendDb = v; }},
      {"--key-store", "PATH", "the device's key store (the login)", "vexel-keys (scripts/run: in build/run)",
       [&](const char* v) { o.startup.keyStore = v; }},
      {"--chat-server", "HOST:PORT", "the chat server of the menu's chat", "one in-process",
       [&](const char* v) { o.startup.chatServer = v; }},
      {"--build-map", "FILE", "the map of assets/maps loaded, lit and meshed at the end", "terrain.map",
       [&](const char* v) { o.map = v; }},
      {"--frames", "N", "frames of the first scene before the start-up", "10",
       [&](const char* v) { o.frames = std::max(1, std::atoi(v)); }},
      {"--tour", "", "walks every menu screen and plays a short match of each mode instead", "off",
       [&](const char*) { o.tour = true; }},
      {"--browser", "NET", "the browser start-up of vk, ok, mm or fb instead of the phone's", "off",
       [&](const char* v) { o.browser.network = v; }},
      {"--sound-to", "FILE.wav", "records the sound instead of playing it", "the audio device",
       [&](const char* v) { o.soundTo = v; }},
      {"--log-level", "LEVEL", "what is printed: error, warning, info or debug", "warning",
       [&](const char* v) { o.log.level = engine::ParseLogLevel(v).value_or(engine::LogLevel::Warning); }},
      {"-v", "", "prints the info lines too (--log-level info)", "off",
       [&](const char*) { o.log.level = engine::LogLevel::Info; }},
      {"--log-file", "PATH", "also writes the whole log, info and above, to PATH",
       "none (scripts/run: build/run/vexel.log)", [&](const char* v) { o.log.file = v; }},
      {"--online-client", "FILE", "used by --online: plays as one of its clients, result to FILE", "off",
       [&](const char* v) { o.onlineResult = v; }},
      {"--device", "ID", "used by --online: the device's id, one per client", "this machine's",
       [&](const char* v) { engine::Application::device.uniqueIdentifier = v; }},
      {"--players", "N", "used by --online: the clients the back end pairs into one room", "0",
       [&](const char* v) { b.players = std::atoi(v); }},
      {"--window", "", "opens a window and lets a person play from the start-up on (keys and mouse)", "off",
       [&](const char*) { o.window = true; }},
      {"--help", "", "prints these flags", "", [&](const char*) { o.help = true; }},
  };
}

void PrintHelp(const std::vector<Flag>& flags) {
  engine::Log::Print("usage: vexel [flags]: start-up, offline match, online quick play, then a map\n");
  for (const Flag& f : flags) {
    const std::string name = *f.value ? std::string(f.name) + " " + f.value : f.name;
    const bool shown = *f.byDefault && std::string_view(f.byDefault) != "off";
    engine::Log::Print("  %-26s %s%s%s\n", name.c_str(), f.what, shown ? "; default: " : "", shown ? f.byDefault : "");
  }
  engine::Log::Print("MODE: %s\n", vexel::app::BattleModeNames().c_str());
}

// False, with the reason printed, for an unknown flag, a missing value or a bad level.
bool Parse(int argc, char** argv, Options& options) {
  const std::vector<Flag> flags = Flags(options);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto flag = std::find_if(flags.begin(), flags.end(), [&](const Flag& f) { return arg == f.name; });
    if (flag == flags.end() || (*flag->value && i + 1 >= argc)) {
      std::fprintf(stderr, "vexel: %s %s (vexel --help lists the flags)\n", arg.c_str(),
                   flag == flags.end() ? "is no flag" : "needs a value");
      return false;
    }
    if (arg == "--log-level" && !engine::ParseLogLevel(argv[i + 1])) {
      std::fprintf(stderr, "vexel: --log-level takes error, warning, info or debug, not \"%s\"\n", argv[i + 1]);
      return false;
    }
    flag->set(*flag->value ? argv[++i] : nullptr);
  }
  if (options.help) PrintHelp(flags);
  return true;
}

// The heading line of a stage; its result block follows.
void Heading(const std::string& stage) { engine::Log::Print("== %s\n", stage.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // its lines in order with the log's
  Options options;
  if (!Parse(argc, argv, options)) return 2;
  if (options.help) return 0;
  engine::Log::SetLineFilter(&engine::ui::text::StripMarkup);  // UI texts reach the log with their colours
  if (!engine::ApplyLogOptions(options.log)) return 1;
  if (!options.log.file.empty()) engine::Log::Print("vexel: the whole log: %s\n", options.log.file.c_str());
  if (options.window) {
    vexel::app::WindowOptions window;
    window.nameServer = options.match.nameServer;
    window.startup = options.startup;
    window.soundTo = options.soundTo;
    return vexel::app::RunWindow(window);
  }
  int& frames = options.frames;
  std::string& map = options.map;
  vexel::app::StartupOptions& startup = options.startup;
  vexel::app::BattleOptions& battle = options.battle;
  vexel::app::MatchOptions& match = options.match;
  vexel::app::BrowserOptions& browser = options.browser;
  const int onlineClients = options.onlineClients;
  const std::string& onlineResult = options.onlineResult;

  Heading(browser.network.empty() ? "start-up: app root, back end, login and profile"
                                   : "start-up in the browser of " + browser.network);

  // Before the start-up, whose menu may connect already.
  if (!match.nameServer.empty()) vexel::app::UseNameServer(match.nameServer);
  engine::World world;
  world.MakeCurrent();
  engine::AudioOutput::Open(options.soundTo);
  vexel::app::RegisterBuiltInResources(world);
  vexel::app::AssembleClient();
  vexel::app::BuildFirstScene();
  // The shell steps every frame, so the same seed plays the same run.
  startup.stepSeconds = static_cast<float>(1.0 / std::clamp(battle.framesPerSecond, 1.0, 1000.0));
  vexel::app::SteppedFrames(world, startup.stepSeconds).Frames(frames, 60);

  if (!vexel::Vexel::OH) {
    engine::Log::Print("vexel: app root missing\n");
    return 1;
  }
  char rootLine[160];
  std::snprintf(rootLine, sizeof rootLine,
                "vexel: app root started and registered; %d frames, %.3f s of game time, %zu scene objects",
                engine::Time::frameCount(), engine::Time::time(), world.objectCount());
  engine::Log::Info(rootLine);
  if (!browser.network.empty()) {
    browser.backendDb = startup.backendDb;
    if (!vexel::app::RunBrowserPlatform(world, browser)) return 1;
    return BuildMap(map) ? 0 : 1;
  }
  const vexel::app::StartupResult started = vexel::app::RunStartupChain(world, startup);
  if (!started.ok) return 1;
  if (startup.backendUrl.empty()) battle.backendDb = startup.backendDb;
  if (options.tour) {
    Heading("tour: every menu screen and a short match of each mode");
    vexel::app::TourOptions touring;
    touring.stepSeconds = startup.stepSeconds;
    touring.backendDb = battle.backendDb;
    touring.backend = started.localBackend.get();
    if (battle.minutes > 0) touring.matchMinutes = battle.minutes;
    return vexel::app::RunTour(world, touring).ok ? 0 : 1;
  }
  if (options.shots && onlineResult.empty())
    battle.shotsFolder = vexel::app::MatchShots::FolderBeside(startup.backendDb);
  if (!onlineResult.empty()) {
    battle.nameServer = match.nameServer;
    const vexel::app::BattleResult result = vexel::app::PlayOfflineBattle(world, battle);
    return vexel::app::WriteBattleResult(onlineResult, result) && result.ok ? 0 : 1;
  }
  if (onlineClients > 0) {
    Heading("online match: " + std::to_string(onlineClients) + " clients of " + battle.mode);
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
  if (battle.play)
    Heading(battle.mode == "all" ? "offline matches of every game type" : "offline match: " + battle.mode);
  const bool played = battle.mode == "all" ? vexel::app::PlayEveryBattle(world, battle)
                                           : vexel::app::PlayOfflineBattle(world, battle).ok;
  if (!played) return 1;
  if (match.play) Heading("online quick play of free-for-all");
  if (!vexel::app::PlayMatch(world, match).ok) return 1;
  return BuildMap(map) ? 0 : 1;
}
