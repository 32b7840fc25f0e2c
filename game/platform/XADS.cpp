/*
 * Loads, shows and reports adverts. XADS finds or adds one component per advert kind on the app
 * root's object; each creates its SDK advert, and a shared subscription turns the SDK's events
 * into reloads and delayed retries. Creating the advert starts no load, so the first one has to be
 * requested, as LoadAds does. Show passes the request to the component, which checks readiness and
 * reports the start, and then moves _nextVideoTime, which Play and IsTime read.
 */
#include "game/platform/XADS.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/value/Hashtable.h"
#include "game/app/IPlatform.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/ProfileUi.h"
#include "sdk/ads/Ads.h"

namespace vexel {

namespace {

engine::Ref<class InterstitialsADS> interstitials;
engine::Ref<class RewardedADS> rewarded;

// 2, 4, 8, 16, 32, then 64 s for every later failure in a row.
float RetryDelay(int attempt) { return static_cast<float>(std::pow(2.0, std::min(6, attempt))); }

// Ready: the miss count restarts. A miss is reported only as the first of a run.
bool CheckReady(const sdk::ads::Ad* ad, int& notAvailable, const std::string& type, const std::string& placement) {
  // An advert that does not exist yet counts as a miss, like one still loading. Over three misses
  // the counter runs 1, 2, 3 and only the first is reported; a ready check resets it, so the next
  // miss is reported again.
  if (ad && ad->IsReady()) {
    notAvailable = 0;
    XADS::SendAnaliticsAdsAvailable(type, placement, "success");
    return true;
  }
  if (++notAvailable == 1) XADS::SendAnaliticsAdsAvailable(type, placement, "not_available");
  return false;
}

void LogEvent(const char* kind, const char* event) { engine::Log::Info(std::string(kind) + " ad " + event); }

// The events both kinds handle alike: a failed load retries `method` by name
// after the back-off; a failed display or a close loads again.
void SubscribeLoadEvents(sdk::ads::Ad& ad, const char* kind, engine::Behaviour& owner, bool& loading,
                         int& retryAttempt, const char* method, std::function<void()> reload) {
  // The flag and the counter are captured by reference and must live as long as these handlers;
  // both belong to the component that owns the advert.
  ad.onLoaded = [kind, &loading, &retryAttempt] {
    LogEvent(kind, "loaded");
    loading = false;
    retryAttempt = 0;
  };
  ad.onLoadFailed = [kind, &owner, &loading, &retryAttempt, method](const sdk::ads::AdError& error) {
    engine::Log::Info(std::string(kind) + " ad failed to load: " + std::to_string(error.code) + " " + error.message);
    // The flag must be down before the retry runs, or the load method would return at once and no
    // load would start again.
    loading = false;
    ++retryAttempt;
    // The counter is already raised here, so the first failure waits 2 s and the third 8 s.
    owner.Invoke(method, RetryDelay(retryAttempt));
  };
  ad.onDisplayed = [kind] { LogEvent(kind, "displayed"); };
  ad.onClicked = [kind] { LogEvent(kind, "clicked"); };
  ad.onInfoChanged = [kind] { LogEvent(kind, "information changed"); };
  ad.onDisplayFailed = [kind, reload](const sdk::ads::AdError&) {
    LogEvent(kind, "display failed");
    reload();
  };
  ad.onClosed = [kind, reload] {
    LogEvent(kind, "closed");
    reload();
  };
}

}  // namespace

// ---- rewarded

std::string RewardedADS::adUnitId() const { return Vexel::OH ? Vexel::OH->adUnitIdRewardedAndroid : std::string(); }

void RewardedADS::InitializeRewardedAds() {
  RewardedAd = std::make_unique<sdk::ads::Ad>(sdk::ads::AdKind::Rewarded, adUnitId());
  SubscribeLoadEvents(*RewardedAd, "rewarded", *this, _rewardedAdLoading, retryAttempt, "LoadRewardedAd",
                      [this] { LoadRewardedAd(); });
  RewardedAd->onRewarded = [this] {
    LogEvent("rewarded", "rewarded");
    // The options are taken out before the callback runs, so a repeated event cannot reward twice,
    // and a callback that starts another show does not have its new options cleared afterwards.
    std::shared_ptr<ShowOptions> options = std::move(_showOptions);
    _showOptions = nullptr;
    if (options && options->resultCallback) options->resultCallback(ShowResult::Finished);
  };
}

void RewardedADS::LoadRewardedAd() {
  // Direct calls, the delayed retry and the reload after closing all come through here; the flag
  // keeps them from starting two loads at once.
  if (_rewardedAdLoading || !RewardedAd) return;
  _rewardedAdLoading = true;
  RewardedAd->Load();
}

bool RewardedADS::CheckReadyAd() { return CheckReady(RewardedAd.get(), _notAvailableCnt, "rewarded", _placement); }

void RewardedADS::ShowRewarded(std::shared_ptr<ShowOptions> options, const std::string& placement) {
  // Stored before the check because CheckReadyAd reports under it. If the advert is not ready, the
  // options are dropped and their callback is not called.
  _placement = placement;
  if (!CheckReadyAd()) return;
  _showOptions = std::move(options);
  RewardedAd->Show(placement);
  XADS::SendAnaliticsStarted("rewarded", placement, "start");
}

RewardedADS::~RewardedADS() = default;

ENGINE_MESSAGES_TABLE(RewardedADS, LoadRewardedAd)

// ---- interstitial

std::string InterstitialsADS::adUnitId() const {
  return Vexel::OH ? Vexel::OH->adUnitIdInterstitialsAndroid : std::string();
}

void InterstitialsADS::InitializeInterstitialAds() {
  interstitialAd = std::make_unique<sdk::ads::Ad>(sdk::ads::AdKind::Interstitial, adUnitId());
  SubscribeLoadEvents(*interstitialAd, "interstitial", *this, _interstitialAdLoading, retryAttempt, "LoadInterstitial",
                      [this] { LoadInterstitial(); });
}

void InterstitialsADS::LoadInterstitial() {
  // An empty unit id switches interstitials off, here and in ShowInter.
  if (adUnitId().empty() || _interstitialAdLoading || !interstitialAd) return;
  _interstitialAdLoading = true;
  interstitialAd->Load();
}

bool InterstitialsADS::CheckReadyAd() {
  return CheckReady(interstitialAd.get(), _notAvailableCnt, "interstitial", _placement);
}

void InterstitialsADS::ShowInter(const std::string& placement) {
  if (adUnitId().empty()) return;
  _placement = placement;
  if (!CheckReadyAd()) return;
  interstitialAd->Show();
  XADS::SendAnaliticsStarted("interstitial", placement, "start");
}

InterstitialsADS::~InterstitialsADS() = default;

ENGINE_MESSAGES_TABLE(InterstitialsADS, LoadInterstitial)

// ---- facade

engine::SceneObject* XADS::adsRoot() { return Vexel::OH ? &Vexel::OH->gameObject() : nullptr; }

InterstitialsADS* XADS::InterstitialsADS() {
  if (!interstitials) {
    if (engine::SceneObject* root = adsRoot()) {
      // A component already on the object is reused, so clearing the reference in Reset does not
      // lead to a second one. Inside XADS the plain name means this method, hence the word class
      // before the type.
      auto* found = root->GetComponent<class InterstitialsADS>();
      interstitials = engine::Ref<class InterstitialsADS>(found ? found : &root->AddComponent<class InterstitialsADS>());
    }
  }
  return interstitials.get();
}

RewardedADS* XADS::RewardedADS() {
  if (!rewarded) {
    if (engine::SceneObject* root = adsRoot()) {
      auto* found = root->GetComponent<class RewardedADS>();
      rewarded = engine::Ref<class RewardedADS>(found ? found : &root->AddComponent<class RewardedADS>());
    }
  }
  return rewarded.get();
}

bool XADS::isInitialized() { return Vexel::SN && Vexel::SN->IsAdsEnabled(); }

bool XADS::isConnected() {
  return engine::Application::internetReachability != engine::NetworkReachability::NotReachable;
}

// Every name but "rewardedVideo" asks the interstitial. This is no pure query: it changes the miss
// count and can send an availability event under the last placement tried.
bool XADS::IsReady(const std::string& name) {
  if (name == "rewardedVideo") {
    class RewardedADS* r = RewardedADS();
    return r && r->CheckReadyAd();
  }
  class InterstitialsADS* i = InterstitialsADS();
  return i && i->CheckReadyAd();
}

void XADS::Show(const std::string& name, float deltaVideoTime, std::shared_ptr<ShowOptions> options,
                const std::string& placement) {
  // A refusal here shows a message and leaves the pacing and the options' callback untouched.
  if (!isInitialized() || (Vexel::OH && Vexel::OH->IsWeakDeviceForAds(AdsRAMRequirementsType::ShowAds))) {
    ProfileUi::MessageBox(Localize::T("ui_admemrequire"));
    return;
  }
  if (name == "video") {
    if (class InterstitialsADS* i = InterstitialsADS()) i->ShowInter(placement);
  } else if (name == "rewardedVideo") {
    if (class RewardedADS* r = RewardedADS()) r->ShowRewarded(std::move(options), placement);
  }
  // Pacing moves for each request that passed the test above, whether or not an advert was ready:
  // at time 100 with a delay of 60, Play holds back until 160.
  _nextVideoTime = engine::Time::time() + deltaVideoTime;
}

void XADS::Show(const std::string& name, std::shared_ptr<ShowOptions> options, const std::string& placement) {
  const float delay = Vexel::GPS ? static_cast<float>(Vexel::GPS->deltaVideoTime) : 0.0f;
  Show(name, delay, std::move(options), placement);
}

void XADS::ShowWithCb(const std::string& name, float deltaVideoTime, std::function<void(bool)> callback,
                      const std::string& placement) {
  auto options = std::make_shared<ShowOptions>();
  options->resultCallback = [callback = std::move(callback)](ShowResult result) {
    // Failed and Skipped are not passed on, so a caller must not wait for the callback to learn
    // that the advert was abandoned.
    if (result == ShowResult::Finished && callback) callback(true);
  };
  Show(name, deltaVideoTime, std::move(options), placement);
}

bool XADS::IsTime() { return engine::Time::time() > _nextVideoTime; }

void XADS::Play(const std::string& name, float deltaVideoTime, const std::string& placement) {
  // Tested first, so a call that comes too early neither counts a miss nor sends an event.
  if (engine::Time::time() < _nextVideoTime) return;
  if (!IsReady(name)) return;
  if (!Vexel::GPS || Vexel::GPS->playerVoices >= 1) return;  // a paying player sees no automatic advert
  Show(name, deltaVideoTime, nullptr, placement);
}

void XADS::LoadAds(AdvertisementType type) {
  engine::Log::Info(std::string("Load ") + (type == AdvertisementType::Rewarded ? "Rewarded" : "Interstitial") +
                    " adv");
  if (type == AdvertisementType::Rewarded) {
    if (class RewardedADS* r = RewardedADS()) r->LoadRewardedAd();
  } else if (class InterstitialsADS* i = InterstitialsADS(); i && !i->adUnitId().empty()) {
    i->LoadInterstitial();
  }
}

void XADS::SetUpGameInfo(const std::string& mapName, const std::string& gameType) {
  _mapName = mapName;
  _gameType = gameType;
}

namespace {

// Builds the fields the three advert events share. A placement with a slash becomes a nested pair
// of its first two parts: "shop/gold/top" is sent as shop = gold and the rest is dropped, while
// "menu" stays plain text.
std::map<std::string, engine::Value> AdParameters(const std::string& type, const std::string& placement,
                                                  const std::string& result) {
  std::map<std::string, engine::Value> p;
  p["ad_type"] = type;
  const size_t slash = placement.find('/');
  if (slash != std::string::npos) {
    const size_t next = placement.find('/', slash + 1);
    const std::string value = placement.substr(slash + 1, next == std::string::npos ? next : next - slash - 1);
    engine::Hashtable nested;
    nested.Set(placement.substr(0, slash), value);
    p["placement"] = engine::Value(std::move(nested));
  } else {
    p["placement"] = placement;
  }
  p["result"] = result;
  p["connection"] = XADS::isConnected();
  return p;
}

}  // namespace

void XADS::SendAnaliticsAdsAvailable(const std::string& type, const std::string& placement, const std::string& result) {
  // The components start with an empty placement, so a readiness check before the first show sends
  // nothing.
  if (placement.empty()) return;
  SandAnalyutics("video_ads_available", AdParameters(type, placement, result));
}

void XADS::SendAnaliticsStarted(const std::string& type, const std::string& placement, const std::string& result) {
  if (placement.empty()) return;
  SandAnalyutics("video_ads_started", AdParameters(type, placement, result));
}

void XADS::SendAnaliticsWatch(const std::string& type, const std::string& placement, const std::string& result) {
  if (placement.empty()) return;
  auto p = AdParameters(type, placement, result);
  p["game_mode"] = _gameType;
  p["level_name"] = _mapName;
  p["level_count"] = static_cast<int32_t>(Vexel::GPS ? Vexel::GPS->battleCount : 0);
  SandAnalyutics("video_ads_watch", p);
  // The map and mode serve one watch event. Resetting them after it is sent keeps a later watch
  // from being counted to an old battle, unless SetUpGameInfo is called again.
  _mapName = "menu";
  _gameType = "none";
}

void XADS::SandAnalyutics(const std::string& event, const std::map<std::string, engine::Value>& parameters) {
  if (Vexel::GPS) Vexel::GPS->SendAnalyticsEvent(event, parameters, false);
}

void XADS::Reset() {
  interstitials = nullptr;
  rewarded = nullptr;
  _nextVideoTime = 0;
  _mapName = "menu";
  _gameType = "none";
}

}  // namespace vexel
