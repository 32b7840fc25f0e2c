#include "game/ui/shop/cases/FreeKit.h"

#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/ui/shop/widgets/AdsWatchTimeTracker.h"

namespace vexel {

std::chrono::sys_seconds FreeKit::nextWatchTime() {
  const std::string text = engine::Prefs::GetString(WATCH_TIME_KEY, "01/01/0001 00:00:00");
  if (auto t = AdsWatchTimeTracker::Parse(text)) return *t;
  engine::Log::Error("FreeKit: stored \"" + std::string(WATCH_TIME_KEY) + "\" is no date-time: " + text);
  return AdsWatchTimeTracker::MinValue();
}

void FreeKit::set_nextWatchTime(std::chrono::sys_seconds when) {
  engine::Prefs::SetString(WATCH_TIME_KEY, AdsWatchTimeTracker::ToText(when));
  engine::Prefs::Save();
}

bool FreeKit::WatchTimerExpired() {
  const ServerScript* ss = Vexel::SS.get();
  const auto now = ss != nullptr ? ss->getUTC() : std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
  return nextWatchTime() - now <= std::chrono::seconds(0);
}

}  // namespace vexel
