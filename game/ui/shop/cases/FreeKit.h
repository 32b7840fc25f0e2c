#pragma once
// The free kit's wait: the earliest time of its next rewarded video, stored
// under "adsPack_nextWatchTime" and compared with the server's UTC clock.
#include <chrono>

namespace vexel {

class FreeKit {
 public:
  static constexpr const char* WATCH_TIME_KEY = "adsPack_nextWatchTime";
  static bool WatchTimerExpired();
  static std::chrono::sys_seconds nextWatchTime();
  static void set_nextWatchTime(std::chrono::sys_seconds when);
};

}  // namespace vexel
