#pragma once
// The main job's first stage: the client assembled on a world, its first
// scene's app root started and run for a few frames before the start-up chain.
#include <cstddef>
#include <string>

namespace engine {
class World;
}

namespace vexel::app {

struct AppRootOptions {
  int frames = 10;          // of the first scene
  float stepSeconds = 0.02f;
  std::string nameServer;   // host:port of the room server; empty: the built-in one
  std::string soundTo;      // empty: the audio device
};

struct AppRootResult {
  bool ok = false;  // the app root is there
  int frames = 0;
  double gameSeconds = 0;
  size_t sceneObjects = 0;
};

// The client assembled on `world`, made current: sound, built-in resources,
// every library's hooks and the first scene (the window's start too).
void AssembleClientOn(engine::World& world, const std::string& soundTo);

// Assembles the client on `world` and runs the first scene's frames.
AppRootResult StartAppRoot(engine::World& world, const AppRootOptions& options);
void PrintAppRoot(const AppRootResult& result);

}  // namespace vexel::app
