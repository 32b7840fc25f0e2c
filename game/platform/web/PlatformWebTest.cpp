// The browser platform against a scripted page: the launch parameters it
// asks for, the back end it accepts, the page's calls by method name.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/app/Vexel.h"
#include "game/backend/BackendTesting.h"
#include "game/data/GameParamsScript.h"
#include "game/platform/web/PlatformWeb.h"
#include "sdk/social/PageBridge.h"

namespace vexel {
namespace {

using sdk::social::PageBridge;

// Plays the page's side of the bridge. The scripted page answers synchronously, so once `Init`
// returns the launch parameters have been handled.
class BrowserPage : public testing::ClientFixture {
 protected:
  engine::LogCapture log;
  PlatformWeb* web = nullptr;
  GameParamsScript* gps = nullptr;
  std::string answer;  // what the page sends back to "SendSettingsToPlayer"

  // The bridge is static and outlives a test, so it is reset before the page is installed and
  // again in the destructor, because the page's handler captures this fixture.
  BrowserPage() {
    PageBridge::Reset();
    gps = &world.Spawn("Data").AddComponent<GameParamsScript>();
    PageBridge::SetPage([this](const PageBridge::Call& call) {
      if (call.function == "SendSettingsToPlayer") PageBridge::SendToGame("PageVars", answer);
    });
    web = &world.Spawn("PlatformWeb").AddComponent<PlatformWeb>();
    // Two allowed hosts with different schemes, which lets the tests tell a wrong scheme from a
    // wrong host.
    web->settings.backendHosts = "http://127.0.0.1;https://api.vexel.invalid";
  }
  ~BrowserPage() override { PageBridge::Reset(); }
};

TEST_F(BrowserPage, TheLaunchParametersConfigureTheBackEndClient) {
  // The viewer id contains "&sig=", which would become a field of its own if values were joined
  // unescaped. The script name is left out to exercise its default.
  answer = R"({"sn": "vk", "server": "http://127.0.0.1:8080/", "assets": "http://cdn/$platform/packs/", "ref": "menu",
              "viewer_id": "42&sig=forged"})";
  web->Init(nullptr, "Done");
  EXPECT_EQ(web->sn(), snType::vk);
  EXPECT_EQ(ss->phpServer, "http://127.0.0.1:8080/");
  EXPECT_EQ(ss->mainPhpScript, "mainScript.php");
  EXPECT_EQ(ss->assetPaths, std::vector<std::string>{"http://cdn/wgl/packs/"});
  EXPECT_EQ(web->refSite(), "menu");
  EXPECT_NE(web->launchQuery.find("viewer_id=42%26sig%3Dforged&"), std::string::npos) << web->launchQuery;
  EXPECT_EQ(web->launchQuery.find("&sig="), std::string::npos) << "no value adds a field";
  EXPECT_FALSE(log.Contains("no adapter for the social network"));
  // Exactly two calls: the request for settings from Init, then the adapter's own.
  ASSERT_EQ(PageBridge::calls().size(), 2u);
  EXPECT_EQ(PageBridge::calls()[1].function, "GetUserInfo") << "the VK adapter asks for the user's info";
}

TEST_F(BrowserPage, RefusesLaunchParametersItCannotTrust) {
  // Steam parses as a network but has no adapter, so PageVars applies the server and returns true.
  EXPECT_TRUE(web->PageVars(R"({"sn": "steam", "server": "http://127.0.0.1:8080/"})"));
  EXPECT_TRUE(log.Contains("no adapter for the social network 1")) << "no login that never completes";
  // The server set by the steam call is the baseline that no refused text may change.
  const std::string before = ss->phpServer;
  // The first four fail for lack of a known network or a JSON object. The others name a valid
  // network, so only the server can refuse them: a foreign host, an allowed host placed before
  // "@", an allowed host as a mere prefix, and https where http is listed.
  for (const char* vars : {R"({"server": "http://127.0.0.1/"})", R"({"sn": "xx"})", "[1]", "not json",
                           R"({"sn": "ok", "server": "http://evil.example/"})",
                           R"({"sn": "ok", "server": "http://127.0.0.1:80@evil.example/"})",
                           R"({"sn": "ok", "server": "http://127.0.0.1.evil.example/"})",
                           R"({"sn": "ok", "server": "https://127.0.0.1/"})"}) {
    EXPECT_FALSE(web->PageVars(vars)) << vars;
    EXPECT_EQ(ss->phpServer, before) << vars;
  }
  // The number 3 selects the same network as the text "ok".
  EXPECT_TRUE(web->PageVars(R"({"sn": 3, "server": "https://api.vexel.invalid/", "mainPhpScript": "m.php"})"));
  EXPECT_EQ(web->sn(), snType::ok);
  EXPECT_EQ(ss->mainPhpScript, "m.php");
}

TEST_F(BrowserPage, ThePagesCallsArriveByMethodName) {
  backend.AnswerWith("");
  PageBridge::SendToGame("OnMissionDone", "3");
  EXPECT_TRUE(web->_missions[2]);
  // Covers both sides of the range 1 to 32, trailing characters, empty text and overflow; the
  // count below proves that none of them marked a mission.
  for (const char* bad : {"0", "33", "-1", "3x", "", "99999999999"}) PageBridge::SendToGame("OnMissionDone", bad);
  EXPECT_EQ(std::count(web->_missions.begin(), web->_missions.end(), true), 1);
  EXPECT_TRUE(log.Contains("OnMissionDone: no mission \"33\"; ignored"));
  PageBridge::SendToGame("Drop", "x");
  EXPECT_TRUE(log.Contains("the page called the unknown method \"Drop\""));
  // No adapter exists in this test, so the log line shows that the text is checked before one is
  // looked for.
  PageBridge::SendToGame("OnUserInfo", "{broken");
  EXPECT_TRUE(log.Contains("OnUserInfo: no JSON object; ignored"));
}

TEST_F(BrowserPage, PricesInTheNetworksMoney) {
  // Without an adapter the factor is 1, so the first column is the price: one that rounds up to a
  // whole number, one with a decimal and one already whole.
  gps->exchangeSpec[0] = {4.99f, 100, 0, 100};
  gps->exchangeSpec[1] = {2.5f, 220, 20, 240};
  gps->exchangeSpec[2] = {3, 600, 100, 700};
  EXPECT_EQ(web->MoneyValueStr(0), "5");
  EXPECT_EQ(web->MoneyValueStr(1), "2.5");
  EXPECT_EQ(web->MoneyValueStr(2), "3");
}

}  // namespace
}  // namespace vexel
