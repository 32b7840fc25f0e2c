#pragma once
// An advert provider with an advert SDK's calling interface, played entirely
// by the game: its rewarded advert is the maker's own cross-promotion banner,
// whose picture address comes from the promotion service's "/banner", limited
// to two a UTC day and one a minute. MaxSdkCallbacks raises its events by
// name. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"

namespace vexel {

struct MaxSdkBase {
  struct SdkConfiguration {};
  struct Reward {
    std::string Label;
    int Amount = 0;
  };
  struct AdInfo {};
};

class MaxSdkCallbacks {
 public:
  using InitHandler = std::function<void(const MaxSdkBase::SdkConfiguration*)>;
  using RewardHandler =
      std::function<void(const std::string* adUnitId, const MaxSdkBase::Reward&, const MaxSdkBase::AdInfo*)>;

  // Subscribes; the id removes it again.
  static int add_OnSdkInitializedEvent(InitHandler handler);
  static void remove_OnSdkInitializedEvent(int id);
  static int add_OnAdReceivedRewardEvent(RewardHandler handler);
  static void remove_OnAdReceivedRewardEvent(int id);

  // "OnSdkInitializedEvent", "OnAdReceivedRewardEvent"; any other name does nothing.
  static void ForwardEvent(std::string_view eventName);
  static void Reset();
};

class MaxSdk {
 public:
  static constexpr std::string_view _version = "7.0.0";
  static constexpr std::string_view REWARDED_ADD_DAILY_COUNT = "rewardedAdDailyCount";
  static constexpr size_t kMaxImageUrl = 2048;

  static inline std::optional<MaxSdkBase::SdkConfiguration> _sdkConfiguration;  // never filled
  static inline std::optional<std::string> _advertisementImageURL;
  static inline float _nextRewardShowTime = 0;
  // The promotion service's scheme and host ("https://promo.example"), a setting.
  static inline std::string promotionService;
  // The banner (Prefabs/CrossPromoBanner): picture address and click link.
  static inline std::function<void(const std::string& imageUrl, const std::string& clickLink)> showBanner;

  static void InitializeSdk();
  static const std::optional<MaxSdkBase::SdkConfiguration>& GetSdkConfiguration() { return _sdkConfiguration; }
  static std::string_view Version() { return _version; }
  static bool IsInitialized() { return true; }
  static void SetUserId(const std::string&) {}
  static void SetCreativeDebuggerEnabled(bool) {}
  static void SetDoNotSell(bool) {}
  static void SetHasUserConsent(bool) {}
  static void LoadInterstitial(const std::string&) {}
  static void ShowInterstitial(const std::string&) {}
  static void LoadRewardedAd(const std::string&) {}
  static void ShowMediationDebugger() { ++mediationDebuggerShown; }
  static inline int mediationDebuggerShown = 0;
  static bool IsInterstitialReady(const std::string&) { return true; }
  static bool IsRewardedAdReady(const std::string& adUnitId);
  static void ShowRewardedAd(const std::string& adUnitId);

  // The picture address of a "/banner" answer: its "img" when that is an
  // address of bounded length on the promotion service's own scheme and host.
  static std::optional<std::string> ReadBannerAnswer(std::string_view body, std::string_view service);
  // Today's UTC date as "yyyy-MM-dd", by the back-end client's clock.
  static std::string Today();

  static void Reset();

 private:
  static engine::Routine PictureAddress();
};

}  // namespace vexel
