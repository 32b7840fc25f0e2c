/*
 * Keeps packs as files in one folder, with the name and revision in the file name as the only
 * index. Has, Read, Store and Remove check the pack name before FileOf turns it into a path. Store
 * opens the bytes as a pack, writes them to a side file, renames that into place and then removes
 * the other revisions, which Revisions finds by listing the folder. The chosen folder is the only
 * state held in memory.
 */
#include "engine/assets/PackCache.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/assets/PackArchive.h"
#include "engine/base/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// An empty path means no folder has been chosen yet.
fs::path& FolderSlot() {
  static fs::path folder;
  return folder;
}

// A variable that is set but empty counts as unset. With none of the three, packs go under the
// system's temporary folder.
fs::path DefaultFolder() {
  if (const char* v = std::getenv("VEXEL_PACK_CACHE"); v && *v) return v;
  if (const char* v = std::getenv("XDG_CACHE_HOME"); v && *v) return fs::path(v) / "vexel" / "packs";
  if (const char* v = std::getenv("HOME"); v && *v) return fs::path(v) / ".cache" / "vexel" / "packs";
  return fs::temp_directory_path() / "vexel-packs";
}

// 1 GiB; Read checks it before allocating.
constexpr uint64_t kMaxCachedPackBytes = 1ull << 30;

}  // namespace

const fs::path& PackCache::Folder() {
  // The environment is read on first use and the answer kept, so later changes to it have no
  // effect. After SetFolder with an empty path, the default is worked out again.
  if (FolderSlot().empty()) FolderSlot() = DefaultFolder();
  return FolderSlot();
}

void PackCache::SetFolder(fs::path folder) { FolderSlot() = std::move(folder); }

// Without separators a name cannot lead out of the folder, and without "@" the split between name
// and revision in a file name stays clear.
bool PackCache::IsPackName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

fs::path PackCache::FileOf(std::string_view name, int revision) {
  return Folder() / (std::string(name) + "@" + std::to_string(revision) + ".pack");
}

bool PackCache::Has(std::string_view name, int revision) {
  if (!IsPackName(name)) return false;
  std::error_code ec;
  // Only a regular file of our own counts: a link placed in the folder is not followed.
  return fs::is_regular_file(fs::symlink_status(FileOf(name, revision), ec));
}

std::optional<std::vector<uint8_t>> PackCache::Read(std::string_view name, int revision) {
  if (!Has(name, revision)) return std::nullopt;
  const fs::path file = FileOf(name, revision);
  std::error_code ec;
  const uint64_t size = fs::file_size(file, ec);
  if (ec || size > kMaxCachedPackBytes) {
    Log::Error("Pack cache: cannot read " + file.string());
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes(size);
  // Also fails when the file turns out shorter than the size just read.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    Log::Error("Pack cache: cannot read " + file.string());
    return std::nullopt;
  }
  return bytes;
}

bool PackCache::Store(std::string_view name, int revision, const std::vector<uint8_t>& bytes) {
  if (!IsPackName(name)) {
    Log::Error("Pack cache: refused pack name \"" + std::string(name.substr(0, 80)) + "\"");
    return false;
  }
  std::string error;
  // Open takes its vector by value, so a copy is checked and `bytes` is still there to be written.
  if (!PackArchive::Open(bytes, error)) {
    Log::Error("Pack cache: " + std::string(name) + " not stored, " + error);
    return false;
  }
  std::error_code ec;
  // An error here is not looked at: without the folder the stream below fails to open, and that is
  // reported.
  fs::create_directories(Folder(), ec);
  const fs::path file = FileOf(name, revision);
  // In the same folder, so the rename stays within one file system. Revisions passes over it
  // because it does not end in ".pack".
  const fs::path aside = file.string() + ".part";
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Brings write errors out before the stream is tested; the block then closes the file ahead of
    // the rename.
    out.flush();
    if (!out) {
      Log::Error("Pack cache: cannot write " + aside.string());
      fs::remove(aside, ec);
      return false;
    }
  }
  fs::rename(aside, file, ec);
  if (ec) {
    Log::Error("Pack cache: cannot store " + file.string() + ": " + ec.message());
    fs::remove(aside, ec);
    return false;
  }
  // Only after the rename, so a failed store leaves the earlier copy. Every other revision goes,
  // higher numbers included.
  for (int old : Revisions(name))
    if (old != revision) Remove(name, old);
  return true;
}

void PackCache::Remove(std::string_view name, int revision) {
  if (!IsPackName(name)) return;
  std::error_code ec;
  fs::remove(FileOf(name, revision), ec);
}

std::vector<int> PackCache::Revisions(std::string_view name) {
  std::vector<int> out;
  if (!IsPackName(name)) return out;
  std::error_code ec;
  const std::string prefix = std::string(name) + "@";
  for (fs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (file.size() <= prefix.size() + 5 || file.compare(0, prefix.size(), prefix) != 0 ||
        file.compare(file.size() - 5, 5, ".pack") != 0)
      continue;
    const std::string digits = file.substr(prefix.size(), file.size() - prefix.size() - 5);
    char* stop = nullptr;
    long v = std::strtol(digits.c_str(), &stop, 10);
    // The number must fill the whole text, so "1a" is left out.
    if (!digits.empty() && *stop == '\0' && v >= INT32_MIN && v <= INT32_MAX) out.push_back(static_cast<int>(v));
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool PackCache::ClearCache() {
  std::error_code ec;
  bool ok = true;
  for (fs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code, so that one file that cannot be removed does not end the loop over
    // `ec`.
    std::error_code rm;
    if (it->path().extension() == ".pack" || it->path().extension() == ".part") fs::remove(it->path(), rm);
    if (rm) ok = false;
  }
  return ok;
}

}  // namespace engine
