#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/MessagesTable.h"
#include "game/platform/mobile/MaxSdk.h"
#include "game/platform/mobile/PlatformTesting.h"
#include "sdk/review/ReviewManager.h"
#include "sdk/signin/PlayGames.h"

namespace vexel {
namespace {

class PhoneExtras : public testing::PhoneFixture {
 protected:
  PlatformMobile* p = nullptr;
  PhoneExtras() {
    sdk::review::ReviewManager::Reset();
    sdk::signin::PlayGames::Reset();
    auto& object = world.Spawn("Extras");
    object.SetActive(false);  // no start-up: only the extras are looked at
    p = &object.AddComponent<PlatformMobile>();
    p->phpServer = ss->phpServer;
    object.SetActive(true);
    playerId = 7;
    gps->playerId = 7;
  }
  // The bodies of the posts of one request code.
};

TEST_F(PhoneExtras, TheRatingFlowShowsAtMostOncePerRun) {
  p->ShowRateApp();
  p->ShowRateApp();
  StepFor(0.2);
  EXPECT_EQ(sdk::review::ReviewManager::made, 1);
  EXPECT_EQ(sdk::review::ReviewManager::launches, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "App Rated?"));

  // A failed preparation leaves nothing to launch, now or later.
  auto& otherObject = world.Spawn("Other");
  otherObject.SetActive(false);
  auto& other = otherObject.AddComponent<PlatformMobile>();
  other.phpServer = ss->phpServer;
  otherObject.SetActive(true);
  sdk::review::ReviewManager::Reset();
  sdk::review::ReviewManager::requestError = sdk::review::ReviewErrorCode::PlayStoreNotFound;
  other.ShowRateApp();
  StepFor(0.1);
  other.ShowRateApp();
  StepFor(0.1);
  EXPECT_EQ(sdk::review::ReviewManager::requests, 1);
  EXPECT_EQ(sdk::review::ReviewManager::launches, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Something went wrong in preparation flow."));
}

TEST_F(PhoneExtras, MissionsFromTheProfileOnlyEverAddAndBadValuesChangeNothing) {
  p->missionsFromServer(nlohmann::json{{"m", 5}, {"c", "1"}, {"money", "100"}, {"bonus", "3;2"}});
  EXPECT_TRUE(p->isMissionDone(0));
  EXPECT_FALSE(p->isMissionDone(1));
  EXPECT_TRUE(p->isMissionDone(2));
  EXPECT_EQ(p->socialQuest().money, "100");
  for (const char* later : {R"({"m":0})", R"({"m":"x"})", R"("m")", "null"})
    p->missionsFromServer(nlohmann::json::parse(later));
  EXPECT_TRUE(p->isMissionDone(0));
  EXPECT_TRUE(p->isMissionDone(2));
  EXPECT_TRUE(p->isQuestDone()) << "no adapter: done";
}

TEST_F(PhoneExtras, AMissionDoneIsMarkedReportedAndAnnouncedOnlyForOneToThirtyTwo) {
  struct Listener : engine::Behaviour {
    std::vector<int> got;
    void OnViralMissionDone(const engine::Value& n) { got.push_back(static_cast<int>(n.AsInteger().value_or(-1))); }
    ENGINE_MESSAGES_INLINE(Listener, OnViralMissionDone)
  };
  auto& listener = world.Spawn("listener").AddComponent<Listener>();
  for (const char* bad : {"0", "33", "x", "", "-1", "3x"}) p->OnMissionDone(bad);
  ASSERT_TRUE(RunUntil([] { return true; }));
  EXPECT_TRUE(Sent(901).empty());
  EXPECT_TRUE(listener.got.empty());
  for (int i = 0; i < 32; ++i) EXPECT_FALSE(p->isMissionDone(i));

  p->OnMissionDone("3");
  ASSERT_TRUE(RunUntil([&] { return !Sent(901).empty(); }));
  EXPECT_TRUE(p->isMissionDone(2));
  EXPECT_NE(Sent(901)[0].find("mission=2"), std::string::npos);
  EXPECT_NE(Sent(901)[0].find("id=7"), std::string::npos);
  EXPECT_EQ(listener.got, std::vector<int>{3});
}

TEST_F(PhoneExtras, ViralTasksSetTheirBitAndTheEventTakesTheAnsweredState) {
  p->gotoViralTask(0, 3);
  p->gotoViralTask(0, 2);
  ASSERT_TRUE(RunUntil([&] { return Sent(906).size() == 2; }));
  EXPECT_NE(Sent(906)[0].find("value=8"), std::string::npos);
  EXPECT_NE(Sent(906)[1].find("value=12"), std::string::npos);
  EXPECT_EQ(engine::Application::openedUrls.size(), 1u) << "task 2 opens no store page";
  EXPECT_TRUE(p->isViralTaskDone(0, 3));
  EXPECT_TRUE(p->isViralTaskDone(0, 35)) << "bits counted modulo 32";

  int bonuses = 0;
  backend.AnswerWith("not json");
  p->EventDone(0, [&] { ++bonuses; });
  ASSERT_TRUE(RunUntil([&] { return Sent(906).size() == 3; }));
  StepFor(0.1);
  EXPECT_EQ(p->getViralEvent(0)->state, 131071) << "set before the request; a bad answer changes nothing";
  EXPECT_EQ(bonuses, 0);
  backend.AnswerWith(R"({"value":"65536"})");
  p->EventDone(0, [&] { ++bonuses; });
  ASSERT_TRUE(RunUntil([&] { return bonuses == 1; }));
  EXPECT_EQ(p->getViralEvent(0)->state, 65536);

  int told = 0;
  EXPECT_TRUE(p->isViralEventDone(0, [&](int state) { told = state; }));
  EXPECT_EQ(told, 65536);
  EXPECT_EQ(Sent(906).size(), 4u) << "a taken bonus needs no request";
}

TEST_F(PhoneExtras, LinksOpenOnlyWebAddressesAndAchievementsNeedASignedInUser) {
  p->openURL("ui_sn_url");  // no adapter
  p->openURL("file:///etc/passwd");
  p->openURL("intent://x");
  p->openURL("https://example.invalid/terms");
  EXPECT_EQ(engine::Application::openedUrls, std::vector<std::string>{"https://example.invalid/terms"});

  p->ProgressAchievement("first_blood", 100);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "User not signed in."));
  EXPECT_TRUE(sdk::signin::PlayGames::progress.empty());
  sdk::signin::PlayGames::user.authenticated = true;
  p->ProgressAchievement("first_blood", 100);
  EXPECT_EQ(sdk::signin::PlayGames::progress["first_blood"], 100);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Achievement unlocked!"));
  sdk::signin::PlayGames::reportAccepted = false;
  p->ProgressAchievement("second", 50);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Achievement unlock failed!"));
}

TEST_F(PhoneExtras, TheAdsConsoleCommandOpensTheMediationSuiteInDebugBuilds) {
  const int before = MaxSdk::mediationDebuggerShown;
  p->gameObject().SendMessage("CMD_adsdebug", engine::Value(engine::StringArray{"adsdebug"}));
#ifndef NDEBUG
  EXPECT_EQ(MaxSdk::mediationDebuggerShown, before + 1);
#else
  EXPECT_EQ(MaxSdk::mediationDebuggerShown, before);
#endif
}

}  // namespace
}  // namespace vexel
