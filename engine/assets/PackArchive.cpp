/*
 * Opens a zip held in memory through libzip, checks its whole index once, and afterwards serves
 * entries by name. Open fills a shared Impl with the bytes, the archive handle and a map from name
 * to index and size; lookups, Read and OpenReader go through that map. Read decompresses a whole
 * entry and checks its length, while OpenReader returns a reader that takes pieces and shares
 * ownership of the Impl. Failures give an empty result, with a message where the caller passed a
 * place for one.
 */
#include "engine/assets/PackArchive.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <unordered_map>

#include "engine/assets/AssetFolder.h"

namespace engine {

// The archive reads straight out of `bytes`, so that vector must not change or go away while
// `archive` is open. The destructor body runs before the members are destroyed, which closes the
// archive while its buffer still exists. Copies of a PackArchive share one Impl.
struct PackArchive::Impl {
  std::vector<uint8_t> bytes;
  zip_t* archive = nullptr;
  std::vector<std::string> names;
  std::unordered_map<std::string, std::pair<zip_uint64_t, uint64_t>> entries;  // name -> (index, size)

  ~Impl() {
    if (archive) zip_discard(archive);
  }
};

// The limit counts bytes, and a name of exactly maxLength passes. The cast to unsigned char keeps
// UTF-8 names valid: where char is signed, a byte such as 0xC3 is negative and would count as
// below 0x20.
bool PackArchive::IsSafeEntryName(std::string_view name, size_t maxLength) {
  if (name.size() > maxLength || !AssetFolder::IsSafeName(name)) return false;
  // Nor drive letters or control characters, which other systems read as paths.
  return std::none_of(name.begin(), name.end(), [](char c) { return c == ':' || static_cast<unsigned char>(c) < 0x20; });
}

namespace {

// For zip_fclose, which returns its error as a code. The text belongs to `e`, so it is copied
// before zip_error_fini.
std::string ZipError(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

bool IsLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  // Zips made on Unix keep the file mode in the upper 16 bits: 0120777 << 16 shifts back to
  // 0120777, and the S_IFMT mask leaves 0120000, a link.
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

std::optional<PackArchive> PackArchive::Open(std::vector<uint8_t> bytes, std::string& error, const Limits& limits) {
  if (bytes.empty()) {
    error = "not a pack: empty file";
    return std::nullopt;
  }
  auto impl = std::make_shared<Impl>();
  impl->bytes = std::move(bytes);
  zip_error_t zerr;
  zip_error_init(&zerr);
  // The 0 leaves the buffer in our ownership; libzip neither copies nor frees it. The bytes were
  // moved into the Impl first so that this pointer stays valid.
  zip_source_t* source = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &zerr);
  if (!source) {
    error = std::string("not a pack: ") + zip_error_strerror(&zerr);
    zip_error_fini(&zerr);
    return std::nullopt;
  }
  // On success the archive owns the source; on failure it is still ours, so only that branch frees
  // it.
  impl->archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
  if (!impl->archive) {
    error = std::string("not a pack: ") + zip_error_strerror(&zerr);
    zip_error_fini(&zerr);
    zip_source_free(source);
    return std::nullopt;
  }
  zip_error_fini(&zerr);

  const zip_int64_t count = zip_get_num_entries(impl->archive, 0);
  if (count < 0 || static_cast<uint64_t>(count) > limits.maxEntries) {
    error = "pack has too many entries (" + std::to_string(count) + ")";
    return std::nullopt;
  }
  uint64_t total = 0;
  // The early returns below need no cleanup, since dropping `impl` discards the archive.
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(impl->archive, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
      error = "pack entry " + std::to_string(i) + " is unreadable";
      return std::nullopt;
    }
    std::string name = st.name;
    // Folders count toward maxEntries but get no place in `names` or `entries`.
    if (!name.empty() && name.back() == '/') continue;  // a folder
    if (!IsSafeEntryName(name, limits.maxNameLength) || IsLink(impl->archive, i)) {
      error = "pack entry name refused: \"" + name.substr(0, 80) + "\"";
      return std::nullopt;
    }
    // With limits of 1000 an entry and 1500 in total, two entries of 800 each pass the first test,
    // but the second makes 1600 and is refused.
    if (st.size > limits.maxEntryBytes || total + st.size > limits.maxTotalBytes) {
      error = "pack entry too large: \"" + name + "\"";
      return std::nullopt;
    }
    total += st.size;
    if (!impl->entries.emplace(name, std::make_pair(i, static_cast<uint64_t>(st.size))).second) {
      error = "pack entry named twice: \"" + name + "\"";
      return std::nullopt;
    }
    // The map has its own copy of the name by now, so this one can be moved. The vector keeps
    // archive order, which the unordered map does not.
    impl->names.push_back(std::move(name));
  }
  return PackArchive(std::move(impl));
}

const std::vector<std::string>& PackArchive::names() const { return impl_->names; }

bool PackArchive::Contains(std::string_view name) const { return impl_->entries.count(std::string(name)) != 0; }

std::optional<uint64_t> PackArchive::Size(std::string_view name) const {
  auto it = impl_->entries.find(std::string(name));
  if (it == impl_->entries.end()) return std::nullopt;
  return it->second.second;
}

uint64_t PackArchive::archiveBytes() const { return impl_->bytes.size(); }

std::optional<std::vector<uint8_t>> PackArchive::Read(std::string_view name, std::string* error) const {
  auto fail = [&](std::string why) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  auto it = impl_->entries.find(std::string(name));
  if (it == impl_->entries.end()) return fail("no entry \"" + std::string(name) + "\"");
  const auto [index, size] = it->second;
  zip_file_t* file = zip_fopen_index(impl_->archive, index, 0);
  if (!file) return fail("entry \"" + std::string(name) + "\": " + zip_strerror(impl_->archive));
  std::vector<uint8_t> out(size);
  zip_int64_t got = size ? zip_fread(file, out.data(), size) : 0;
  // One byte more must not come: the index's size is all there is.
  uint8_t extra = 0;
  // This read also takes libzip to the end of the data, where it compares the CRC-32.
  zip_int64_t more = got >= 0 ? zip_fread(file, &extra, 1) : -1;
  // Copied before zip_fclose, which frees the file and its error text.
  std::string why = got < 0 || more < 0 ? zip_file_strerror(file) : "";
  int closed = zip_fclose(file);
  if (got < 0 || more != 0 || static_cast<uint64_t>(got) != size || closed != 0) {
    if (why.empty()) why = closed != 0 ? ZipError(closed) : "size differs from the index";
    return fail("entry \"" + std::string(name) + "\" is damaged: " + why);
  }
  return out;
}

namespace {

// Holding the Impl as an untyped shared pointer lets a reader outlive the PackArchive it came
// from. The destructor closes the file before `archive_` is released, as libzip needs the archive
// until then.
class ZipEntryReader final : public PackArchive::EntryReader {
 public:
  ZipEntryReader(std::shared_ptr<const void> archive, zip_file_t* file, uint64_t size)
      : archive_(std::move(archive)), file_(file), left_(size) {}
  ~ZipEntryReader() override { zip_fclose(file_); }
  int64_t Read(uint8_t* out, size_t size) override {
    // Never past the index's size, which the archive's limits bounded.
    const size_t want = static_cast<size_t>(std::min<uint64_t>(size, left_));
    if (want == 0) return 0;
    const zip_int64_t got = zip_fread(file_, out, want);
    if (got < 0) return -1;
    // Counts what came, not what was asked for, so short reads are fine. With 10 bytes left, a
    // full read of 8 leaves 2, the next asks for 2 at most, and then 0 marks the end.
    left_ -= static_cast<uint64_t>(got);
    return got;
  }

 private:
  std::shared_ptr<const void> archive_;
  zip_file_t* file_;
  uint64_t left_;
};

}  // namespace

std::unique_ptr<PackArchive::EntryReader> PackArchive::OpenReader(std::string_view name, std::string* error) const {
  auto it = impl_->entries.find(std::string(name));
  if (it == impl_->entries.end()) {
    if (error) *error = "no entry \"" + std::string(name) + "\"";
    return nullptr;
  }
  const auto [index, size] = it->second;
  zip_file_t* file = zip_fopen_index(impl_->archive, index, 0);
  if (!file) {
    if (error) *error = "entry \"" + std::string(name) + "\": " + zip_strerror(impl_->archive);
    return nullptr;
  }
  return std::make_unique<ZipEntryReader>(impl_, file, size);
}

}  // namespace engine
