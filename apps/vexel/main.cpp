// The client's main job, headless: start the app root and run a few frames,
// run the start-up chain against the back end, play a match, then load a
// built-in map, light and mesh it, build its colliders, and say what came out
// and how long each stage took. Each stage lives in a file of its own.
#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/vexel/AppRootStage.h"
#include "apps/vexel/BrowserRun.h"
#include "apps/vexel/JobOptions.h"
#include "apps/vexel/MapStage.h"
#include "apps/vexel/MatchRun.h"
#include "apps/vexel/OfflineBattle.h"
#include "apps/vexel/OnlineChat.h"
#include "apps/vexel/OnlineClients.h"
#include "apps/vexel/StartupChain.h"
#include "apps/vexel/Tour.h"
#include "apps/vexel/WindowRun.h"
#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace {

using namespace vexel::app;

// The heading line of a stage; its result block follows.
void Heading(const std::string& stage) { engine::Log::Print("== %s\n", stage.c_str()); }

int ExitCode(bool ok) { return ok ? 0 : 1; }

// The stages after the start-up chain: the tour, one client of an online
// match, the online clients, or the offline match, the quick play and the map.
int RunMatchStages(engine::World& world, const JobOptions& options, const StartupResult& started) {
  const BattleOptions& battle = options.battle;
  if (options.tour) {
    Heading("tour: every menu screen and a short match of each mode");
    return ExitCode(RunTourStage(world, options.ForTour(started)).ok);
  }
  if (!options.onlineResult.empty()) {
    // The clients share the folder above their own.
    const std::string shared = std::filesystem::path(options.onlineResult).parent_path().parent_path().string();
    ChatLinesResult lines;
    if (options.chatLine > 0) {
      LeaveTutorialRoom(world, battle.framesPerSecond);
      lines = RunChatLinesStage(world, {shared, options.chatLine});
    }
    BattleOptions client = battle;
    client.tutorial = false;  // the clients of one room meet there without the tutorial's delay
    BattleResult result = PlayOfflineBattle(world, client);
    result.friendLine = lines.friendLine;
    result.squadLine = lines.squadLine;
    return ExitCode(WriteBattleResult(options.onlineResult, result) && result.ok);
  }
  if (options.onlineClients > 0) {
    Heading("online match: " + std::to_string(options.onlineClients) + " clients of " + battle.mode);
    const OnlineClientsOptions online = options.ForOnline(started);
    return ExitCode(battle.mode == "all" ? PlayEveryBattleOnline(world, online).ok : RunOnlineStage(world, online).ok);
  }
  if (battle.play) Heading(battle.mode == "all" ? "offline matches of every game type" : "offline match: " + battle.mode);
  if (!(battle.mode == "all" ? PlayEveryBattle(world, battle).ok : PlayOfflineBattle(world, battle).ok)) return 1;
  if (!RunMatchStage(world, options.match).ok) return 1;
  return ExitCode(RunMapStage(options.map).ok);
}

int RunHeadless(const JobOptions& options) {
  const std::string& network = options.browser.network;
  Heading(network.empty() ? "start-up: app root, back end, login and profile" : "start-up in the browser of " + network);
  engine::World world;
  const AppRootResult root =
      StartAppRoot(world, {options.frames, options.startup.stepSeconds, options.match.nameServer, options.soundTo});
  PrintAppRoot(root);
  if (!root.ok) return 1;
  if (!network.empty()) return ExitCode(RunBrowserStage(world, options.browser).ok && RunMapStage(options.map).ok);
  const StartupResult started = RunStartupStage(world, options.startup);
  if (!started.ok) return 1;
  return RunMatchStages(world, options, started);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // its lines in order with the log's
  JobOptions options;
  if (!ParseJobOptions(argc, argv, options)) return 2;
  if (options.help) return 0;
  engine::Log::SetLineFilter(&engine::ui::text::StripMarkup);  // UI texts reach the log with their colours
  if (!engine::ApplyLogOptions(options.log)) return 1;
  if (!options.log.file.empty()) engine::Log::Print("vexel: the whole log: %s\n", options.log.file.c_str());
  if (options.window) return RunWindow(options.ForWindow());
  return RunHeadless(options);
}
