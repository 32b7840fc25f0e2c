#pragma once
// What the running application knows of its platform: the runtime platform's
// number, whether it runs inside the editor, the network reachability the
// device reports, and whether it runs in the background. The platform layer (or
// a test) sets them. Handlers of the quit request are asked before the
// application quits; handlers of the system's low-memory report hear of it
// when the platform layer (or a test) raises it.
#include <functional>
#include <string>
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

// The device's interface language as the operating system reports it.
enum class SystemLanguage { Unknown, English, Russian, Belarusian, Ukrainian, French, Portuguese, Spanish, German, Chinese };

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// What the device says of itself; the platform layer (or a test) sets it.
// The graphics tier is engine::Graphics::activeTier.
struct DeviceInfo {
  std::string model = "Linux headless";
  std::string uniqueIdentifier = "0";
  SystemLanguage language = SystemLanguage::English;
  std::string locale = "en-US";  // language-country, "" when it cannot be read
  ScreenOrientation orientation = ScreenOrientation::AutoRotation;
  bool autorotateToPortrait = true;
  bool autorotateToPortraitUpsideDown = true;
  bool autorotateToLandscapeLeft = true;
  bool autorotateToLandscapeRight = true;
};

// Handlers by id (never 0), called in the order added; a handler may remove
// itself while they are called.
template <class Signature>
class HandlerList {
 public:
  using Handler = std::function<Signature>;
  int Add(Handler handler) {
    handlers_.emplace_back(++last_, std::move(handler));
    return last_;
  }
  void Remove(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
  }
  std::vector<Handler> Snapshot() const {
    std::vector<Handler> out;
    for (const auto& [id, handler] : handlers_)
      if (handler) out.push_back(handler);
    return out;
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int last_ = 0;
};

class Application {
 public:
  static inline RuntimePlatform platform = RuntimePlatform::Android;
  static inline bool isEditor = false;
  static inline NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  static inline bool runInBackground = false;  // the loop keeps running while the app is not in front
  static inline bool isFocused = true;         // the app has the input focus (World::SendApplicationFocus)
  static inline DeviceInfo device;

  // Opens an address in the device's browser; headless, the address is only
  // recorded, in order.
  static void OpenURL(std::string url) { openedUrls.push_back(std::move(url)); }
  static inline std::vector<std::string> openedUrls;
  static inline std::string systemCopyBuffer;  // the clipboard

  // A handler answers whether the application may quit now. Returns an id for
  // RemoveWantsToQuit.
  using QuitHandler = std::function<bool()>;
  static int AddWantsToQuit(QuitHandler handler) { return quitHandlers_.Add(std::move(handler)); }
  static void RemoveWantsToQuit(int id) { quitHandlers_.Remove(id); }
  // Asks every handler; true when none refuses.
  static bool WantsToQuit() {
    bool allow = true;
    for (const auto& handler : quitHandlers_.Snapshot())
      if (!handler()) allow = false;
    return allow;
  }

  // Returns an id for RemoveLowMemory.
  static int AddLowMemory(std::function<void()> handler) { return lowMemoryHandlers_.Add(std::move(handler)); }
  static void RemoveLowMemory(int id) { lowMemoryHandlers_.Remove(id); }
  static void RaiseLowMemory() {
    for (const auto& handler : lowMemoryHandlers_.Snapshot()) handler();
  }

 private:
  static inline HandlerList<bool()> quitHandlers_;
  static inline HandlerList<void()> lowMemoryHandlers_;
};

}  // namespace engine
