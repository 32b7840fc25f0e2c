/*
 * Answers review requests and launches at once from injectable errors, counting each call before
 * its callback runs, even when no callback is given.
 */
#include "sdk/review/ReviewManager.h"

namespace sdk::review {

std::string_view ReviewErrorCodeName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    case ReviewErrorCode::ErrorInvalidRequest: return "ErrorInvalidRequest";
    case ReviewErrorCode::ErrorRequestFlowNotStarted: return "ErrorRequestFlowNotStarted";
    case ReviewErrorCode::ErrorUnknown: return "ErrorUnknown";
  }
  return "ErrorUnknown";
}

void ReviewManager::RequestReviewFlow(const std::function<void(ReviewErrorCode, std::optional<PlayReviewInfo>)>& done) {
  ++requests;
  if (!done) return;
  // The token's id is the running request count, so the first request after Reset gets 1; an
  // injected error gives no token.
  if (requestError == ReviewErrorCode::NoError)
    done(requestError, PlayReviewInfo{requests});
  else
    done(requestError, std::nullopt);
}

// The token is ignored: a launch needs no earlier request.
void ReviewManager::LaunchReviewFlow(const PlayReviewInfo&, const std::function<void(ReviewErrorCode)>& done) {
  ++launches;
  if (done) done(launchError);
}

void ReviewManager::Reset() {
  requestError = launchError = ReviewErrorCode::NoError;
  made = requests = launches = 0;
}

}  // namespace sdk::review
