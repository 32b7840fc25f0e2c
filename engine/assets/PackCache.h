#pragma once
// The on-device cache of downloaded asset packs: one file per pack and
// revision ("<name>@<revision>.pack") in one folder. A pack is written aside
// first, checked to open as a pack, and only then renamed into place, so a
// partial or damaged download never replaces a good copy; older revisions of
// that pack are removed once a newer one is in. Pack names are plain names
// (letters, digits, "_", "-", "."), never paths. Main thread only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PackCache {
 public:
  // The folder in use: $VEXEL_PACK_CACHE, else $XDG_CACHE_HOME/vexel/packs, else
  // $HOME/.cache/vexel/packs; SetFolder replaces it (tests).
  static const std::filesystem::path& Folder();
  static void SetFolder(std::filesystem::path folder);

  static bool IsPackName(std::string_view name);
  // Whether the cache holds that pack at that revision.
  static bool Has(std::string_view name, int revision);
  // The cached bytes; nullopt when absent or unreadable.
  static std::optional<std::vector<uint8_t>> Read(std::string_view name, int revision);
  // Writes aside, checks, renames; false (logged) when the bytes are no pack or
  // the write failed, leaving what was cached before.
  static bool Store(std::string_view name, int revision, const std::vector<uint8_t>& bytes);
  // Drops one cached pack (a copy found damaged).
  static void Remove(std::string_view name, int revision);
  // The cached revisions of a pack, ascending.
  static std::vector<int> Revisions(std::string_view name);
  // Empties the cache; false when something could not be removed.
  static bool ClearCache();

 private:
  static std::filesystem::path FileOf(std::string_view name, int revision);
};

}  // namespace engine
