#include "game/platform/XADS.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/value/Hashtable.h"
#include "game/platform/mobile/PlatformTesting.h"

namespace vexel {
namespace {

// The SDK's start is the test's: no start-up replaces the advert objects.
struct QuietPlatform : PlatformMobile {
  void Start() override {}
};

class Adverts : public testing::PhoneFixture {
 protected:
  PlatformMobile* platform = nullptr;
  // Unit ids are set and adverts enabled before any test body runs; a test that needs a missing
  // unit or disabled adverts changes these fields itself.
  Adverts() {
    oh->adUnitIdRewardedAndroid = "rewarded-unit";
    oh->adUnitIdInterstitialsAndroid = "inter-unit";
    platform = &world.Spawn("Platform").AddComponent<QuietPlatform>();
    platform->isAdsEnabled = true;
  }
  sdk::ads::Ad& rewarded() { return *XADS::RewardedADS()->RewardedAd; }
  sdk::ads::Ad& interstitial() { return *XADS::InterstitialsADS()->interstitialAd; }
  // The pointers aim into the analytics log, not at copies, so read through them before sending
  // further events.
  std::vector<const sdk::AnalyticsEvent*> Events(const std::string& name) const {
    std::vector<const sdk::AnalyticsEvent*> out;
    for (const auto& e : sdk::Analytics::events())
      if (e.name == name) out.push_back(&e);
    return out;
  }
};

TEST_F(Adverts, ARewardedAdvertPaysOnceWhenWatchedToTheEnd) {
  XADS::LoadAds(XADS::AdvertisementType::Rewarded);
  rewarded().AnswerLoad(true);
  int paid = 0;
  // Success adds 1 and failure 100, so the sum shows how often and how the callback ran: 1 is a
  // single success, 2 a double payment, 101 one of each.
  XADS::ShowWithCb("rewardedVideo", 0, [&](bool ok) { paid += ok ? 1 : 100; }, "end_battle_x2");
  ASSERT_EQ(rewarded().shows(), std::vector<std::string>{"end_battle_x2"});
  rewarded().Close(true);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(rewarded().loads(), 2);  // loads again once closed
  ASSERT_EQ(Events("video_ads_started").size(), 1u);

  rewarded().AnswerLoad(true);
  // This callback adds 10 whatever it is told, so a sum still at 1 proves that an early close does
  // not call it at all.
  XADS::ShowWithCb("rewardedVideo", 0, [&](bool) { paid += 10; }, "ad_on_revive");
  rewarded().Close(false);  // closed early
  EXPECT_EQ(paid, 1);
}

TEST_F(Adverts, NotPossibleOnAWeakDeviceOrBeforeTheSdkStarted) {
  platform->isAdsEnabled = false;
  XADS::Show("rewardedVideo", 5, nullptr, "free_gold_ads");
  platform->isAdsEnabled = true;
  freeRam = 10;  // too little memory to show
  oh->DeviceRAM = 2000;
  XADS::Show("rewardedVideo", 5, nullptr, "free_gold_ads");
  EXPECT_EQ(messages, (std::vector<std::string>{"ui_admemrequire", "ui_admemrequire"}));
  // A refused show must not start the pacing interval, so the next allowed time is still 0.
  EXPECT_EQ(XADS::_nextVideoTime, 0);
}

TEST_F(Adverts, AMissIsReportedOncePerRun) {
  std::vector<std::string> results;
  // Five checks give three events: the first three misses form one run, the success ends it, and
  // the last miss starts a new run.
  for (bool ready : {false, false, false, true, false}) {
    if (ready) rewarded().AnswerLoad(true);
    XADS::RewardedADS()->_placement = "video_gold_dialog";
    XADS::IsReady("rewardedVideo");
    if (ready) rewarded().Show();  // used up
  }
  for (const auto* e : Events("video_ads_available")) results.push_back(*e->values.at("result").AsString());
  EXPECT_EQ(results, (std::vector<std::string>{"not_available", "success", "not_available"}));
}

TEST_F(Adverts, FailedLoadsBackOffUpTo64Seconds) {
  XADS::LoadAds(XADS::AdvertisementType::Rewarded);
  // The wait doubles from 2, reaches 64 at the sixth failure and stays there at the seventh.
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (double wait : expected) {
    const int loads = rewarded().loads();
    rewarded().AnswerLoad(false);
    // Each wait is probed on both sides: for 8 seconds, nothing new at 7.9 and exactly one more
    // load at 8.1.
    StepFor(wait - 0.1);
    EXPECT_EQ(rewarded().loads(), loads) << wait;
    StepFor(0.2);
    EXPECT_EQ(rewarded().loads(), loads + 1) << wait;
  }
  rewarded().AnswerLoad(true);
  EXPECT_EQ(XADS::RewardedADS()->retryAttempt, 0);
}

TEST_F(Adverts, AutomaticInterstitialsArePacedAndSkipPayingPlayers) {
  XADS::LoadAds(XADS::AdvertisementType::Interstitial);
  interstitial().AnswerLoad(true);
  // The advert is already loaded here, so only playerVoices can be what holds it back.
  gps->playerVoices = 1;
  XADS::Play("video", 30, "menu");
  EXPECT_TRUE(interstitial().shows().empty());
  gps->playerVoices = 0;
  XADS::Play("video", 30, "menu");
  EXPECT_EQ(interstitial().shows().size(), 1u);
  interstitial().Close(true);
  // Loaded again, so that only the 30 second interval can stop the next call.
  interstitial().AnswerLoad(true);
  XADS::Play("video", 30, "menu");
  EXPECT_EQ(interstitial().shows().size(), 1u);  // paced
  EXPECT_FALSE(XADS::IsTime());
  // No interstitial unit: nothing is shown, but the pacing still moves.
  oh->adUnitIdInterstitialsAndroid = "";
  StepFor(31);
  XADS::Show("video", 7, nullptr, "menu");
  EXPECT_EQ(interstitial().shows().size(), 1u);
  EXPECT_GT(XADS::_nextVideoTime, engine::Time::time() + 6);
}

TEST_F(Adverts, PlacementsWithASlashAreNestedAndTheWatchEventResetsTheGame) {
  XADS::SetUpGameInfo("arena", "tdm");
  gps->battleCount = 4;
  // The first piece becomes the key and the second its value, giving {get_free_items: i3}; the
  // third piece is dropped.
  XADS::SendAnaliticsWatch("rewarded", "get_free_items/i3/extra", "watched");
  XADS::SendAnaliticsWatch("rewarded", "", "watched");  // no placement: nothing
  const auto watch = Events("video_ads_watch");
  ASSERT_EQ(watch.size(), 1u);
  const auto& values = watch[0]->values;
  const engine::Hashtable* nested = values.at("placement").TryGet<engine::Hashtable>();
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->size(), 1u);
  EXPECT_EQ(nested->Get("get_free_items"), engine::Value("i3"));
  EXPECT_EQ(values.at("game_mode"), engine::Value("tdm"));
  EXPECT_EQ(values.at("level_name"), engine::Value("arena"));
  EXPECT_EQ(values.at("level_count"), engine::Value(int32_t{4}));
  EXPECT_EQ(XADS::_mapName, "menu");
  EXPECT_EQ(XADS::_gameType, "none");
  XADS::SendAnaliticsStarted("rewarded", "free_silver_ads", "start");
  EXPECT_EQ(Events("video_ads_started")[0]->values.at("placement"), engine::Value("free_silver_ads"));
}

}  // namespace
}  // namespace vexel
