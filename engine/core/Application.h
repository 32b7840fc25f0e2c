#pragma once
// What the running application knows of its platform: the runtime platform's
// number, whether it runs inside the editor, the network reachability the
// device reports, and whether it runs in the background. The platform layer (or a test) sets them.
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
};

}  // namespace engine
