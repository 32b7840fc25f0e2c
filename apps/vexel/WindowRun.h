#pragma once
// The client in a desktop window for a person: the same assembly, in-process
// back end and servers as the main job, in real time at the display's rate.
// The person answers the consent and the login, plays the menus and matches
// with keys and mouse, and quits by closing the window.
#include <memory>
#include <string>

#include "apps/vexel/StartupChain.h"

namespace engine {
class World;
}
namespace servers::room {
class EnetRunner;
}

namespace vexel::app {

struct WindowOptions {
  StartupOptions startup;
  int width = 1280, height = 720;
  std::string soundTo;     // empty: the audio device
  std::string nameServer;  // host:port of the room server for online play; empty: one in-process
};

// Opens the window on `world` with the desktop controls; false (printed) without a window.
bool OpenClientWindow(engine::World& world, const WindowOptions& options);
// The start-up begun on the window's world, and the room server for the
// menu's online play (one in-process unless given); false (printed) when a
// server did not start.
bool BeginWindowStartup(engine::World& world, const WindowOptions& options, StartupRun& run,
                        std::unique_ptr<servers::room::EnetRunner>& rooms);
// What a quit does at last: the preferences written, the battle and the room left.
void LeaveCleanly();
// The whole run; the process's exit code.
int RunWindow(const WindowOptions& options);

}  // namespace vexel::app
