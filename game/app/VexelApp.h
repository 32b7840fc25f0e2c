#pragma once
// Which platform the game runs on, whether the device has a network, and scene
// loads whose completion can be waited on. Main thread only.
#include <memory>
#include <string>
#include <string_view>

namespace vexel {

// A scene load in progress; done once the scene's objects are made.
struct SceneLoadOperation {
  std::string sceneName;
  bool isDone = false;
  float progress() const { return isDone ? 1.0f : 0.0f; }
};

class VexelApp {
 public:
  VexelApp() = delete;

  enum class PlatformType { Mobile = 0, PC = 1, Web = 2 };

  // Any internet reachability (carrier or local network).
  static bool ControlInternetConnect();
  static bool isEditor();
  static bool isWebPlayer();
  // The engine's runtime-platform number (Android 11, iPhone 8, browser 17, …).
  static int platform();
  static PlatformType detectPlatform();

  // Loads the scene alone, replacing the open ones.
  static std::shared_ptr<SceneLoadOperation> LoadLevelAsync(std::string_view sceneName);
  // Loads the scene beside the open ones.
  static std::shared_ptr<SceneLoadOperation> LoadLevelAdditiveAsync(std::string_view sceneName);
};

}  // namespace vexel
