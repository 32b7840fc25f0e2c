#pragma once
// Folders of data the programs ship (the client's assets, the back end's
// fixtures), found alike by the client, the servers and the tests: the
// environment variable when set, else the folder an install put beside the
// program (<prefix>/share/vexel/<name> for <prefix>/bin/<program>), else the
// source folder the build recorded.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct DataFolderPlaces {
  const char* variable = nullptr;       // e.g. "VEXEL_ASSETS"
  std::string_view installed;           // the name under share/vexel
  std::filesystem::path built;          // the build's default
};

// The places of the client's built-in content (assets/ of the source tree),
// which the client, the back end and the tests share.
DataFolderPlaces AssetsPlaces();

// The first existing folder of the places in that order; empty when none
// exists, with `looked` (when given) naming every place tried. `program` is
// the running program's path; empty reads /proc/self/exe.
std::filesystem::path FindDataFolder(const DataFolderPlaces& places, std::string* looked = nullptr,
                                     const std::filesystem::path& program = {});

// FindDataFolder, or the program stops at once with one line naming where it looked.
std::filesystem::path RequireDataFolder(const DataFolderPlaces& places, std::string_view what,
                                        const std::filesystem::path& program = {});

}  // namespace engine
