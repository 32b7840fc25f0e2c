/*
 * Assembles the client on a world, steps its first scene for the asked number of frames and
 * reports the outcome. StartAppRoot sets the name server, calls AssembleClientOn, runs the frames
 * and then gathers an AppRootResult, which PrintAppRoot turns into one log line.
 */
#include "apps/vexel/AppRootStage.h"

#include <cstdio>

#include "apps/vexel/ClientAssembly.h"
#include "apps/vexel/MatchRun.h"
#include "apps/vexel/SteppedFrames.h"
#include "engine/audio/AudioOutput.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"

namespace vexel::app {

void AssembleClientOn(engine::World& world, const std::string& soundTo) {
  // Comes first because the sound, assembly and scene calls below are not handed a world.
  world.MakeCurrent();
  engine::AudioOutput::Open(soundTo);
  RegisterBuiltInResources(world);
  AssembleClient();
  BuildFirstScene();
}

AppRootResult StartAppRoot(engine::World& world, const AppRootOptions& options) {
  // Before the start-up, whose menu may connect already.
  if (!options.nameServer.empty()) UseNameServer(options.nameServer);
  AssembleClientOn(world, options.soundTo);
  SteppedFrames(world, options.stepSeconds).Frames(options.frames, 60);

  AppRootResult result;
  // Looked at after the frames, so an app root that went away while they ran counts as missing.
  result.ok = Vexel::OH != nullptr;
  result.frames = engine::Time::frameCount();
  result.gameSeconds = engine::Time::time();
  result.sceneObjects = world.objectCount();
  return result;
}

void PrintAppRoot(const AppRootResult& result) {
  if (!result.ok) {
    engine::Log::Print("vexel: app root missing\n");
    return;
  }
  char line[160];
  // snprintf cuts a longer text at the buffer's 160 bytes, terminator included.
  std::snprintf(line, sizeof line,
                "vexel: app root started and registered; %d frames, %.3f s of game time, %zu scene objects",
                result.frames, result.gameSeconds, result.sceneObjects);
  engine::Log::Info(line);
}

}  // namespace vexel::app
