#pragma once
// Stand-in for the Facebook SDK's start on a phone: initialisation with a
// completion and the app-activation report. Recorded for tests. Main thread
// only.
#include <functional>

namespace sdk::social {

class Facebook {
 public:
  static bool IsInitialized() { return initialized; }
  // Completes before it returns.
  static void Init(const std::function<void()>& done) {
    ++inits;
    initialized = true;
    if (done) done();
  }
  static void ActivateApp() { ++activations; }

  static inline bool initialized = false;
  static inline int inits = 0, activations = 0;
  static void Reset() { initialized = false; inits = activations = 0; }
};

}  // namespace sdk::social
