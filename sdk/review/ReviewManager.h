#pragma once
// Stand-in for the store's in-app review client: a review request gives a
// token, a launch with the token shows the rating flow. Both answer before
// they return; their errors are injectable and every call is recorded. Main
// thread only.
#include <functional>
#include <optional>
#include <string_view>

namespace sdk::review {

enum class ReviewErrorCode { NoError, PlayStoreNotFound, ErrorInvalidRequest, ErrorRequestFlowNotStarted, ErrorUnknown };
std::string_view ReviewErrorCodeName(ReviewErrorCode code);

struct PlayReviewInfo {
  int id = 0;
};

class ReviewManager {
 public:
  ReviewManager() { ++made; }
  void RequestReviewFlow(const std::function<void(ReviewErrorCode, std::optional<PlayReviewInfo>)>& done);
  void LaunchReviewFlow(const PlayReviewInfo& info, const std::function<void(ReviewErrorCode)>& done);

  // What tests set and read.
  static inline ReviewErrorCode requestError = ReviewErrorCode::NoError;
  static inline ReviewErrorCode launchError = ReviewErrorCode::NoError;
  static inline int made = 0, requests = 0, launches = 0;
  static void Reset();
};

}  // namespace sdk::review
