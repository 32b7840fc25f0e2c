/*
 * Keeps keys and values as hex text in one file; the path is the only state held in memory. Get,
 * Set and Delete read the whole file again each time, and a change writes the whole map to a
 * temporary file that is then renamed over the old one. Open only records the path, and an empty
 * path counts as closed.
 */
#include "sdk/keystore/KeyStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "engine/base/Log.h"

namespace sdk::keystore {

namespace {

std::string& StorePath() {
  static std::string path;
  return path;
}

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // unsigned char keeps the index in range: byte 0xff gives 15 and 15, written ff, while a
  // negative char would index before digits.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "6b" becomes 6 * 16 + 11 = 107, the letter k. An odd length or a character that Hex does not
// write, capitals included, gives nullopt. Empty text gives an empty string, so an empty value
// survives the round trip.
std::optional<std::string> Unhex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = Nibble(text[i]), lo = Nibble(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

using Entries = std::map<std::string, std::string, std::less<>>;

// Lines "hexkey hexvalue"; a file that breaks the form reads as nothing.
std::optional<Entries> Read() {
  Entries entries;
  const int fd = ::open(StorePath().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return entries;  // not made yet
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<size_t>(n));
    // Stops at most one buffer past the limit instead of reading a huge file to its end. n is
    // positive here, so the check after the loop tests the size as well.
    if (text.size() > KeyStore::kMaxFileBytes) break;
  }
  ::close(fd);
  if (n < 0 || text.size() > KeyStore::kMaxFileBytes) {
    engine::Log::Error("keystore: the store file is unreadable or too large");
    return std::nullopt;
  }
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    // For a last line without a newline this lands one past the end, which also ends the loop.
    at = end + 1;
    const size_t blank = line.find(' ');
    auto key = blank == std::string_view::npos ? std::nullopt : Unhex(line.substr(0, blank));
    auto value = blank == std::string_view::npos ? std::nullopt : Unhex(line.substr(blank + 1));
    if (!key || !value) {
      engine::Log::Error("keystore: the store file is damaged");
      return std::nullopt;
    }
    entries[*key] = *value;
  }
  return entries;
}

// Key k with value v becomes the line "6b 76". The data is synced before the rename, so the
// store's path holds either the old content or the complete new one, and a failed write leaves the
// old store in place.
bool Write(const Entries& entries) {
  std::string text;
  for (const auto& [key, value] : entries) text += Hex(key) + " " + Hex(value) + "\n";
  const std::string temp = StorePath() + ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    engine::Log::Error("keystore: cannot write the store file");
    return false;
  }
  // The mode passed to open counts only when it creates the file; a leftover .new file would
  // otherwise keep its own mode.
  bool ok = ::fchmod(fd, 0600) == 0;
  size_t done = 0;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  // The call stands left of ok so that fsync, and close after it, run even when a write has
  // failed.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), StorePath().c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    engine::Log::Error("keystore: cannot write the store file");
  }
  return ok;
}

bool Usable(std::string_view key) {
  if (StorePath().empty()) {
    engine::Log::Error("keystore: the store is not open");
    return false;
  }
  return !key.empty() && key.size() <= KeyStore::kMaxKeyBytes;
}

}  // namespace

void KeyStore::Open(std::string path) { StorePath() = std::move(path); }
void KeyStore::Close() { StorePath().clear(); }
bool KeyStore::isOpen() { return !StorePath().empty(); }

std::optional<std::string> KeyStore::Get(std::string_view key) {
  if (!Usable(key)) return std::nullopt;
  auto entries = Read();
  if (!entries) return std::nullopt;
  auto it = entries->find(key);
  if (it == entries->end()) return std::nullopt;
  return it->second;
}

bool KeyStore::Set(std::string_view key, std::string_view value) {
  if (!Usable(key) || value.size() > kMaxValueBytes) return false;
  auto entries = Read();
  if (!entries) entries.emplace();  // a damaged store is replaced
  (*entries)[std::string(key)] = std::string(value);
  return Write(*entries);
}

bool KeyStore::Delete(std::string_view key) {
  if (!Usable(key)) return false;
  auto entries = Read();
  if (!entries) return false;
  // Deleting an absent key succeeds without rewriting the file.
  if (entries->erase(std::string(key)) == 0) return true;
  return Write(*entries);
}

}  // namespace sdk::keystore
