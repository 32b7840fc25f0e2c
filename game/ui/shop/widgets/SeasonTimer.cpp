/*
 * Writes the time left until a fixed date, or until the next local midnight when none is set, to a
 * label. Each frame Update reads the replaceable clock, picks the target and compares the seconds
 * part with `_sec`, so the text is rebuilt only when that part changes. A negative `_sec` left by
 * an earlier frame is the sign that the date has passed, and it closes the tab.
 */
#include "game/ui/shop/widgets/SeasonTimer.h"

#include <ctime>

#include "game/app/Localize.h"
#include "game/ui/frame/Plex2Menu.h"

namespace vexel {

std::function<SeasonTimer::Clock::time_point()>& SeasonTimer::now() {
  static std::function<Clock::time_point()> clock = [] { return Clock::now(); };
  return clock;
}

SeasonTimer::Clock::time_point SeasonTimer::NextLocalMidnight(Clock::time_point t) {
  std::time_t s = Clock::to_time_t(t);
  std::tm local{};
  localtime_r(&s, &local);
  // mktime carries an overflowing day into the next month: 31 January plus one becomes 1 February.
  local.tm_mday += 1;
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  // -1 makes mktime work out daylight saving for the new day, which may differ from today's.
  local.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&local));
}

SeasonTimer::Clock::time_point SeasonTimer::FromUnixSeconds(double seconds) {
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

void SeasonTimer::SetUpFixedDate(Clock::time_point date) {
  _haveFixedDate = true;
  _fixedDate = date;
  _closed = false;
}

void SeasonTimer::Update() {
  const Clock::time_point at = now()();
  const Clock::time_point target = _haveFixedDate ? _fixedDate : NextLocalMidnight(at);
  const auto remaining = std::chrono::duration_cast<std::chrono::seconds>(target - at);
  // The tab closes once when the date has passed; afterwards the menu is the
  // player's again.
  if (_sec < 0.0f && !_closed) {
    _closed = true;
    if (Plex2Menu* shell = Plex2Menu::instance()) shell->CloseTab();
  }
  const long long total = remaining.count();
  // 90 s before the date this is 30, 90 s after it -30.
  const float seconds = static_cast<float>(total % 60);  // keeps the sign, as the remaining time
  if (_sec == seconds) return;
  _sec = seconds;
  if (!timerLabel) return;
  const long long days = total / 86400, hours = (total / 3600) % 24, minutes = (total / 60) % 60;
  if (days >= 1)
    timerLabel->set_text(Localize::Format("ui_timeformatdaysandhours", static_cast<int>(days), static_cast<int>(hours)));
  else if (total > 0)
    timerLabel->set_text(Localize::Format("ui_timerformathours", static_cast<int>(hours), static_cast<int>(minutes)));
}

}  // namespace vexel
