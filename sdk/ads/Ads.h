#pragma once
// Stand-in for the advert mediation SDK: initialisation with its success and
// failure events, meta-data, the consent flag, and rewarded and interstitial
// advert objects (load, ready, show, events). No advert network exists here:
// initialisation answers at once from an injectable script, and a test
// answers each load and plays each shown advert. Every call is recorded. Main
// thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdk::ads {

struct AdError {
  int code = 0;
  std::string message;
};

class Mediation {
 public:
  static inline std::function<void()> onInitSuccess;
  static inline std::function<void(const AdError&)> onInitFailed;

  static void SetMetaData(const std::string& key, const std::string& value) { metaData[key] = value; }
  // Answers through onInitSuccess or onInitFailed before it returns.
  static void Initialize(const std::string& appKey, const std::optional<std::string>& userId);
  static void SetHasUserConsent(bool consent) { hasUserConsent = consent; }
  // The SDK's own test suite; it opens only with the meta-data "is_test_suite" = "enable".
  static bool LaunchTestSuite();

  // What tests see and set.
  static inline std::map<std::string, std::string> metaData;
  static inline std::optional<bool> hasUserConsent;
  static inline std::vector<std::string> initKeys;  // the key of every Initialize
  static inline int failingInits = 0;  // this many next initialisations fail
  static inline int testSuiteLaunches = 0;
  static void Reset();
};

enum class AdKind { Rewarded, Interstitial };

class Ad {
 public:
  Ad(AdKind kind, std::string adUnitId);

  AdKind kind() const { return kind_; }
  const std::string& adUnitId() const { return adUnitId_; }

  void Load() { ++loads_; }
  bool IsReady() const { return ready_; }
  // Shows the loaded advert; the test plays it with Close.
  void Show(const std::string& placement = "");

  std::function<void()> onLoaded, onDisplayed, onClicked, onInfoChanged, onClosed, onRewarded;
  std::function<void(const AdError&)> onLoadFailed, onDisplayFailed;

  // For tests: answer the running load, and end a shown advert after it was
  // watched to the end (a rewarded one pays first) or closed early.
  int loads() const { return loads_; }
  const std::vector<std::string>& shows() const { return shows_; }
  void AnswerLoad(bool ok);
  void Close(bool watchedToEnd);
  // Every advert object made, newest last; cleared by Mediation::Reset.
  static std::vector<Ad*>& made();

  ~Ad();
  Ad(const Ad&) = delete;
  Ad& operator=(const Ad&) = delete;

 private:
  AdKind kind_;
  std::string adUnitId_;
  bool ready_ = false;
  bool showing_ = false;
  int loads_ = 0;
  std::vector<std::string> shows_;
};

}  // namespace sdk::ads
