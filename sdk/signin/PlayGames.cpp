/*
 * Plays the sign-in platform from static state that tests set beforehand: callbacks run before the
 * call returns, after the state they may read is updated.
 */
#include "sdk/signin/PlayGames.h"

namespace sdk::signin {

std::string_view SignInStatusName(SignInStatus status) {
  switch (status) {
    case SignInStatus::Success: return "Success";
    case SignInStatus::Canceled: return "Canceled";
    case SignInStatus::Failed: return "Failed";
    case SignInStatus::DeveloperError: return "DeveloperError";
    case SignInStatus::NetworkError: return "NetworkError";
    case SignInStatus::InternalError: return "InternalError";
  }
  return "Unknown";
}

void PlayGames::InitializeInstance(const ClientConfiguration& c) {
  config = c;
  ++initializations;
}

void PlayGames::Authenticate(const std::function<void(SignInStatus)>& done) {
  ++prompts;
  // Any other answer leaves the current user as it was, even one already signed in.
  if (answer == SignInStatus::Success) {
    user = signsInAs;
    // Set here so that signsInAs need not carry the flag.
    user.authenticated = true;
  }
  if (done) done(answer);
}

// Records the progress whatever reportAccepted says; only the overload with a callback can refuse.
void PlayGames::ReportProgress(const std::string& achievement, double percent) { progress[achievement] = percent; }

void PlayGames::ReportProgress(const std::string& achievement, double percent, const std::function<void(bool)>& done) {
  if (reportAccepted) progress[achievement] = percent;
  if (done) done(reportAccepted);
}

void PlayGames::Reset() {
  config = {};
  initializations = activations = prompts = 0;
  DebugLogEnabled = false;
  user = {};
  signsInAs = {};
  answer = SignInStatus::Canceled;
  serverAuthCode.clear();
  reportAccepted = true;
  progress.clear();
}

}  // namespace sdk::signin
