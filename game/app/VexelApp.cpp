/*
 * Answers platform and network questions from the engine's application state and starts scene
 * loads whose end can be polled. Both load calls share one helper, which makes the operation,
 * subscribes to the scene manager's loaded event and then starts the load. A scene that is not in
 * the build gives an operation that never becomes done.
 */
#include "game/app/VexelApp.h"

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"

namespace vexel {

bool VexelApp::ControlInternetConnect() {
  return engine::Application::internetReachability != engine::NetworkReachability::NotReachable;
}

bool VexelApp::isEditor() { return engine::Application::isEditor; }

bool VexelApp::isWebPlayer() { return engine::Application::platform == engine::RuntimePlatform::WebGLPlayer; }

int VexelApp::platform() { return static_cast<int>(engine::Application::platform); }

VexelApp::PlatformType VexelApp::detectPlatform() {
  switch (engine::Application::platform) {
    case engine::RuntimePlatform::WindowsPlayer:
      return PlatformType::PC;
    case engine::RuntimePlatform::IPhonePlayer:
    case engine::RuntimePlatform::Android:
      return PlatformType::Mobile;
    // Every platform not named above counts as Web, not just the browser player.
    default:
      return PlatformType::Web;
  }
}

static std::shared_ptr<SceneLoadOperation> Load(std::string_view sceneName, engine::LoadSceneMode mode) {
  auto operation = std::make_shared<SceneLoadOperation>();
  operation->sceneName = std::string(sceneName);
  if (!engine::SceneManager::HasScene(sceneName)) {
    engine::Log::Error("Scene \"" + operation->sceneName + "\" is not in the build");
    return operation;
  }
  // The callback lives until the scene has loaded; it holds the operation weakly
  // so a dropped operation does not keep it.
  auto id = std::make_shared<int>(0);
  // The callback removes itself by an id known only after AddSceneLoaded returns, so both sides
  // share a cell filled in afterwards.
  std::weak_ptr<SceneLoadOperation> weak = operation;
  *id = engine::SceneManager::AddSceneLoaded([weak, id](engine::Scene& scene, engine::LoadSceneMode) {
    auto op = weak.lock();
    // Another scene finishing first leaves the callback subscribed. If the operation was dropped,
    // the next scene to load, whatever its name, removes it.
    if (op && scene.name() != op->sceneName) return;
    if (op) op->isDone = true;
    engine::SceneManager::RemoveSceneLoaded(*id);
  });
  engine::SceneManager::LoadScene(sceneName, mode);
  return operation;
}

std::shared_ptr<SceneLoadOperation> VexelApp::LoadLevelAsync(std::string_view sceneName) {
  return Load(sceneName, engine::LoadSceneMode::Single);
}

std::shared_ptr<SceneLoadOperation> VexelApp::LoadLevelAdditiveAsync(std::string_view sceneName) {
  return Load(sceneName, engine::LoadSceneMode::Additive);
}

}  // namespace vexel
