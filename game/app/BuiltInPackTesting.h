/*
 * Reads every regular file below a pack's folder into memory, builds a pack from those bytes and
 * opens it, so tests need no prepared archive on disk.
 */
#pragma once
// Test helper: a built-in pack of the content folder, zipped and opened as the
// client opens a downloaded pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetFolder.h"
#include "engine/assets/AssetPack.h"
#include "engine/assets/PackArchive.h"
#include "engine/assets/PackTesting.h"

namespace vexel::testing {

inline std::shared_ptr<engine::AssetPack> BuiltInPack(const std::string& name) {
  const std::filesystem::path root = engine::AssetFolder::Root() / "packs" / name;
  std::vector<engine::testing::PackEntry> entries;
  // A missing folder throws here, before any archive is built.
  for (const auto& file : std::filesystem::recursive_directory_iterator(root)) {
    if (!file.is_regular_file()) continue;
    std::ifstream in(file.path(), std::ios::binary);
    // Entry names are relative to the pack folder and use forward slashes on every platform.
    entries.push_back({std::filesystem::relative(file.path(), root).generic_string(),
                       std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())});
  }
  std::string error;
  std::optional<engine::PackArchive> archive = engine::PackArchive::Open(engine::testing::BuildPack(entries), error);
  // A failed open marks the test as failed but does not stop it; the caller then receives null and
  // must check for it.
  EXPECT_TRUE(archive) << error;
  return archive ? std::make_shared<engine::AssetPack>(name, std::move(*archive)) : nullptr;
}

}  // namespace vexel::testing
