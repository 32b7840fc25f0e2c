/*
 * Carries the windowed client from an assembled world to its exit code. RunWindow opens the window
 * first, then begins the start-up chain and settles which room server online play uses, and only
 * then enters the real-time loop, whose frames step the chain onward. StartupRun and the room
 * server belong to RunWindow, so both outlast that loop.
 */
#include "apps/vexel/WindowRun.h"

#include <cstdio>

#include "apps/vexel/AppRootStage.h"
#include "apps/vexel/DesktopControls.h"
#include "apps/vexel/MatchRun.h"
#include "engine/base/Log.h"
#include "engine/canvas/CanvasView.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gfx/GameWindow.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/net/DizuvoNetwork.h"
#include "servers/room/EnetRunner.h"

namespace vexel::app {

bool OpenClientWindow(engine::World& world, const WindowOptions& options) {
  auto& window = world.GetSystem<engine::gfx::GameWindow>();
  if (!window.Open("vexel", options.width, options.height)) {
    engine::Log::Print(
        "vexel: no window could be opened (the log says why); without --window the client plays headless\n");
    return false;
  }
  auto& controls = engine::SceneObject::Create("DesktopControls");
  // The controls must outlive scene loads, or the first one would take keyboard, mouse and dialogs
  // away.
  engine::DontDestroyOnLoad(controls);
  controls.AddComponent<DesktopControls>();
  controls.AddComponent<engine::canvas::CanvasView>();  // the consent and other plain dialogs, clickable
  return true;
}

// A given name server is set before the chain begins; a local one can start only afterwards, since
// it takes its back-end address from Vexel::SS. In that case `rooms` receives the runner and the
// caller must keep it.
bool BeginWindowStartup(engine::World& world, const WindowOptions& options, StartupRun& run,
                        std::unique_ptr<servers::room::EnetRunner>& rooms) {
  StartupOptions startup = options.startup;
  startup.person = true;
  startup.stepSeconds = 0;  // real time
  if (!options.nameServer.empty()) UseNameServer(options.nameServer);
  const bool begun = BeginStartupChain(world, startup, run);
  // Printed before the check, so a failed start is reported too.
  PrintStartup(startup, run.result);
  if (!begun) return false;
  if (!options.nameServer.empty()) return true;
  // Before the menu comes and connects.
  rooms = StartLocalRoomServer(Vexel::SS ? Vexel::SS->phpServer : std::string());
  if (!rooms) return false;
  UseNameServer(rooms->config().NameAddress());
  return true;
}

void LeaveCleanly() {
  if (DizuvoNetwork::room()) DizuvoNetwork::Disconnect();
  if (!engine::Prefs::Save()) engine::Log::Error("vexel: the preferences were not saved");
}

int RunWindow(const WindowOptions& options) {
  engine::World world;
  AssembleClientOn(world, options.soundTo);
  if (!OpenClientWindow(world, options)) return 1;
  StartupRun run;
  std::unique_ptr<servers::room::EnetRunner> rooms;  // lives as long as the window, as the back end does
  const bool started = BeginWindowStartup(world, options, run, rooms);
  if (started)
    world.RunRealtime([&] {
      // The callback always returns true, so it never ends the loop itself.
      run.Step();
      return true;
    });
  // Also reached when the start-up failed, but not when no window opened.
  LeaveCleanly();
  return started ? 0 : 1;
}

}  // namespace vexel::app
