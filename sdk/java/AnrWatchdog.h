#pragma once
// Stand-in for the app's Java unresponsiveness watchdog: a heartbeat thread
// that posts a probe to the main loop every time-out and, when a probe stays
// unanswered for a whole time-out, reports once per stall to its listener
// (on the watchdog's own thread) and takes its configured response.
//
// Java side: class kClassName with static "instance", and "Listen"(listener,
// time-out ms, response), "SetResponce"(kind), "SetTimeOut"(ms), "SpawnANR"();
// the listener implements kListenerName with "onAppNotResponding"(text).
//
// Responses (none 0, throwExc 1, sysexit 2, pkill 3, psigkill 4) are recorded
// and logged; this build never ends the process for them.
#include <vector>

namespace sdk::java {

class AnrWatchdog {
 public:
  static constexpr const char* kClassName = "com.zenthar.anr.ANRWatchdog";
  static constexpr const char* kListenerName = "com.zenthar.anr.ANRWatchdog$ANRListener";

  // Puts the class in the Java table (done by the table itself).
  static void Define();
  // Stops the thread and forgets the singleton, its listener and records.
  static void Shutdown();

  // What the stand-in saw, for tests.
  static int reports();
  static std::vector<int> responsesTaken();
  static bool running();
};

}  // namespace sdk::java
