#pragma once
// The advert facade every screen uses: kind "rewardedVideo" (a rewarded
// advert) and "video" (an interstitial), each served by one component on the
// app root's object that owns the mediation SDK's advert object. The facade
// adds what the game decides: whether adverts are possible at all, the pacing
// of automatic interstitials, interstitials only for players who never paid,
// and the analytics of every check, start and watch. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Messages.h"
#include "engine/value/Value.h"

namespace sdk::ads {
class Ad;
}
namespace engine {
class SceneObject;
}

namespace vexel {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

class RewardedADS : public engine::Behaviour {
 public:
  std::unique_ptr<sdk::ads::Ad> RewardedAd;
  int retryAttempt = 0;
  std::shared_ptr<ShowOptions> _showOptions;
  std::string _placement;
  int _notAvailableCnt = 0;
  bool _rewardedAdLoading = false;

  std::string adUnitId() const;
  void Awake() override { InitializeRewardedAds(); }
  void InitializeRewardedAds();
  void LoadRewardedAd();
  bool CheckReadyAd();
  void ShowRewarded(std::shared_ptr<ShowOptions> options, const std::string& placement);
  bool IsReady() const { return false; }  // not used: the facade asks CheckReadyAd

  ~RewardedADS() override;

 private:
  ENGINE_MESSAGES(RewardedADS)
};

class InterstitialsADS : public engine::Behaviour {
 public:
  std::unique_ptr<sdk::ads::Ad> interstitialAd;
  int retryAttempt = 0;
  std::string _placement;
  int _notAvailableCnt = 0;
  bool _interstitialAdLoading = false;
  std::string _watchResult = "watched";

  std::string adUnitId() const;  // empty switches interstitials off
  void Awake() override { InitializeInterstitialAds(); }
  void InitializeInterstitialAds();
  void LoadInterstitial();
  bool CheckReadyAd();
  void ShowInter(const std::string& placement);

  ~InterstitialsADS() override;

 private:
  ENGINE_MESSAGES(InterstitialsADS)
};

class XADS {
 public:
  XADS() = delete;
  enum class AdvertisementType { Interstitial = 0, Rewarded = 1 };

  static inline float _nextVideoTime = 0;
  static inline std::string _mapName = "menu";
  static inline std::string _gameType = "none";

  static engine::SceneObject* adsRoot();
  // Added to adsRoot on first use; null without an app root.
  static class InterstitialsADS* InterstitialsADS();
  static class RewardedADS* RewardedADS();
  static bool isInitialized();
  static bool isConnected();

  static bool IsReady(const std::string& name);
  static void Show(const std::string& name, float deltaVideoTime, std::shared_ptr<ShowOptions> options,
                   const std::string& placement);
  static void Show(const std::string& name, std::shared_ptr<ShowOptions> options, const std::string& placement);
  // `callback` hears true once, when the advert was watched to the end.
  static void ShowWithCb(const std::string& name, float deltaVideoTime, std::function<void(bool)> callback,
                         const std::string& placement);
  static bool IsTime();
  static void Play(const std::string& name, float deltaVideoTime, const std::string& placement);
  static void PlaySkip(float deltaVideoTime, const std::string& placement) { Play("video", deltaVideoTime, placement); }
  static void LoadAds(AdvertisementType type);
  static void SetUpGameInfo(const std::string& mapName, const std::string& gameType);

  static void SendAnaliticsAdsAvailable(const std::string& type, const std::string& placement, const std::string& result);
  static void SendAnaliticsStarted(const std::string& type, const std::string& placement, const std::string& result);
  static void SendAnaliticsWatch(const std::string& type, const std::string& placement, const std::string& result);
  static void SandAnalyutics(const std::string& event, const std::map<std::string, engine::Value>& parameters);

  // Forgets the remembered components and the pacing (tests, a new world).
  static void Reset();
};

}  // namespace vexel
