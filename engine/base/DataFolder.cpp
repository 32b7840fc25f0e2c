/*
 * Picks one data folder from an ordered list of places. FindDataFolder tests each candidate
 * through IsFolder and notes it in a text as it goes; RequireDataFolder turns an empty result into
 * that text on stderr and an exit with status 1.
 */
#include "engine/base/DataFolder.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

bool IsFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  // The error_code overload does not throw, so a path that cannot be examined counts as no folder.
  return !dir.empty() && std::filesystem::is_directory(dir, ec);
}

}  // namespace

DataFolderPlaces AssetsPlaces() { return {"VEXEL_ASSETS", "assets", VEXEL_ASSETS_DEFAULT}; }

std::filesystem::path FindDataFolder(const DataFolderPlaces& places, std::string* looked,
                                     const std::filesystem::path& program) {
  std::string tried;
  // Notes the place before testing it, so the text also names the one that succeeds, but none
  // after it.
  const auto place = [&](const std::string& label, const std::filesystem::path& dir) {
    tried += (tried.empty() ? "" : ", ") + label + dir.string();
    return IsFolder(dir);
  };
  std::filesystem::path result;
  const char* env = places.variable != nullptr ? std::getenv(places.variable) : nullptr;
  if (env != nullptr && *env != '\0') {
    // Set means meant: a wrong value is not covered up by another folder.
    if (place(std::string(places.variable) + "=", env)) result = env;
  } else {
    if (places.variable != nullptr) tried = std::string(places.variable) + " (not set)";
    std::error_code ec;
    const std::filesystem::path exe = program.empty() ? std::filesystem::read_symlink("/proc/self/exe", ec) : program;
    // Two parents up from the program: /opt/bin/vexel gives /opt/share/vexel/assets. A failed link
    // read or an empty name skips this place and leaves it out of the text.
    const std::filesystem::path installed =
        ec || places.installed.empty() ? std::filesystem::path()
                                       : exe.parent_path().parent_path() / "share" / "vexel" / places.installed;
    if (!installed.empty() && place("", installed)) {
      result = installed;
    } else if (place("", places.built)) {
      result = places.built;
    }
  }
  if (looked != nullptr) *looked = tried;
  return result;
}

std::filesystem::path RequireDataFolder(const DataFolderPlaces& places, std::string_view what,
                                        const std::filesystem::path& program) {
  std::string looked;
  std::filesystem::path found = FindDataFolder(places, &looked, program);
  if (found.empty()) {
    // The precision bounds the print, as a string_view need not end in a null.
    std::fprintf(stderr, "no %.*s folder found; looked in %s\n", static_cast<int>(what.size()), what.data(),
                 looked.c_str());
    std::exit(1);
  }
  return found;
}

}  // namespace engine
