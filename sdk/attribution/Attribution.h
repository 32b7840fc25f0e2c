#pragma once
// Stand-in for the install-attribution SDK: it is started by hand once the
// player has consented; the start is recorded. Main thread only.
namespace sdk::attribution {

class Attribution {
 public:
  static void StartSDK() { ++starts; }
  static inline int starts = 0;
  static void Reset() { starts = 0; }
};

}  // namespace sdk::attribution
