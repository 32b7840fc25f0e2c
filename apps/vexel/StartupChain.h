#pragma once
// The client's start-up chain in the main job: start configuration, login,
// parameters answer and profile, against the local back end run in-process or
// against another address.
#include <memory>
#include <string>

#include "servers/backend/BackendServer.h"

namespace engine {
class World;
}

namespace vexel::app {

struct StartupOptions {
  std::string backendUrl;                      // empty: the local back end in-process
  std::string backendDb = "vexel-backend.db";  // its player store
};

struct StartupResult {
  bool ok = false;
  // The back end started in-process, kept for the rest of the run.
  std::unique_ptr<servers::backend::BackendServer> localBackend;
};

// Runs the chain in `world` on the first scene's back-end client and profile
// (BuildFirstScene) and prints what the player has and each stage's time; not
// ok when a stage failed.
StartupResult RunStartupChain(engine::World& world, const StartupOptions& options);

}  // namespace vexel::app
