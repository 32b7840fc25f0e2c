/*
 * Checks the phone platform's rating flow, social quest and missions, viral tasks, links,
 * achievements and advert console command. The fixture puts one PlatformMobile into the test
 * world, and the tests call it directly, through the IPlatform interface or by message name.
 * Results are read from what the fake SDKs counted, the posts the local back end received, the
 * opened addresses and the log. The SDK fakes keep static state, so it is reset before it is
 * relied on.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/MessagesTable.h"
#include "engine/render/Material.h"
#include "game/app/Vexel.h"
#include "game/data/TaskBox.h"
#include "game/net/online/OnlineManager.h"
#include "game/platform/PlatformLinks.h"
#include "game/platform/SocialProgress.h"
#include "game/platform/mobile/MaxSdk.h"
#include "game/platform/mobile/PlatformTesting.h"
#include "sdk/ads/Ads.h"
#include "sdk/review/ReviewManager.h"
#include "sdk/signin/PlayGames.h"

namespace vexel {
namespace {

class PhoneExtras : public testing::PhoneFixture {
 protected:
  // Owned by the scene object made in the constructor; this is a plain pointer to it.
  PlatformMobile* p = nullptr;
  PhoneExtras() {
    sdk::review::ReviewManager::Reset();
    sdk::signin::PlayGames::Reset();
    auto& object = world.Spawn("Extras");
    object.SetActive(false);  // no start-up: only the extras are looked at
    p = &object.AddComponent<PlatformMobile>();
    // The address is set while the object is inactive, so it is in place when the component is
    // activated.
    p->phpServer = ss->phpServer;
    object.SetActive(true);
    // Both ids are set to 7, the value the mission report is later searched for.
    playerId = 7;
    gps->playerId = 7;
  }
  // The bodies of the posts of one request code.
};

TEST_F(PhoneExtras, TheRatingFlowShowsAtMostOncePerRun) {
  p->ShowRateApp();
  // The second call finds the manager already made and no info left for it, so one manager and one
  // launch are expected.
  p->ShowRateApp();
  StepFor(0.2);
  EXPECT_EQ(sdk::review::ReviewManager::made, 1);
  EXPECT_EQ(sdk::review::ReviewManager::launches, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "App Rated?"));

  // A failed preparation leaves nothing to launch, now or later.
  auto& otherObject = world.Spawn("Other");
  otherObject.SetActive(false);
  // A fresh platform is needed because the first one already holds a manager and would not prepare
  // again.
  auto& other = otherObject.AddComponent<PlatformMobile>();
  other.phpServer = ss->phpServer;
  otherObject.SetActive(true);
  sdk::review::ReviewManager::Reset();
  sdk::review::ReviewManager::requestError = sdk::review::ReviewErrorCode::PlayStoreNotFound;
  other.ShowRateApp();
  StepFor(0.1);
  // The failed preparation left its manager behind, so this call neither asks again nor launches:
  // one request, no launches.
  other.ShowRateApp();
  StepFor(0.1);
  EXPECT_EQ(sdk::review::ReviewManager::requests, 1);
  EXPECT_EQ(sdk::review::ReviewManager::launches, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Something went wrong in preparation flow."));
}

TEST_F(PhoneExtras, MissionsFromTheProfileOnlyEverAddAndBadValuesChangeNothing) {
  // Reached on the platform interface, as every caller reaches them.
  ASSERT_EQ(Vexel::SN.get(), p);
  IPlatform& sn = *Vexel::SN;
  // 5 is binary 101, so missions 0 and 2 are done and mission 1 is not.
  sn.missionsFromServer(nlohmann::json{{"m", 5}, {"c", "1"}, {"money", "100"}, {"bonus", "3;2"}});
  EXPECT_TRUE(sn.isMissionDone(0));
  EXPECT_FALSE(sn.isMissionDone(1));
  EXPECT_TRUE(sn.isMissionDone(2));
  EXPECT_EQ(sn.socialQuest().money, "100");
  // A readable mask of 0 takes no mission away, and the three unreadable forms leave the marks
  // alone.
  for (const char* later : {R"({"m":0})", R"({"m":"x"})", R"("m")", "null"})
    sn.missionsFromServer(nlohmann::json::parse(later));
  EXPECT_TRUE(sn.isMissionDone(0));
  EXPECT_TRUE(sn.isMissionDone(2));
  EXPECT_TRUE(sn.isQuestDone()) << "no adapter: done";
}

// A hostile "sq" keeps what it cannot read as it was, says so, and never shows more than the dialog can.
TEST_F(PhoneExtras, AnUnreadableSocialQuestFieldIsLoggedAndLeavesItsDefault) {
  // One answer and what must be read from it. An empty optional means the field was not taken, and
  // pairs is the number of bonus entries.
  struct Case {
    const char* sq;
    std::optional<uint32_t> missions;
    std::optional<bool> taken;
    const char* money;
    size_t pairs;
    bool error;
  };
  // Builds "1;1;2;1;3;1" and so on up to "17;1", which is 17 pairs, one more than the 16 accepted.
  const std::string longList = [] {
    std::string t = "1;1";
    for (int i = 2; i <= 17; ++i) t += ";" + std::to_string(i) + ";1";
    return t;
  }();
  // The mask is tried at both sides of its 32-bit limit: 4294967295 is taken, 4294967296 is not.
  // The refused money text has 33 characters, one over the limit, and "3;2;4" leaves a number
  // without its partner.
  const Case cases[] = {
      {R"({"m":"5","c":"0","money":"2000","gold":"0","bonus":"3;2"})", 5u, false, "2000", 1, false},
      {R"({"m":4294967295,"c":1})", 4294967295u, true, "", 0, false},
      {R"({"m":"-1","c":"x"})", std::nullopt, std::nullopt, "", 0, true},
      {R"({"m":"4294967296"})", std::nullopt, std::nullopt, "", 0, true},
      {R"({"money":"123456789012345678901234567890123"})", std::nullopt, std::nullopt, "", 0, true},
      {R"({"bonus":"3;2;4"})", std::nullopt, std::nullopt, "", 0, true},
      {R"({"bonus":""})", std::nullopt, std::nullopt, "", 0, true},
      {R"([1,2])", std::nullopt, std::nullopt, "", 0, true},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that an error logged for an earlier one is not counted again.
    log.Clear();
    const auto got = SocialProgress::ReadQuestAnswer(nlohmann::json::parse(c.sq));
    EXPECT_EQ(got.missions, c.missions) << c.sq;
    EXPECT_EQ(got.taken, c.taken) << c.sq;
    EXPECT_EQ(got.quest.money, c.money) << c.sq;
    EXPECT_EQ(got.quest.bonus.size(), c.pairs) << c.sq;
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, ""), c.error) << c.sq;
  }
  const auto seventeen = SocialProgress::ReadQuestAnswer(nlohmann::json{{"bonus", longList}});
  EXPECT_TRUE(seventeen.quest.bonus.empty()) << "more pairs than the reward icons";
}

TEST_F(PhoneExtras, AMissionDoneIsMarkedReportedAndAnnouncedOnlyForOneToThirtyTwo) {
  struct Listener : engine::Behaviour {
    std::vector<int> got;
    // A value that is no integer is recorded as -1, so it would show up in the comparison instead
    // of being lost.
    void OnViralMissionDone(const engine::Value& n) { got.push_back(static_cast<int>(n.AsInteger().value_or(-1))); }
    ENGINE_MESSAGES_INLINE(Listener, OnViralMissionDone)
  };
  auto& listener = world.Spawn("listener").AddComponent<Listener>();
  // These cover both sides of the range, a text without digits, an empty one, a negative number
  // and a number with a tail.
  for (const char* bad : {"0", "33", "x", "", "-1", "3x"}) p->OnMissionDone(bad);
  ASSERT_TRUE(RunUntil([] { return true; }));
  EXPECT_TRUE(Sent(901).empty());
  EXPECT_TRUE(listener.got.empty());
  for (int i = 0; i < 32; ++i) EXPECT_FALSE(p->isMissionDone(i));

  p->OnMissionDone("3");
  ASSERT_TRUE(RunUntil([&] { return !Sent(901).empty(); }));
  EXPECT_TRUE(p->isMissionDone(2));
  // The report counts from 0 and the announcement from 1, so "3" appears as mission 2 here and as
  // 3 at the listener.
  EXPECT_NE(Sent(901)[0].find("mission=2"), std::string::npos);
  EXPECT_NE(Sent(901)[0].find("id=7"), std::string::npos);
  EXPECT_EQ(listener.got, std::vector<int>{3});
}

TEST_F(PhoneExtras, ViralTasksSetTheirBitAndTheEventTakesTheAnsweredState) {
  // Bit 3 alone gives 8; adding bit 2 gives 8 + 4 = 12. The second post therefore carries the
  // whole state, not just the new task.
  p->gotoViralTask(0, 3);
  p->gotoViralTask(0, 2);
  ASSERT_TRUE(RunUntil([&] { return Sent(906).size() == 2; }));
  EXPECT_NE(Sent(906)[0].find("value=8"), std::string::npos);
  EXPECT_NE(Sent(906)[1].find("value=12"), std::string::npos);
  EXPECT_EQ(engine::Application::openedUrls.size(), 1u) << "task 2 opens no store page";
  EXPECT_TRUE(p->isViralTaskDone(0, 3));
  // 35 modulo 32 is 3, the bit set by the first call.
  EXPECT_TRUE(p->isViralTaskDone(0, 35)) << "bits counted modulo 32";

  int bonuses = 0;
  backend.AnswerWith("not json");
  p->EventDone(0, [&] { ++bonuses; });
  ASSERT_TRUE(RunUntil([&] { return Sent(906).size() == 3; }));
  // The post being received does not mean its answer has been handled, so some time passes before
  // checking that nothing changed.
  StepFor(0.1);
  EXPECT_EQ(p->getViralEvent(0)->state, 131071) << "set before the request; a bad answer changes nothing";
  EXPECT_EQ(bonuses, 0);
  // The value arrives as text and replaces the state instead of being added to it: 131071, the low
  // 17 bits, becomes 65536, bit 16 alone. This time the bonus callback runs.
  backend.AnswerWith(R"({"value":"65536"})");
  p->EventDone(0, [&] { ++bonuses; });
  ASSERT_TRUE(RunUntil([&] { return bonuses == 1; }));
  EXPECT_EQ(p->getViralEvent(0)->state, 65536);

  int told = 0;
  EXPECT_TRUE(p->isViralEventDone(0, [&](int state) { told = state; }));
  EXPECT_EQ(told, 65536);
  // Two posts came from the tasks and two from EventDone; the question about the event adds none.
  EXPECT_EQ(Sent(906).size(), 4u) << "a taken bonus needs no request";
}

TEST_F(PhoneExtras, LinksOpenOnlyWebAddressesAndAchievementsNeedASignedInUser) {
  // With no adapter the named link ends without opening anything, and the next two fail the check
  // for a web address.
  p->openURL("ui_sn_url");  // no adapter
  p->openURL("file:///etc/passwd");
  p->openURL("intent://x");
  p->openURL("https://example.invalid/terms");
  EXPECT_EQ(engine::Application::openedUrls, std::vector<std::string>{"https://example.invalid/terms"});
  // A phone adapter's pages come from the platform's settings record.
  p->_po = std::make_unique<MobileBase>(p);
  // The adapter copied its pages from the static settings when it was made, so both links must
  // match the platform's settings record.
  p->openURL("ui_public_url");
  p->openURL("ui_sn_url");
  EXPECT_EQ(engine::Application::openedUrls,
            (std::vector<std::string>{"https://example.invalid/terms", p->settings.baseViral.group_url, p->settings.makerSite}));
  EXPECT_FALSE(p->settings.baseViral.group_url.empty());
  // A named link that a settings file made no web address is not opened either.
  p->_po->public_url = "javascript:alert(1)";
  p->openURL("ui_public_url");
  // Still the three addresses opened before; the script address was refused although it came
  // through a named link.
  EXPECT_EQ(engine::Application::openedUrls.size(), 3u);
  p->_po.reset();

  p->ProgressAchievement("first_blood", 100);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "User not signed in."));
  EXPECT_TRUE(sdk::signin::PlayGames::progress.empty());
  sdk::signin::PlayGames::user.authenticated = true;
  p->ProgressAchievement("first_blood", 100);
  EXPECT_EQ(sdk::signin::PlayGames::progress["first_blood"], 100);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Achievement unlocked!"));
  // The report is still sent, but its callback now gets false, which leads to the other log
  // message.
  sdk::signin::PlayGames::reportAccepted = false;
  p->ProgressAchievement("second", 50);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Achievement unlock failed!"));

  // The five bytes begin like a PNG but hold no picture, so loading must fail and be logged.
  engine::Texture picture("picture", 1, 1);
  EXPECT_FALSE(PlatformMobile::tryLoadTexture(picture, {0x89, 'P', 'N', 'G', 0}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Bad texture"));
}

// What the rest of the client asks of the host goes to the platform object.
TEST_F(PhoneExtras, TheClientsLinksAskThePlatformObject) {
  InstallPlatformLinks();
  ASSERT_EQ(Vexel::SN.get(), p);
  ASSERT_TRUE(online::OnlineManager::links().mobile);
  EXPECT_TRUE(online::OnlineManager::links().mobile());
  EXPECT_TRUE(online::OnlineManager::gameVersion().ends_with("m"));
  sdk::signin::PlayGames::user.authenticated = true;
  ASSERT_TRUE(data::TaskBox::hooks().progressAchievement);
  data::TaskBox::hooks().progressAchievement("first_blood", 100);
  EXPECT_EQ(sdk::signin::PlayGames::progress["first_blood"], 100);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Achievement unlocked!")) << "through the platform's report";
  // The installed link is kept while the platform is taken away, which shows that it looks the
  // platform up at each call.
  Vexel::SN = nullptr;
  EXPECT_FALSE(online::OnlineManager::links().mobile()) << "no platform: not a phone";
  // The links are static, so they are emptied here to keep them from later tests.
  online::OnlineManager::links() = {};
}

// The console's word reaches the mediation SDK that the start-up opened for its test suite.
TEST_F(PhoneExtras, TheAdsConsoleCommandOpensTheMediationSdksTestSuite) {
  sdk::ads::Mediation::Reset();
  // The counter is static and MaxSdk's Reset leaves it alone, so it is compared with its value
  // before the test, not with zero.
  const int otherProvider = MaxSdk::mediationDebuggerShown;
  Vexel::SendMonoMessage("CMD_adsdebug", {engine::Value(engine::StringArray{"adsdebug"})});
  EXPECT_EQ(sdk::ads::Mediation::testSuiteLaunches, 0) << "not started with the suite";
  // The launch is accepted only after this setting, so the same command is sent once before it and
  // once after.
  sdk::ads::Mediation::SetMetaData("is_test_suite", "enable");
  Vexel::SendMonoMessage("CMD_adsdebug", {engine::Value(engine::StringArray{"adsdebug"})});
  EXPECT_EQ(sdk::ads::Mediation::testSuiteLaunches, 1);
  EXPECT_EQ(MaxSdk::mediationDebuggerShown, otherProvider) << "the cross-promotion provider has no suite";
  sdk::ads::Mediation::Reset();
}

}  // namespace
}  // namespace vexel
