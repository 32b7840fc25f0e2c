#pragma once
// Stand-in for Google Play Games sign-in: the client configuration, the
// platform's activation, its local user, the interactive sign-in with its
// result, the server authorisation code and achievement progress. The user
// and the sign-in's answer are injectable; every call is recorded. Main
// thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sdk::signin {

enum class SignInStatus { Success, Canceled, Failed, DeveloperError, NetworkError, InternalError };
std::string_view SignInStatusName(SignInStatus status);

struct ClientConfiguration {
  bool requestServerAuthCode = false;
  bool forceRefresh = false;
  bool requestIdToken = false;
};

struct LocalUser {
  bool authenticated = false;
  std::string id;
  std::string userName;
};

class PlayGames {
 public:
  static void InitializeInstance(const ClientConfiguration& config);
  static void Activate() { ++activations; }
  static inline bool DebugLogEnabled = false;
  static const LocalUser& localUser() { return user; }
  // The interactive sign-in ("may always prompt"); the answer comes before
  // it returns. On Success the local user is the signed-in one.
  static void Authenticate(const std::function<void(SignInStatus)>& done);
  static std::string GetServerAuthCode() { return serverAuthCode; }
  static void ReportProgress(const std::string& achievement, double percent);
  // The same with the social layer's answer: true when it took the report.
  static void ReportProgress(const std::string& achievement, double percent, const std::function<void(bool)>& done);

  // What tests set and read.
  static inline ClientConfiguration config;
  static inline int initializations = 0, activations = 0, prompts = 0;
  static inline LocalUser user;             // the current local user
  static inline LocalUser signsInAs;        // who a successful prompt signs in
  // This machine has no Play Games account: a prompt is cancelled unless a test says otherwise.
  static inline SignInStatus answer = SignInStatus::Canceled;
  static inline std::string serverAuthCode;
  static inline std::map<std::string, double> progress;
  static inline bool reportAccepted = true;  // the answer to a report
  static void Reset();
};

}  // namespace sdk::signin
