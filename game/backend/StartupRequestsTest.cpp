/*
 * Drives the start-up requests of ServerScript against a fake backend and checks the posted forms,
 * the retry through the connection-error menu, and which failures reach the caller. The fixture
 * hooks a recording UI into the script and fixes the device fields, so the signed bodies can be
 * compared as whole texts. The request tests start a load, pump frames with RunUntil until a
 * callback or a screen flag changes, and then read what the backend recorded. The last test uses a
 * bare world and calls the helpers directly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>

#include "engine/base/Log.h"
#include "game/backend/BackendTesting.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/backend/StartupUi.h"

namespace vexel {
namespace {

using testing::ClientFixture;
using testing::FakeStartupUi;

// The '@' in the uid and the '=' in the secret make the form test cover escaping too: they must
// arrive as %40 and %3D.
LoginIdentity PhoneDevice() {
  LoginIdentity who;
  who.playerUID = "mob@ba1e39a3d12767c556d299f2250fb153";
  who.secret = "UGh9QGujLwFlMzB7SHA2GPuyOsXhKDE=";
  who.platformName = "mobile";
  who.sn = snType::mobile;
  who.runtimePlatform = "Android";
  return who;
}

class StartupRequestsTest : public ClientFixture {
 protected:
  FakeStartupUi ui;
  StartupRequestsTest() {
    ss->startupUi = &ui;
    // The space has to come out as %20 in "dn". This value and the platform number are part of the
    // signed form, so changing either one changes the expected body.
    ss->deviceModel = "Pixel 7";
    ss->platformNumber = 11;
  }
};

TEST_F(StartupRequestsTest, StartConfigurationFormAndAnswer) {
  backend.AnswerWith(R"({"show_cmp":1,"admemreq":["4000;100;3;500"]})");
  // A default json is null, which serves as "no answer yet" for the wait below.
  nlohmann::json got;
  ss->LoadStartConfig([&](const nlohmann::json& j) { got = j; });
  ASSERT_TRUE(RunUntil([&] { return !got.is_null(); }));
  EXPECT_TRUE(got.contains("show_cmp"));
  auto posts = backend.Hits("POST");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].body,
            "b=1079&conf0=1&dn=Pixel%207&pt=11&requestCode=1&ucmcode=0&sig=f1a22a34b00f5c4e0a18e48cb69f9851");
}

TEST_F(StartupRequestsTest, AFailedStartConfigurationOffersARetry) {
  // httplib runs handlers on its own worker threads, hence the atomic.
  std::atomic<int> n{0};
  backend.Answer([&](const httplib::Request&, httplib::Response& res) {
    if (++n <= 2) {
      res.status = 404;  // the first try and its resend after the probe
    } else {
      res.set_content("{}", "application/json");
    }
  });
  int answers = 0;
  ss->LoadStartConfig([&](const nlohmann::json& j) { answers += j.is_object(); });
  ASSERT_TRUE(RunUntil([&] { return ui.opened == 1; }));
  EXPECT_EQ(ui.ended, 1);
  EXPECT_EQ(answers, 0);
  EXPECT_FALSE(screens->isError);  // the menu, not the link-error screen
  ASSERT_TRUE(ui.button);

  ui.button();
  // The overlay and the hiding of the menu are checked before another frame is pumped, so the
  // click handler must do both at once.
  EXPECT_EQ(ui.began, (std::vector<std::string>{"Loading Profile"}));
  EXPECT_EQ(ui.hidden, 1);
  ASSERT_TRUE(RunUntil([&] { return answers == 1; }));
  EXPECT_EQ(backend.Count("POST"), 3u);
}

TEST_F(StartupRequestsTest, LoginFormOfAFirstPhoneLogin) {
  // The explicit size 4 keeps the zero bytes, at which a plain C string would end. The first byte,
  // 8, is the length of {"tz":0}.
  const std::string segment = std::string("\x08\0\0\0", 4).append("{\"tz\":0}").append("ae4188cec3497267eee3ade8c35a6d17");
  backend.AnswerWith(segment);
  std::vector<uint8_t> bytes;
  ss->LoadPlayersParams(PhoneDevice(), [&](const std::vector<uint8_t>& b) { bytes = b; }, nullptr);
  ASSERT_TRUE(RunUntil([&] { return !bytes.empty(); }));
  // The caller gets the whole answer, with the leading bytes and the trailing digits still on it.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), segment);
  auto posts = backend.Hits("POST");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].body,
            "age=0&b=1079&pt=Android&requestCode=1&secret=UGk8JXjbMiImQuQ4CBB6KQmtHxVmVVI%3D&session_key=&sex=0&"
            "sn=mobile&snt=mobile&uid=mob%40ba1e39a3d12767c556d299f2250fb153&v=2.7.0&"
            "sig=cf88cdb1bf1a35919160902b4e043474");
}

TEST_F(StartupRequestsTest, LoginFieldsWinOverExtraFields) {
  // In the first row the identity has no prewUID, so the extra guid stays; in the second row
  // "dev-1" replaces it. The extra "v" and "uid" lose both times.
  struct Case {
    std::optional<std::string> prew, nick;
    std::string ref;
    std::vector<std::string> expected;  // fields that must appear
    std::vector<std::string> absent;
  } cases[] = {
      {std::nullopt, std::nullopt, "", {"challenge=c1", "guid=g-old", "uid=mob%40ba1e", "v=2.7.0"}, {"v=9", "newname", "ref="}},
      {"dev-1", "Player", "vk.com", {"guid=dev-1", "newname=Player", "ref=vk.com"}, {"guid=g-old"}},
  };
  for (const auto& c : cases) {
    // Without this, at(0) below would read the post of the previous case.
    backend.Clear();
    LoginIdentity who = PhoneDevice();
    who.prewUID = c.prew;
    who.defaultNickname = c.nick;
    who.refSite = c.ref;
    RequestParams ext{{"v", "9"}, {"uid", "x"}, {"guid", "g-old"}, {"challenge", "c1"}};
    bool done = false;
    ss->LoadPlayersParams(who, &ext, [&](const std::vector<uint8_t>&) { done = true; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return done; }));
    std::string body = backend.Hits("POST").at(0).body;
    for (const auto& f : c.expected) EXPECT_NE(body.find(f), std::string::npos) << f << " in " << body;
    for (const auto& f : c.absent) EXPECT_EQ(body.find(f), std::string::npos) << f << " in " << body;
  }
}

TEST_F(StartupRequestsTest, LoginFailuresGoToTheCaller) {
  backend.AnswerWith("", 404);
  std::string failure;
  bool answered = false;
  ss->LoadPlayersParams(PhoneDevice(), [&](const std::vector<uint8_t>&) { answered = true; },
                        [&](const std::string& e) { failure = e; });
  ASSERT_TRUE(RunUntil([&] { return !failure.empty(); }));
  EXPECT_FALSE(answered);
  EXPECT_EQ(failure, "HTTP/1.1 404 Not Found");
  EXPECT_FALSE(screens->isError);

  // A ban answer reaches neither callback.
  failure.clear();
  backend.AnswerWith("ban");
  ss->LoadPlayersParams(PhoneDevice(), [&](const std::vector<uint8_t>&) { answered = true; },
                        [&](const std::string& e) { failure = e; });
  ASSERT_TRUE(RunUntil([&] { return screens->isBan; }));
  // Gives a late callback time to run, since the checks below are about something not happening.
  StepFor(0.1);
  EXPECT_FALSE(answered);
  EXPECT_TRUE(failure.empty());
}

TEST(StartupRequests, LoginAnswerHelpersAndCodes) {
  engine::testing::World world;
  auto& ss = world.Spawn("ss").AddComponent<ServerScript>();
  int id = 1001;
  ss.playerIdSource = [&] { return id; };
  ss.secret_token = "a b&";
  EXPECT_EQ(ss.AuthPhoton(), "username=1001&token=a%20b%26");
  EXPECT_EQ(ss.serverId(), 1001);

  engine::LogCapture log;
  ss.onLogin(R"({"ok":true})");
  EXPECT_FALSE(log.Contains("Bad login!"));
  // Only a JSON true under "ok" passes: a number, false, text that is not JSON and an array are
  // each logged as an error.
  for (const char* bad : {R"({"ok":1})", R"({"ok":false})", "x", "[]"}) {
    log.Clear();
    ss.onLogin(bad);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Bad login!")) << bad;
  }
  EXPECT_EQ(ToInt(ServerRequestCode::ImHere), 32);
  EXPECT_EQ(ToInt(ServerRequestCode::SendEndLevel), 15);
  EXPECT_EQ(ToInt(ServerRequestCode::ClanTaskReload), 8383);
  EXPECT_EQ(snTypeName(snType::gamecenter_deprecated), "gamecenter_deprecated");
}

}  // namespace
}  // namespace vexel
