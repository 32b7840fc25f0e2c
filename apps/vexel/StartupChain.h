#pragma once
// The client's start-up chain in the main job: start configuration, login,
// parameters answer and profile, against the local back end run in-process or
// against another address.
#include <string>

namespace engine {
class World;
}

namespace vexel::app {

struct StartupOptions {
  std::string backendUrl;                      // empty: the local back end in-process
  std::string backendDb = "vexel-backend.db";  // its player store
};

// Runs the chain in `world` and prints what the player has and each stage's
// time; false when a stage failed.
bool RunStartupChain(engine::World& world, const StartupOptions& options);

}  // namespace vexel::app
