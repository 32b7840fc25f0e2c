/*
 * Turns a relative asset name into the file's contents, checking the name before it is joined to
 * the folder. Both a refused name and an unreadable file are logged and give nullopt.
 */
#include "engine/ui/AssetText.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace engine::ui {
namespace {

bool SafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // The bound is inclusive so that a trailing slash is seen: "a/" yields the parts "a" and "", and
  // the empty part is refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadAssetText(std::string_view relative) {
  if (!SafeName(relative)) {
    Log::Error("UI: refused asset name \"" + std::string(relative) + "\"");
    return std::nullopt;
  }
  const char* env = std::getenv("VEXEL_ASSETS");
  std::filesystem::path path = std::filesystem::path(env && *env ? env : "assets") / std::string(relative);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("UI: cannot read asset " + path.string());
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file inserts nothing and returns an empty string, not nullopt.
  text << in.rdbuf();
  return text.str();
}

}  // namespace engine::ui
