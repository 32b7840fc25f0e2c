/*
 * Turns relative asset names into paths under one root folder and reads the files there. The root
 * sits in one state shared by the whole program: Root() fills it on first use, and SetRoot()
 * overwrites or clears it. ReadText() goes through ReadBytes(), which goes through Find(), so the
 * check in IsSafeName() comes before each file access.
 */
#include "engine/assets/AssetFolder.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/base/DataFolder.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

struct RootState {
  std::filesystem::path root;
  bool searched = false;
};

RootState& State() {
  static RootState state;
  return state;
}

}  // namespace

const std::filesystem::path& AssetFolder::Root() {
  RootState& s = State();
  if (!s.searched) {
    s.root = RequireDataFolder(AssetsPlaces(), "assets");
    s.searched = true;
  }
  return s.root;
}

void AssetFolder::SetRoot(std::filesystem::path root) {
  RootState& s = State();
  s.root = std::move(root);
  // Clearing the flag for an empty path makes the next Root() search afresh; otherwise the first
  // root found stays, even if the environment changes later.
  s.searched = !s.root.empty();
}

bool AssetFolder::IsSafeName(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return false;
  size_t start = 0;
  // The bound is <= so that the empty part after a trailing slash is seen: in "dir/" the first
  // part ends at 3, start becomes 4, which equals the size, and the empty part there is refused.
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view part = relative.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      // Windows takes a backslash as a separator too, and a NUL would cut the name short in a
      // C-string system call.
      if (c == '\\' || c == '\0') return false;
    }
    start = end + 1;
  }
  return true;
}

std::optional<std::filesystem::path> AssetFolder::Find(std::string_view relative) {
  if (!IsSafeName(relative)) {
    Log::Error("bad asset name: \"" + std::string(relative) + "\"");
    return std::nullopt;
  }
  const std::filesystem::path& root = Root();
  if (root.empty()) return std::nullopt;
  std::filesystem::path full = root / std::filesystem::path(std::string(relative));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(full, ec)) return std::nullopt;
  return full;
}

std::optional<std::vector<std::uint8_t>> AssetFolder::ReadBytes(std::string_view relative) {
  std::optional<std::filesystem::path> full = Find(relative);
  if (!full) {
    Log::Error("asset not found: " + std::string(relative));
    return std::nullopt;
  }
  std::ifstream in(*full, std::ios::binary);
  if (!in) {
    Log::Error("asset cannot be read: " + std::string(relative));
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    Log::Error("asset cannot be read: " + std::string(relative));
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> AssetFolder::ReadText(std::string_view relative) {
  std::optional<std::vector<std::uint8_t>> bytes = ReadBytes(relative);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine
