#pragma once
// Script files below one folder. A name is a relative path of plain parts
// ("lib/util.lua"): no absolute paths, no "." or ".." parts, no backslashes or
// NULs, and the file must resolve (links followed) inside the folder. So a
// name a script gives never becomes a free file path.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/script/Interpreter.h"

namespace engine::script {

bool IsPlainRelativePath(std::string_view name);

// The file's bytes; nullopt with the reason in `error` when the name is not
// plain, the file is missing, outside the folder, unreadable or larger than
// `maxBytes`.
std::optional<std::string> ReadFileBelow(const std::filesystem::path& root, std::string_view name, size_t maxBytes,
                                         std::string* error = nullptr);

// `require` from files below a folder; the name is the file's path as it is.
class FolderModules : public ModuleLoader {
 public:
  explicit FolderModules(std::filesystem::path root, size_t maxBytes = size_t{1} << 20)
      : root_(std::move(root)), maxBytes_(maxBytes) {}
  std::optional<std::string> Load(std::string_view name) override;
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  size_t maxBytes_;
};

}  // namespace engine::script
