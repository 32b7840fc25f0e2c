#pragma once
// What the running application knows of its platform: the runtime platform's
// number, whether it runs inside the editor, and the network reachability the
// device reports. The platform layer (or a test) sets them.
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
};

}  // namespace engine
