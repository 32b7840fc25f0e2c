/*
 * Runs the folder search against a small tree under the temporary directory, adding and removing
 * candidates to see which one wins and what the search reports. The fixture passes its own program
 * path, so the result does not depend on where the test binary lies.
 */
#include "engine/base/DataFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "engine/base/Format.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's tree.
    base_ = fs::temp_directory_path() / ("datafolder_" + std::to_string(::getpid()));
    fs::remove_all(base_);
    fs::create_directories(base_ / "prefix" / "bin");
    fs::create_directories(base_ / "source" / "assets");
    fs::create_directories(base_ / "chosen");
  }
  void TearDown() override {
    // The environment outlives a test, so a value left here would steer the next one in this
    // process.
    unsetenv(kVariable);
    fs::remove_all(base_);
  }
  DataFolderPlaces Places() const { return {kVariable, "assets", base_ / "source" / "assets"}; }
  std::filesystem::path Find(std::string* looked = nullptr) const {
    // No such program file is created; the search only takes the parents of its path.
    return FindDataFolder(Places(), looked, base_ / "prefix" / "bin" / "vexel");
  }
  static constexpr const char* kVariable = "VEXEL_DATAFOLDER_TEST";
  fs::path base_;
};

TEST_F(DataFolderTest, TheVariableThenTheInstallThenTheBuildsFolder) {
  std::string looked;
  EXPECT_EQ(Find(&looked), base_ / "source" / "assets") << "no install: the build's folder";
  EXPECT_EQ(looked, Format("{0} (not set), {1}/prefix/share/vexel/assets, {1}/source/assets", kVariable, base_.string()));
  fs::create_directories(base_ / "prefix" / "share" / "vexel" / "assets");
  EXPECT_EQ(Find(), base_ / "prefix" / "share" / "vexel" / "assets") << "the install's own first";
  setenv(kVariable, (base_ / "chosen").c_str(), 1);
  EXPECT_EQ(Find(), base_ / "chosen") << "the variable above both";
}

TEST_F(DataFolderTest, AWrongVariableOrNoFolderFindsNothingAndSaysWhere) {
  setenv(kVariable, (base_ / "missing").c_str(), 1);
  std::string looked;
  EXPECT_EQ(Find(&looked), fs::path()) << "a wrong variable is not covered up";
  EXPECT_EQ(looked, Format("{0}={1}/missing", kVariable, base_.string()));
  // While the variable is set the other places are not tried, so it has to go first.
  unsetenv(kVariable);
  fs::remove_all(base_ / "source");
  EXPECT_EQ(Find(&looked), fs::path());
  EXPECT_NE(looked.find((base_ / "source/assets").string()), std::string::npos) << looked;
  // The exit happens in a child process, whose stderr is matched as a regular expression, hence
  // the escaped parentheses.
  EXPECT_EXIT(RequireDataFolder(Places(), "assets", base_ / "prefix" / "bin" / "vexel"), ::testing::ExitedWithCode(1),
              Format("^no assets folder found; looked in {0} \\(not set\\), ", kVariable));
}

}  // namespace
}  // namespace engine
