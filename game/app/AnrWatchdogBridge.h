#pragma once
// The game's side of the platform's unresponsiveness watchdog: start it,
// tune it (the parameters answer's "anr" and "anrt"), provoke a stall (the
// console's `anr`), and receive its report. The watchdog's handle is obtained
// at the first Listen and kept for the process. Main thread only, except the
// report handler.
#include <cstdint>
#include <functional>
#include <string>

namespace vexel {

enum class AnrResponse : int32_t { none = 0, throwExc = 1, sysexit = 2, pkill = 3, psigkill = 4 };

class AnrWatchdogBridge {
 public:
  // Runs on the watchdog's own thread while the main thread is stalled, so it
  // must never wait for the main thread.
  using Handler = std::function<void(const std::string& report)>;

  // False (logged) when the watchdog cannot be obtained or refuses the call.
  // A listener without a handler ignores reports.
  static bool Listen(Handler handler, int32_t timeoutMs, AnrResponse response);
  // Each does nothing while no handle is held.
  static void SetResponce(int32_t kind);
  static void SetTimeOut(int32_t timeoutMs);
  static void SpawnANR();

  static bool hasHandle();
  // Drops the handle, as at process start (tests).
  static void ForgetHandle();
};

}  // namespace vexel
