// The settings screen's row of social buttons in the assembled client: each
// opens its network's page from the profile's link table; a network without a
// link opens nothing, and a link that is no web address is refused.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

class SocialLinks : public testing::MenuClient {
 protected:
  bool AtOtherSettings() {
    return Tap(InUi("btn_OPTIONS_ZR")) && RunUntil([] { return Shown("OPTIONS_ZR"); }, 5) &&
           Tap(InUi("OPTIONS_ZR/filter_other")) && RunUntil([] { return Shown("OPTIONS_ZR/socialUrl"); }, 5);
  }
  // The link the tap opened, or "" when it opened none.
  std::string Opened(const char* button) {
    const size_t before = engine::Application::openedUrls.size();
    if (!Tap(InUi(std::string("socialUrl/") + button))) return "(not tapped)";
    return engine::Application::openedUrls.size() == before + 1 ? engine::Application::openedUrls.back() : "";
  }
};

TEST_F(SocialLinks, EachButtonOpensItsNetworksPageAndOnlyAWebAddress) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(AtOtherSettings());
  const struct {
    const char* button;
    std::string url;
  } shipped[] = {{"btnVk", "https://vk.com/vexelgame"},
                 {"btnInstagram", "https://www.instagram.com/vexelgame"},
                 {"btnFacebook", "https://www.facebook.com/vexelgame"},
                 {"btnDiscord", "https://discord.gg/vexelgame"},
                 {"btnYoutube", "https://www.youtube.com/@vexelgame"}};
  for (const auto& c : shipped) EXPECT_EQ(Opened(c.button), c.url) << c.button;

  engine::LogCapture log;
  EXPECT_EQ(Opened("btnSteam"), "") << "the table has no page in that network";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "Network missed"));

  // The table is the profile's: the first entry of a network counts, and only a web address opens.
  auto& urls = Vexel::GPS->NetworksURLConfig.URLs;
  urls.insert(urls.begin(), NetworkUrl{SocialNetworks::Discord, "file:///etc/passwd"});
  urls.insert(urls.begin(), NetworkUrl{SocialNetworks::Steam, "http://store.example.com/app/1"});
  EXPECT_EQ(Opened("btnSteam"), "http://store.example.com/app/1");
  log.Clear();
  EXPECT_EQ(Opened("btnDiscord"), "") << "the first Discord entry is no web address";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "file:///etc/passwd"));
  for (const char* bad : {"javascript:alert(1)", "https://", "https://a b", "HTTPS//x"}) {
    urls.front().URL = bad;
    EXPECT_EQ(Opened("btnSteam"), "") << bad;
  }
}

}  // namespace
}  // namespace vexel
