#pragma once
// The earliest time of each feature's next rewarded video, kept in memory and
// in the stored preferences so that the waits survive a restart. A stored
// time is read once per key and run.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vexel {

class AdsWatchTimeTracker {
 public:
  using Time = std::chrono::sys_seconds;

  // "01/01/0001 00:00:00": never watched, a video is allowed at once.
  static Time MinValue();
  static void SetTime(const std::string& key, Time time);
  static Time GetTime(const std::string& key);

  // The one stored form, "MM/dd/yyyy HH:mm:ss", whatever the device's culture.
  static std::string ToText(Time time);
  static std::optional<Time> Parse(std::string_view text);

  // Forgets the remembered times (a new run, in tests).
  static void Reset() { _cachedAdsWatchTime.clear(); }

 private:
  static std::map<std::string, Time> _cachedAdsWatchTime;
};

}  // namespace vexel
