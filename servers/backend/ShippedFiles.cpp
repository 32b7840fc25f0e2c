#include "servers/backend/ShippedFiles.h"

#include "engine/base/DataFolder.h"

namespace servers::backend {

const std::filesystem::path& ShippedAssets() {
  static const std::filesystem::path folder = engine::RequireDataFolder(engine::AssetsPlaces(), "assets");
  return folder;
}

const std::filesystem::path& ShippedFixtures() {
  static const std::filesystem::path folder =
      engine::RequireDataFolder({"VEXEL_BACKEND_FIXTURES", "backend", VEXEL_BACKEND_FIXTURES_DEFAULT}, "back end fixtures");
  return folder;
}

std::string FixtureFile(std::string_view name) { return (ShippedFixtures() / name).string(); }

std::string AssetsFile(std::string_view name) { return (ShippedAssets() / name).string(); }

}  // namespace servers::backend
