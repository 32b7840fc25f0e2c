/*
 * Keeps one time per key in a static map backed by the stored preferences, and converts such times
 * to and from a fixed text of 19 characters. SetTime writes both places, while GetTime answers
 * from the map and reads the preferences just for a key the map lacks. Parse takes the form ToText
 * writes, so a stored time comes back to the second.
 */
#include "game/ui/shop/widgets/AdsWatchTimeTracker.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"

namespace vexel {

std::map<std::string, AdsWatchTimeTracker::Time> AdsWatchTimeTracker::_cachedAdsWatchTime;

namespace {

constexpr std::string_view kMinText = "01/01/0001 00:00:00";

// Exactly `n` decimal digits at `at`.
std::optional<int> Digits(std::string_view text, size_t at, size_t n) {
  // Tested before the loop, so no character past the end is read; signs and spaces are refused as
  // well.
  if (at + n > text.size()) return std::nullopt;
  int v = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

}  // namespace

AdsWatchTimeTracker::Time AdsWatchTimeTracker::MinValue() {
  using namespace std::chrono;
  return Time(sys_days(year{1} / January / 1).time_since_epoch());
}

std::string AdsWatchTimeTracker::ToText(Time time) {
  using namespace std::chrono;
  // Rounds down, not toward zero, which matters before 1970: one second before the epoch belongs
  // to the previous day and reads 12/31/1969 23:59:59.
  const sys_days day = floor<days>(time);
  const year_month_day ymd(day);
  const hh_mm_ss<seconds> hms(time - day);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  return buf;
}

std::optional<AdsWatchTimeTracker::Time> AdsWatchTimeTracker::Parse(std::string_view text) {
  using namespace std::chrono;
  // The length comes first, which keeps the fixed positions after it in range.
  if (text.size() != kMinText.size() || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  const auto mo = Digits(text, 0, 2), d = Digits(text, 3, 2), y = Digits(text, 6, 4);
  const auto h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
  if (!mo || !d || !y || !h || !mi || !s || *y < 1 || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
  const year_month_day ymd{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
  // Digits lets through a month 13 or a 30 February; the calendar check refuses them.
  if (!ymd.ok()) return std::nullopt;
  return Time(sys_days(ymd).time_since_epoch() + hours{*h} + minutes{*mi} + seconds{*s});
}

void AdsWatchTimeTracker::SetTime(const std::string& key, Time time) {
  _cachedAdsWatchTime[key] = time;
  engine::Prefs::SetString(key, ToText(time));
}

AdsWatchTimeTracker::Time AdsWatchTimeTracker::GetTime(const std::string& key) {
  if (auto it = _cachedAdsWatchTime.find(key); it != _cachedAdsWatchTime.end()) return it->second;
  // A key never stored yields the minimum text, which parses to MinValue without an error.
  const std::string text = engine::Prefs::GetString(key, kMinText);
  std::optional<Time> time = Parse(text);
  if (!time) {
    // An unreadable wait must not lock the feature: it counts as never watched.
    engine::Log::Error("AdsWatchTimeTracker: unreadable time \"" + text + "\" under " + key);
    time = MinValue();
  }
  // The fallback is remembered but not written back, so an unreadable text is logged once and
  // stays stored until the next SetTime.
  _cachedAdsWatchTime.emplace(key, *time);
  return *time;
}

}  // namespace vexel
