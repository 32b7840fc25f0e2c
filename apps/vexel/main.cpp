// The client's main job, headless: start the app root, run a few frames and
// say what started.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"

int main(int argc, char** argv) {
  int frames = 10;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--frames" && i + 1 < argc) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: vexel [--frames N]\n");
      return 2;
    }
  }

  engine::World world;
  world.MakeCurrent();
  engine::SceneObject::Create("ObjectsHolder").AddComponent<vexel::ObjectsHolderScript>();
  int frame = 0;
  world.targetFrameRate = 60;
  world.RunRealtime([&] { return frame++ < frames; });

  std::printf("vexel: app root %s\n", vexel::Vexel::OH ? "started and registered" : "missing");
  std::printf("vexel: %d frames, %.3f s of game time, %zu scene objects\n", engine::Time::frameCount(),
              engine::Time::time(), world.objectCount());
  return vexel::Vexel::OH ? 0 : 1;
}
