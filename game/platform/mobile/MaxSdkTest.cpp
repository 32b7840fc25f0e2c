/*
 * Checks the cross-promotion provider against the fixture's local back end, with the banner hook
 * replaced by one that records its arguments. The tests follow the picture address from the HTTP
 * answer to the hook, then the retry after a failure, the daily count with its cooldown, and the
 * events. The provider's state is static, so the tests set and read it directly. An answer has to
 * be given to the back end before the call that starts the request.
 */
#include "game/platform/mobile/MaxSdk.h"

#include <gtest/gtest.h>

#include "game/platform/mobile/PlatformTesting.h"

namespace vexel {
namespace {

class CrossPromotion : public testing::PhoneFixture {
 protected:
  std::vector<std::pair<std::string, std::string>> banners;
  std::string origin;
  CrossPromotion() {
    origin = backend.Url("/");
    origin.pop_back();  // "http://127.0.0.1:port"
    MaxSdk::promotionService = origin;
    // The hook captures this fixture while being stored in a static, so it may be called only
    // during the test's lifetime.
    MaxSdk::showBanner = [this](const std::string& img, const std::string& link) { banners.emplace_back(img, link); };
  }
  // The result of the wait is not checked here; the callers' comparisons of the address fail if no
  // answer was taken.
  void Fetch() {
    MaxSdk::InitializeSdk();
    RunUntil([] { return MaxSdk::_advertisementImageURL.has_value(); }, 200);
  }
};

TEST_F(CrossPromotion, TheBannerPictureComesFromTheServicesOwnAddressesOnly) {
  int initialized = 0;
  MaxSdkCallbacks::add_OnSdkInitializedEvent([&](const MaxSdkBase::SdkConfiguration* c) {
    EXPECT_EQ(c, nullptr);
    ++initialized;
  });
  // Nothing has been fetched yet, so the call must end in the log and not reach the hook.
  MaxSdk::ShowRewardedAd("unit");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Rewarded ad error: ads image url is not loaded"));
  EXPECT_TRUE(banners.empty());

  backend.AnswerWith("{\"img\":\"" + origin + "/pictures/one.png\"}");
  Fetch();
  EXPECT_EQ(initialized, 1);
  ASSERT_EQ(MaxSdk::_advertisementImageURL, origin + "/pictures/one.png");
  EXPECT_EQ(backend.Hits("GET").back().path, "/banner");
  MaxSdk::ShowRewardedAd("unit");
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].second, origin + "/banner?click=true");

  // The third address begins with the service's own origin and goes on with another host name,
  // which a prefix comparison would accept. The fourth has 2048 letters after the origin, so its
  // total length is over the limit.
  const std::pair<std::string, bool> answers[] = {
      {"{\"img\":\"" + origin + "/a.png\"}", true},
      {"{\"img\":\"https://elsewhere.example/a.png\"}", false},
      {"{\"img\":\"" + origin + ".evil.example/a.png\"}", false},
      {"{\"img\":\"" + origin + "/" + std::string(MaxSdk::kMaxImageUrl, 'a') + "\"}", false},
      {"{\"img\":\"" + origin + "/a b.png\"}", false},
      {"{\"img\":7}", false},
      {"[1]", false},
      {"not json", false},
  };
  for (const auto& [body, taken] : answers)
    EXPECT_EQ(MaxSdk::ReadBannerAnswer(body, origin).has_value(), taken) << body.substr(0, 80);
}

TEST_F(CrossPromotion, AFailedRequestLeavesNoPictureAndIsAskedAgainLater) {
  backend.AnswerWith("gone", 503);
  MaxSdk::InitializeSdk();
  // The request flag is cleared before the error is logged, so once the message is seen a second
  // InitializeSdk can ask again.
  RunUntil([&] { return log.Contains(engine::LogLevel::Error, "MaxSdk:"); }, 200);
  EXPECT_FALSE(MaxSdk::_advertisementImageURL);
  backend.AnswerWith("{\"img\":\"" + origin + "/b.png\"}");
  Fetch();
  EXPECT_EQ(MaxSdk::_advertisementImageURL, origin + "/b.png");
}

TEST_F(CrossPromotion, ReadinessByUtcDayCountAndCooldown) {
  // The address is set by hand, so this test needs no request.
  MaxSdk::_advertisementImageURL = origin + "/p.png";
  const std::string today = MaxSdk::Today();
  EXPECT_TRUE(MaxSdk::IsRewardedAdReady("u"));  // a fresh install
  MaxSdk::ShowRewardedAd("u");
  EXPECT_EQ(engine::Prefs::GetString("rewardedAdDailyCount"), today + ";1");
  EXPECT_FALSE(MaxSdk::IsRewardedAdReady("u"));  // the cooldown
  StepFor(61);
  EXPECT_TRUE(MaxSdk::IsRewardedAdReady("u"));
  MaxSdk::ShowRewardedAd("u");
  // Stepping past the cooldown of 60 leaves the day's count as the one reason for the refusal
  // below.
  StepFor(61);
  EXPECT_EQ(engine::Prefs::GetString("rewardedAdDailyCount"), today + ";2");
  EXPECT_FALSE(MaxSdk::IsRewardedAdReady("u"));  // two today

  struct Stored {
    std::string value;
    bool ready;
    std::string afterShow;
  };
  const Stored cases[] = {
      {"2020-01-01;5", true, today + ";1"},  // an earlier day: counted again from one
      {today + ";x", true, today + ";2"},   // unreadable: 0 to ask, 1 to add to
      {today + ";1", true, today + ";2"},
      {"garbage", true, today + ";1"},
  };
  for (const Stored& c : cases) {
    engine::Prefs::SetString("rewardedAdDailyCount", c.value);
    // Each show in this loop sets a new cooldown, which would otherwise make the next case not
    // ready.
    MaxSdk::_nextRewardShowTime = 0;
    EXPECT_EQ(MaxSdk::IsRewardedAdReady("u"), c.ready) << c.value;
    MaxSdk::ShowRewardedAd("u");
    EXPECT_EQ(engine::Prefs::GetString("rewardedAdDailyCount"), c.afterShow) << c.value;
  }
}

TEST_F(CrossPromotion, EventsReachOnlyTheirSubscribers) {
  int rewards = 0;
  MaxSdkCallbacks::ForwardEvent("OnAdReceivedRewardEvent");  // nobody listens
  const int id = MaxSdkCallbacks::add_OnAdReceivedRewardEvent(
      [&](const std::string* unit, const MaxSdkBase::Reward&, const MaxSdkBase::AdInfo* info) {
        EXPECT_EQ(unit, nullptr);
        EXPECT_EQ(info, nullptr);
        ++rewards;
      });
  MaxSdkCallbacks::ForwardEvent("OnAdReceivedRewardEvent");
  MaxSdkCallbacks::ForwardEvent("SomethingElse");
  MaxSdkCallbacks::remove_OnAdReceivedRewardEvent(id);
  MaxSdkCallbacks::ForwardEvent("OnAdReceivedRewardEvent");
  // Of the four events sent, one came before the subscription, one had an unknown name and one
  // followed the removal, so a single call counts.
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(MaxSdk::Version(), "7.0.0");
}

}  // namespace
}  // namespace vexel
