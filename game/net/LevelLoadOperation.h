#pragma once
// A scene load that completes on a later frame, as the facade's asynchronous
// level load hands it out: done once the scene of that name has loaded.
#include <memory>
#include <string>

namespace vexel {

class LevelLoadOperation {
 public:
  // Starts watching the current world's scene loads; the load itself is the
  // caller's.
  static std::shared_ptr<LevelLoadOperation> Watch(std::string sceneName);

  const std::string& sceneName() const { return sceneName_; }
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : 0.0f; }

 private:
  explicit LevelLoadOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}
  std::string sceneName_;
  bool done_ = false;
};

}  // namespace vexel
