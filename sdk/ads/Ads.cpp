/*
 * Plays adverts from a script: initialisation answers from a count of failures, and an Ad goes
 * from loaded to shown to closed, reporting each step through whichever callbacks are set. The
 * static members of Mediation and the list of Ads are shared state, which Reset empties between
 * uses.
 */
#include "sdk/ads/Ads.h"

#include <algorithm>

namespace sdk::ads {

void Mediation::Initialize(const std::string& appKey, const std::optional<std::string>&) {
  initKeys.push_back(appKey);
  if (failingInits > 0) {
    --failingInits;
    if (onInitFailed) onInitFailed(AdError{-1, "no fill source"});
    return;
  }
  if (onInitSuccess) onInitSuccess();
}

bool Mediation::LaunchTestSuite() {
  const auto it = metaData.find("is_test_suite");
  if (it == metaData.end() || it->second != "enable") return false;
  ++testSuiteLaunches;
  return true;
}

void Mediation::Reset() {
  onInitSuccess = nullptr;
  onInitFailed = nullptr;
  metaData.clear();
  hasUserConsent.reset();
  initKeys.clear();
  failingInits = 0;
  testSuiteLaunches = 0;
  Ad::made().clear();
}

std::vector<Ad*>& Ad::made() {
  static std::vector<Ad*> all;
  return all;
}

Ad::Ad(AdKind kind, std::string adUnitId) : kind_(kind), adUnitId_(std::move(adUnitId)) { made().push_back(this); }

// The list does not own its Ads, so each one removes itself; after Reset has cleared the list this
// finds nothing and does no harm.
Ad::~Ad() { std::erase(made(), this); }

void Ad::Show(const std::string& placement) {
  shows_.push_back(placement);
  if (!ready_) {
    if (onDisplayFailed) onDisplayFailed(AdError{-2, "not ready"});
    return;
  }
  // Changed before the callback runs, so onDisplayed already sees the advert as used up.
  ready_ = false;
  showing_ = true;
  if (onDisplayed) onDisplayed();
}

void Ad::AnswerLoad(bool ok) {
  ready_ = ok;
  if (ok) {
    if (onLoaded) onLoaded();
  } else if (onLoadFailed) {
    onLoadFailed(AdError{204, "no fill"});
  }
}

void Ad::Close(bool watchedToEnd) {
  if (!showing_) return;
  showing_ = false;
  if (watchedToEnd && kind_ == AdKind::Rewarded && onRewarded) onRewarded();
  if (onClosed) onClosed();
}

}  // namespace sdk::ads
