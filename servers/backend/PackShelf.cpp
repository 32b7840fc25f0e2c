/*
 * Reads pack folders and map files from disk, zips each in memory and keeps the archives by file
 * name for lookup. Build drives it: a folder goes through FolderEntries and a map through
 * ReadFile, and both end in Zip, whose result lands in packs_. Folder packs also get a number from
 * ContentRevision, taken over the unzipped entries. A pack that cannot be made is logged and turns
 * the result false, while the loop goes on to the next. Build fills the maps that Find reads
 * without a lock, so it has to finish before other threads look anything up.
 */
#include "servers/backend/PackShelf.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace servers::backend {

namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

// 64 << 20 is 67108864 bytes; a file of exactly that size still passes, since ReadFile refuses
// only larger ones.
constexpr uintmax_t kMaxFileBytes = 64ull << 20;

std::optional<std::string> ReadFile(const fs::path& file) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  if (ec || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that grew or shrank after its size was taken gives a different count here and is
  // refused rather than packed half written.
  if (bytes.size() != size) return std::nullopt;
  return bytes;
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values, which a plain char above 127 can be, hence the cast
  // to unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The zip archive of the entries, deflated, made in memory.
std::optional<std::string> Zip(const Entries& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (buffer == nullptr) return std::nullopt;
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    // A failed open leaves the source with the caller; after a successful one the archive owns it.
    zip_source_free(buffer);
    zip_error_fini(&error);
    return std::nullopt;
  }
  zip_source_keep(buffer);  // read back after the archive is closed
  bool ok = true;
  for (const auto& [name, bytes] : entries) {
    // The last argument 0 tells libzip not to free the bytes. It doesn't copy them either and
    // reads them only in zip_close, so `entries` must stay alive and unchanged until then.
    zip_source_t* entry = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (entry == nullptr || zip_file_add(archive, name.c_str(), entry, ZIP_FL_ENC_UTF_8) < 0) {
      // zip_file_add takes over the source only when it succeeds, so after a failure it is freed
      // here.
      if (entry != nullptr) zip_source_free(entry);
      ok = false;
      break;
    }
  }
  if (!ok) {
    // Discarding drops the archive's own reference to the buffer; the free after it drops the one
    // added by zip_source_keep.
    zip_discard(archive);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return std::nullopt;
  }
  if (zip_close(archive) != 0) {
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    zip_discard(archive);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return std::nullopt;
  }
  std::optional<std::string> out;
  if (zip_source_open(buffer) == 0) {
    // The finished length is found by seeking to the end; the position must go back to the start
    // before the read.
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    if (size >= 0) {
      std::string bytes(static_cast<size_t>(size), '\0');
      if (zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size)) == size) out = std::move(bytes);
    }
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  zip_error_fini(&error);
  return out;
}

// Every regular file under `folder`, by its path inside it, in name order.
std::optional<Entries> FolderEntries(const fs::path& folder) {
  Entries entries;
  std::error_code ec;
  // An error while walking ends the loop through `ec`, and the check after it then refuses the
  // whole folder instead of returning part of it.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    auto bytes = ReadFile(it->path());
    if (!bytes) return std::nullopt;
    // generic_string writes "/" on every platform, so a nested file is named like
    // "Deep/Thing.prefab".
    entries.emplace_back(it->path().lexically_relative(folder).generic_string(), std::move(*bytes));
  }
  if (ec) return std::nullopt;
  // Directory order is unspecified; sorting gives the same contents the same archive order and the
  // same revision on each run.
  std::sort(entries.begin(), entries.end());
  return entries;
}

// FNV-1a over the entries' names and bytes, as a positive revision number.
int32_t ContentRevision(const Entries& entries) {
  uint32_t hash = 2166136261u;
  auto mix = [&hash](std::string_view bytes) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 16777619u;
    hash = (hash ^ 0xFFu) * 16777619u;  // so that moving a byte between entries changes the hash
  };
  for (const auto& [name, bytes] : entries) mix(name), mix(bytes);
  // Clearing the top bit keeps the number from turning negative: 0x80000005 becomes 5.
  return static_cast<int32_t>(hash & 0x7FFFFFFFu);
}

}  // namespace

bool PackShelf::Build(const std::string& packsFolder, const std::string& mapsFolder) {
  bool ok = true;
  auto fail = [&ok](const std::string& why) {
    engine::Log::Error("backend: " + why);
    ok = false;
  };
  auto add = [&](std::string file, const Entries& entries) {
    // The name is moved only once the archive exists, so the failure branch can still print it.
    if (auto pack = Zip(entries))
      packs_.insert_or_assign(std::move(file), std::move(*pack));
    else
      fail("cannot make the pack " + file);
  };
  std::error_code ec;
  // A missing folder doesn't stop the build: the iterator below then starts at its end, and the
  // maps are still read.
  if (!fs::is_directory(packsFolder, ec)) fail("no packs folder " + packsFolder);
  for (fs::directory_iterator it(packsFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_directory()) continue;
    const std::string name = it->path().filename().string();
    if (auto entries = FolderEntries(it->path())) {
      add(name + ".pack", *entries);
      revisions_.insert_or_assign(name, ContentRevision(*entries));
    } else
      fail("cannot read the pack folder " + it->path().string());
  }
  if (!fs::is_directory(mapsFolder, ec)) fail("no maps folder " + mapsFolder);
  for (fs::directory_iterator it(mapsFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& map = it->path();
    if (!it->is_regular_file() || map.extension() != ".map") continue;
    const std::string name = map.stem().string();
    auto bytes = ReadFile(map);
    if (!bytes) {
      fail("cannot read the map " + map.string());
      continue;
    }
    Entries entries{{name + ".map", std::move(*bytes)}};
    fs::path scene = map;
    scene.replace_extension(".scene");
    // A map without its record is served as it is: the client then has no scene for it.
    if (auto record = fs::exists(scene, ec) ? ReadFile(scene) : std::nullopt)
      entries.emplace_back(name + ".scene", std::move(*record));
    // Only the pack's name is lowered; the entries keep their case, so "One.map" is served as
    // "one.unity3d" with "One.map" inside.
    add(Lower(name) + ".unity3d", entries);
  }
  return ok;
}

// The match is exact and case-sensitive. std::less<> lets the view be compared without building a
// string. The pointer refers to the shelf's own copy, so it must not outlive the shelf or a
// rebuild.
const std::string* PackShelf::Find(std::string_view file) const {
  auto it = packs_.find(file);
  return it == packs_.end() ? nullptr : &it->second;
}

}  // namespace servers::backend
