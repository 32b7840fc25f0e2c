/*
 * Checks how the signing secret is derived and how a request is signed with it. The
 * SigningSeedTest cases write a settings file into a temporary asset root, run ServerScript::Init
 * and compare phpSecret with the MD5 of the expected seed. The plain tests call SignRequest
 * directly and compare key order, sent fields and signatures, some built in place with GetMD5 and
 * some fixed.
 */
#include "game/backend/RequestSigning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/assets/AssetFolder.h"
#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "game/app/AuxFunc.h"
#include "game/backend/ServerScript.h"

namespace vexel {
namespace {

// The MD5 of the development seed, as the first test below confirms. The fixed signatures further
// down depend on it, so a new development seed changes them too.
const std::string kSecret = "a2d3f7e647b1c9540c8293958d869c45";

std::vector<std::string> Keys(const SignedForm& form) {
  std::vector<std::string> keys;
  for (const auto& f : form.fields) keys.push_back(f.first);
  return keys;
}

TEST(RequestSigning, TheSecretIsTheMd5OfTheSeed) {
  EXPECT_EQ(ServerScript::kDevelopmentSeed.size(), 62u);
  EXPECT_EQ(AuxFunc::GetMD5(ServerScript::kDevelopmentSeed), kSecret);
}

class SigningSeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per process: ctest runs these tests side by side.
    root_ = std::filesystem::temp_directory_path() / ("signing_seed_test-" + std::to_string(getpid()));
    std::filesystem::create_directories(root_ / "config");
    engine::AssetFolder::SetRoot(root_);
  }
  void TearDown() override {
    // The root is reset before the folder goes, so the asset code is not left pointing at a
    // deleted directory.
    engine::AssetFolder::SetRoot({});
    std::filesystem::remove_all(root_);
  }
  void Settings(const std::string& json) { std::ofstream(root_ / "config/BackendSettings.json") << json; }
  ServerScript& Client() { return world.Spawn("ss").AddComponent<ServerScript>(); }

  std::filesystem::path root_;
  engine::testing::World world;
};

TEST_F(SigningSeedTest, TheSeedComesFromTheSettings) {
  // Any text other than the development seed will do here; being different is what keeps the
  // release build from warning.
  const std::string seed(62, 's');
  Settings(R"({"$type": "BackendSettings", "signingSeed": ")" + seed + R"("})");
  engine::LogCapture log;
  auto& ss = Client();
  ss.releaseBuild = true;
  ss.Init();
  EXPECT_EQ(ss.phpSecret, AuxFunc::GetMD5(seed));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
  for (const auto& e : log.entries()) EXPECT_EQ(e.message.find(seed), std::string::npos) << e.message;
}

TEST_F(SigningSeedTest, WithoutOneTheDevelopmentSeedSignsAndAReleaseBuildWarnsOnce) {
  Settings(R"({"$type": "BackendSettings"})");
  for (bool release : {false, true}) {
    SCOPED_TRACE(release ? "release" : "development");
    engine::LogCapture log;
    // Each pass spawns a new component, because Init does its work once per instance. The second
    // Init call below shows that the warning is not repeated.
    auto& ss = Client();
    ss.releaseBuild = release;
    ss.Init();
    ss.Init();
    EXPECT_EQ(ss.phpSecret, kSecret);
    const size_t warnings = release ? 1 : 0;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), warnings);
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "this release build signs with the development seed"), release);
  }
}

TEST(RequestSigning, KeysSortInTheInvariantCultureOrder) {
  RequestParams p{{"id", "1"}, {"b", "2"}, {"Ab", "3"}, {"a", "4"}, {"requestCode", "5"}};
  auto form = SignRequest(p, kSecret);
  // Plain byte order would put "Ab" first, since 'A' is 65 and 'a' is 97.
  EXPECT_EQ(Keys(form), (std::vector<std::string>{"a", "Ab", "b", "id", "requestCode", "sig"}));
  EXPECT_EQ(form.sig, AuxFunc::GetMD5("a=4Ab=3b=2id=1requestCode=5" + kSecret));

  std::vector<std::string> keys{"B", "b", "a1", "a", "A", "_x", "1", "session_key", "sex", "secret"};
  std::sort(keys.begin(), keys.end(), [](auto& x, auto& y) { return RequestKeyLess(x, y); });
  // "a" and "A" tie on the letter and are split by case, yet both come before "a1", because case
  // counts only once the rest is equal.
  EXPECT_EQ(keys, (std::vector<std::string>{"_x", "1", "a", "A", "a1", "b", "B", "secret", "session_key", "sex"}));
}

TEST(RequestSigning, AbsentValuesAreLeftOutAndEmptyOnesSigned) {
  RequestParams p{{"token", std::nullopt}, {"session_key", ""}, {"a", "1"}};
  auto form = SignRequest(p, kSecret);
  EXPECT_EQ(Keys(form), (std::vector<std::string>{"a", "session_key", "sig"}));
  EXPECT_EQ(form.fields[1].second, "");
  EXPECT_EQ(form.sig, AuxFunc::GetMD5("a=1session_key=" + kSecret));
}

// Signatures the local back end checks, computed by hand from the signing rule.
TEST(RequestSigning, FixtureSignatures) {
  // For the keep-alive case the signed text is id=1001requestCode=32token=tok1001 followed by the
  // secret. The order in which the fields are listed here has no effect, as the map and then
  // SignRequest sort them.
  struct Case {
    const char* name;
    RequestParams params;
    const char* sig;
  } cases[] = {
      {"keep-alive", {{"requestCode", "32"}, {"token", "tok1001"}, {"id", "1001"}}, "278cb591093c51db8d435e08270efad5"},
      {"start configuration",
       {{"conf0", "1"}, {"dn", "Pixel 7"}, {"pt", "11"}, {"b", "1079"}, {"ucmcode", "0"}, {"requestCode", "1"}},
       "f1a22a34b00f5c4e0a18e48cb69f9851"},
      {"open case", {{"box_id", "18"}, {"requestCode", "910"}, {"token", "tok1001"}, {"id", "1001"}},
       "8a34577d6379c96466d55ed506325349"},
      {"login",
       {{"v", "2.7.0"},
        {"b", "1079"},
        {"uid", "mob@ba1e39a3d12767c556d299f2250fb153"},
        {"pt", "Android"},
        {"sn", "mobile"},
        {"snt", "mobile"},
        {"sex", "0"},
        {"age", "0"},
        {"session_key", ""},
        {"secret", "UGh9QGujLwFlMzB7SHA2GPuyOsXhKDE="},
        {"requestCode", "1"}},
       "cf88cdb1bf1a35919160902b4e043474"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = SignRequest(c.params, kSecret);
    EXPECT_EQ(form.sig, c.sig);
    EXPECT_EQ(form.fields.back(), (std::pair<std::string, std::string>{"sig", c.sig}));
  }
}

}  // namespace
}  // namespace vexel
