/*
 * Checks the path rules on names alone, then reads real files from a temporary folder, directly
 * and through a script's require. The fixture places one file inside the `data` root and one
 * beside it, so each test can try to reach the outer file from within.
 */
#include "engine/script/ModuleFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine::script {
namespace {

namespace fs = std::filesystem;

TEST(ModuleFiles, PlainRelativePaths) {
  struct Case {
    std::string_view name;
    bool plain;
  };
  // The last name is built with an explicit length of 3, because a plain literal would end at its
  // NUL and pass as "a".
  const Case cases[] = {
      {"a.lua", true},          {"lib/util.lua", true},   {"lib/deep/x", true},
      {"", false},              {"/etc/passwd", false},   {"../secret", false},
      {"lib/../../x", false},   {"lib/./x", false},       {"lib//x", false},
      {"lib/", false},          {"..", false},            {"a\\..\\b", false},
      {std::string_view("a\0b", 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainRelativePath(c.name), c.plain) << c.name;
}

class FolderTest : public ::testing::Test {
 protected:
  FolderTest() {
    // The running test's name is part of the path, so the tests in this fixture do not share a
    // folder; remove_all then clears leftovers of an earlier run.
    base_ = fs::temp_directory_path() / ("vexel-modules-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_ / "data" / "lib");
    Write(base_ / "data" / "lib" / "util.lua", "return 1");
    Write(base_ / "outside.lua", "return 'outside'");
  }
  ~FolderTest() override { fs::remove_all(base_); }
  // The temporary stream closes at the end of the statement, so the bytes are on disk before a
  // test reads them. It creates no folders, hence create_directories first.
  static void Write(const fs::path& p, std::string_view text) { std::ofstream(p, std::ios::binary) << text; }
  fs::path base_;
};

TEST_F(FolderTest, ReadsOnlyFilesInsideTheFolder) {
  fs::path root = base_ / "data";
  std::string error;
  EXPECT_EQ(ReadFileBelow(root, "lib/util.lua", 100, &error), "return 1");
  EXPECT_EQ(ReadFileBelow(root, "../outside.lua", 100, &error), std::nullopt);
  EXPECT_NE(error.find("not a plain relative path"), std::string::npos);
  // "link.lua" is a plain name and passes the text check, so only the check on the resolved path
  // can refuse it.
  fs::create_symlink(base_ / "outside.lua", root / "link.lua");
  EXPECT_EQ(ReadFileBelow(root, "link.lua", 100, &error), std::nullopt);
  EXPECT_NE(error.find("leads outside"), std::string::npos);
  // "return 1" is 8 bytes, over the limit of 4.
  EXPECT_EQ(ReadFileBelow(root, "lib/util.lua", 4, &error), std::nullopt);
  EXPECT_NE(error.find("larger than 4 bytes"), std::string::npos);
  EXPECT_EQ(ReadFileBelow(root, "lib", 100, &error), std::nullopt);
  EXPECT_EQ(ReadFileBelow(root, "missing.lua", 100, &error), std::nullopt);
}

TEST_F(FolderTest, RequireFindsModulesByTheirPath) {
  Options o;
  o.modules = std::make_shared<FolderModules>(base_ / "data");
  Interpreter in(o);
  CallResult r = in.Run("return require('lib/util.lua')", "test");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.first(), ScriptValue(1));
  // The script sees only "not found"; the refusal's reason is not part of the expected error.
  r = in.Run("return require('../outside.lua')", "test");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("module '../outside.lua' not found"), std::string::npos);
}

}  // namespace
}  // namespace engine::script
