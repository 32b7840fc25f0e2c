#pragma once
// Periodic calls on one library-owned thread (the acknowledgement check).
#include <functional>

namespace sdk::realtime {

class BackgroundCalls {
 public:
  // Calls `call` every `periodMs` until it answers false or Stop(id).
  static int Start(int periodMs, std::function<bool()> call);
  // Once Stop returns, the call is not running and never runs again
  // (unless Stop is called from the call itself).
  static void Stop(int id);
};

}  // namespace sdk::realtime
