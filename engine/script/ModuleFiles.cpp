/*
 * Turns a module name into the bytes of a file below a root folder. ReadFileBelow first checks the
 * name as text, then resolves links and checks where the file really lies, and only then looks at
 * its size and reads it. FolderModules::Load calls it for require and logs the reason for a
 * failure.
 */
#include "engine/script/ModuleFiles.h"

#include <fstream>
#include <system_error>

#include "engine/base/Log.h"

namespace engine::script {

namespace fs = std::filesystem;

bool IsPlainRelativePath(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  // The `<=` gives a trailing slash one more, empty part: for "lib/" start becomes 4, equal to the
  // size, and the name is refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> ReadFileBelow(const fs::path& root, std::string_view name, size_t maxBytes,
                                         std::string* error) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error != nullptr) *error = std::move(why);
    return std::nullopt;
  };
  if (root.empty()) return fail("no folder to read from");
  std::string quoted = "'";
  quoted.append(name);
  quoted += '\'';
  if (!IsPlainRelativePath(name)) return fail(quoted + " is not a plain relative path");
  std::error_code ec;
  fs::path base = fs::weakly_canonical(root, ec);
  if (ec) return fail("the folder " + root.string() + " cannot be resolved");
  fs::path file = fs::weakly_canonical(base / fs::path(std::string(name)), ec);
  if (ec || !fs::is_regular_file(file, ec)) return fail("no file " + quoted);
  // This compares path text only, so both sides must already be resolved. A link to a file beside
  // the root gives "../outside.lua", whose first part is "..".
  auto rel = file.lexically_relative(base);
  if (rel.empty() || *rel.begin() == "..") return fail(quoted + " leads outside its folder");
  auto size = fs::file_size(file, ec);
  if (ec) return fail("cannot read " + quoted);
  if (size > maxBytes) return fail(quoted + " is larger than " + std::to_string(maxBytes) + " bytes");
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  // A file that became shorter since it was measured fails here, so no partly filled buffer is
  // returned.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return fail("cannot read " + quoted);
  return bytes;
}

std::optional<std::string> FolderModules::Load(std::string_view name) {
  std::string error;
  auto source = ReadFileBelow(root_, name, maxBytes_, &error);
  // The caller only gets nullopt, so the log is where the reason remains.
  if (!source) Log::Warning("script: module '" + std::string(name) + "': " + error);
  return source;
}

}  // namespace engine::script
