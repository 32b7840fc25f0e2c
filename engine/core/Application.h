#pragma once
// What the running application knows of its platform: the runtime platform's
// number, whether it runs inside the editor, the network reachability the
// device reports, and whether it runs in the background. The platform layer (or
// a test) sets them. Handlers of the quit request are asked before the
// application quits.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

enum class RuntimePlatform : int {
  OSXEditor = 0,
  OSXPlayer = 1,
  WindowsPlayer = 2,
  WindowsEditor = 7,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
  LinuxEditor = 16,
  WebGLPlayer = 17,
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
 public:
  static inline RuntimePlatform platform = RuntimePlatform::Android;
  static inline bool isEditor = false;
  static inline NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  static inline bool runInBackground = false;  // the loop keeps running while the app is not in front

  // A handler answers whether the application may quit now. Returns an id for
  // RemoveWantsToQuit (never 0).
  using QuitHandler = std::function<bool()>;
  static int AddWantsToQuit(QuitHandler handler) {
    quitHandlers_.emplace_back(++lastQuitHandler_, std::move(handler));
    return lastQuitHandler_;
  }
  static void RemoveWantsToQuit(int id) {
    std::erase_if(quitHandlers_, [id](const auto& h) { return h.first == id; });
  }
  // Asks every handler in the order added (a handler may remove itself); true
  // when none refuses.
  static bool WantsToQuit() {
    const auto handlers = quitHandlers_;
    bool allow = true;
    for (const auto& [id, handler] : handlers)
      if (handler && !handler()) allow = false;
    return allow;
  }

 private:
  static inline std::vector<std::pair<int, QuitHandler>> quitHandlers_;
  static inline int lastQuitHandler_ = 0;
};

}  // namespace engine
