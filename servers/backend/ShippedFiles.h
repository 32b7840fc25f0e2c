#pragma once
// Where the back end finds the files it ships with: the client's assets folder
// (packs, maps, seasons, the catalogue and the rating record) and its own
// fixtures (the start configuration, the local web login keys). Each is found
// as engine/base/DataFolder.h says: VEXEL_ASSETS or VEXEL_BACKEND_FIXTURES, an
// install's share/vexel/assets or share/vexel/backend, the source tree's.
#include <filesystem>
#include <string>
#include <string_view>

namespace servers::backend {

const std::filesystem::path& ShippedAssets();
const std::filesystem::path& ShippedFixtures();
// A file of the fixtures, as a path string.
std::string FixtureFile(std::string_view name);
// A file or folder of the assets, as a path string.
std::string AssetsFile(std::string_view name);

}  // namespace servers::backend
