#pragma once
// A fresh client as the main job runs it, every frame stepped, playing an offline match.
#include <filesystem>
#include <functional>
#include <system_error>

#include "apps/vexel/ClientAssembly.h"
#include "apps/vexel/OfflineBattle.h"
#include "apps/vexel/StartupChain.h"
#include "apps/vexel/SteppedFrames.h"
#include "engine/assets/PackCache.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

namespace vexel {

// A fresh client as the main job runs it: every frame stepped, the start-up
// included, then the offline `battle`; `prepare` may change the profile first.
// `after` runs once the match is over, with the client and its back end still up.
inline app::BattleResult PlayFreshSteppedMatch(const std::filesystem::path& dir, const app::BattleOptions& battle,
                                               const std::function<void()>& prepare = {},
                                               const std::function<void()>& after = {}) {
  std::filesystem::create_directories(dir);
  engine::Prefs::Open((dir / "prefs.sqlite").string());
  const std::filesystem::path previousPacks = engine::PackCache::Folder();
  engine::PackCache::SetFolder(dir / "packs");
  app::BattleResult result;
  {
    engine::World world;
    world.MakeCurrent();
    app::RegisterBuiltInResources(world);
    app::AssembleClient();
    app::BuildFirstScene();
    app::StartupOptions options;
    options.backendDb = (dir / "players.sqlite").string();
    options.keyStore = (dir / "keys").string();
    options.stepSeconds = 0.02f;
    app::SteppedFrames(world, options.stepSeconds).Frames(10, 60);
    const app::StartupResult started = app::RunStartupChain(world, options);
    if (started.ok) {
      if (prepare) prepare();
      result = app::PlayOfflineBattle(world, battle);
      if (after) after();
    }
  }
  engine::PackCache::SetFolder(previousPacks);
  engine::Prefs::Close();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return result;
}

}  // namespace vexel
