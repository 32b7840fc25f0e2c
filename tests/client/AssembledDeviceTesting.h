#pragma once
// A phone of its own for an assembled client in a test: its preferences and
// pack cache in `dir`, the world current, the client assembled and its first
// scene built; the folder starts empty, and it goes and the pack cache comes
// back at the end.
#include <filesystem>

#include "apps/vexel/ClientAssembly.h"
#include "engine/assets/PackCache.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

namespace vexel::testing {

struct AssembledDevice {
  std::filesystem::path dir;
  std::filesystem::path previousPacks;
  engine::World world;

  explicit AssembledDevice(std::filesystem::path folder) : dir(std::move(folder)) {
    // A folder left by a run that was killed (its process id taken again) would
    // give this phone that run's player and answered consent.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    engine::Prefs::Open((dir / "prefs.sqlite").string());
    previousPacks = engine::PackCache::Folder();
    engine::PackCache::SetFolder(dir / "packs");
    world.MakeCurrent();
    app::RegisterBuiltInResources(world);
    app::AssembleClient();
    app::BuildFirstScene();
  }
  ~AssembledDevice() {
    engine::PackCache::SetFolder(previousPacks);
    engine::Prefs::Close();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  AssembledDevice(const AssembledDevice&) = delete;
  AssembledDevice& operator=(const AssembledDevice&) = delete;
};

}  // namespace vexel::testing
