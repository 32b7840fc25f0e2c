/*
 * Checks the name rules on their own, then lookup, reading, error logging and the environment
 * variable against a small real folder tree. The fixture builds that tree in the temp directory
 * and points the shared root at it before each of its tests, then resets the root and deletes the
 * tree.
 */
#include "engine/assets/AssetFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/base/Log.h"

namespace engine {
namespace {

class AssetFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the path, so different fixture tests run side by side in
    // separate processes do not share a tree.
    base_ = std::filesystem::temp_directory_path() /
            ("assetfolder_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(base_);
    std::filesystem::create_directories(base_ / "assets" / "config");
    Write(base_ / "assets" / "config" / "a.json", "{}");
    // A real file beside the root, so "../secret.txt" would be found if the name check let it
    // through.
    Write(base_ / "secret.txt", "outside");
    AssetFolder::SetRoot(base_ / "assets");
  }
  void TearDown() override {
    // Otherwise the shared state would still point at the deleted folder.
    AssetFolder::SetRoot({});
    std::filesystem::remove_all(base_);
  }
  static void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }

  std::filesystem::path base_;
};

TEST(AssetFolderNames, OnlyRelativeNamesInsideTheFolderAreSafe) {
  struct Case {
    const char* name;
    bool safe;
  };
  const Case cases[] = {
      {"a.json", true},        {"config/a.json", true}, {"", false},      {"/etc/passwd", false},
      {"../secret.txt", false}, {"a/../b", false},      {"a//b", false},  {"./a", false},
      {"a/.", false},          {"a\\b", false},         {"dir/", false},  {"..", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AssetFolder::IsSafeName(c.name), c.safe) << c.name;
}

TEST_F(AssetFolderTest, FindsAndReadsFilesUnderTheRoot) {
  EXPECT_EQ(AssetFolder::Find("config/a.json"), base_ / "assets" / "config" / "a.json");
  EXPECT_EQ(AssetFolder::ReadText("config/a.json"), "{}");
  std::optional<std::vector<std::uint8_t>> bytes = AssetFolder::ReadBytes("config/a.json");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 2u);
  // A folder is not an asset.
  EXPECT_FALSE(AssetFolder::Find("config"));
}

TEST_F(AssetFolderTest, MissingAndEscapingNamesAreLoggedAndGiveNothing) {
  LogCapture log;
  EXPECT_FALSE(AssetFolder::ReadText("config/missing.json"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "asset not found: config/missing.json"));
  EXPECT_FALSE(AssetFolder::ReadText("../secret.txt"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "bad asset name"));
}

TEST_F(AssetFolderTest, RootComesFromTheEnvironment) {
  const char* old = std::getenv("VEXEL_ASSETS");
  // Copied because a later setenv may invalidate the string getenv returned.
  std::string saved = old != nullptr ? old : "";
  setenv("VEXEL_ASSETS", (base_ / "assets").c_str(), 1);
  // Drops the root set in SetUp(). It is the same path, so without this the check below would pass
  // without any search.
  AssetFolder::SetRoot({});
  EXPECT_EQ(AssetFolder::Root(), base_ / "assets");
  if (old != nullptr) {
    setenv("VEXEL_ASSETS", saved.c_str(), 1);
  } else {
    unsetenv("VEXEL_ASSETS");
  }
}

}  // namespace
}  // namespace engine
