#pragma once
// The folder of built-in content (assets/ in the source tree). It is taken from
// the environment variable VEXEL_ASSETS when set, else from an install's
// share/vexel/assets beside the program's bin/, else from the source folder the
// build recorded; a program that finds none stops at once, saying where it
// looked. Paths are relative to it, with "/" between parts; absolute paths and
// ".." are refused so that a name read from a record can never reach outside the folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetFolder {
 public:
  // The folder in use; the program stops when there is none.
  static const std::filesystem::path& Root();
  // Replaces the folder (tests, tools); an empty path searches again.
  static void SetRoot(std::filesystem::path root);

  // The file's full path when `relative` is a valid name of an existing file.
  static std::optional<std::filesystem::path> Find(std::string_view relative);
  // The file's contents; a missing or unreadable file is logged and gives nullopt.
  static std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view relative);
  static std::optional<std::string> ReadText(std::string_view relative);

  // True for a relative name without empty, "." or ".." parts.
  static bool IsSafeName(std::string_view relative);
};

}  // namespace engine
