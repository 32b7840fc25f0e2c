#pragma once
// An asset pack's archive: a zip file held in memory, read through libzip.
// Opening checks the whole index before anything is read: every entry name is
// a plain relative path (no absolute path, "..", "." or empty part, no "\"),
// names are unique, no entry is a symbolic link, and the counts and sizes stay
// within the limits, so a hostile pack can neither name a path outside itself
// nor make the reader allocate without bound. Entries are decompressed on
// demand and their CRC-32 is checked. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PackArchive {
 public:
  struct Limits {
    size_t maxEntries = 65536;
    size_t maxNameLength = 512;
    uint64_t maxEntryBytes = 64ull << 20;   // one entry, uncompressed
    uint64_t maxTotalBytes = 1ull << 30;    // all entries, uncompressed
  };

  // Nullopt with `error` set when the bytes are no valid pack.
  static std::optional<PackArchive> Open(std::vector<uint8_t> bytes, std::string& error, const Limits& limits);
  static std::optional<PackArchive> Open(std::vector<uint8_t> bytes, std::string& error) {
    return Open(std::move(bytes), error, Limits{});
  }

  // Entry names in archive order (folders left out).
  const std::vector<std::string>& names() const;
  bool Contains(std::string_view name) const;
  // The uncompressed size of an entry; nullopt when absent.
  std::optional<uint64_t> Size(std::string_view name) const;
  // The entry's bytes; nullopt (and `error`) when absent or damaged.
  std::optional<std::vector<uint8_t>> Read(std::string_view name, std::string* error = nullptr) const;
  // An entry read from its start a piece at a time, decompressed as it goes
  // (for long sounds played while they are read). The reader keeps the
  // archive alive. Main thread only, as the archive is.
  class EntryReader {
   public:
    virtual ~EntryReader() = default;
    // Up to `size` bytes into `out`; 0 at the end, -1 (logged by the caller) when damaged.
    virtual int64_t Read(uint8_t* out, size_t size) = 0;
  };
  std::unique_ptr<EntryReader> OpenReader(std::string_view name, std::string* error = nullptr) const;
  // Bytes of the archive file itself.
  uint64_t archiveBytes() const;

  // True for a name an entry may have (see above).
  static bool IsSafeEntryName(std::string_view name, size_t maxLength = 512);

 private:
  struct Impl;
  explicit PackArchive(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
