#include "game/net/LevelLoadOperation.h"

#include "engine/core/Scene.h"

namespace vexel {

std::shared_ptr<LevelLoadOperation> LevelLoadOperation::Watch(std::string sceneName) {
  std::shared_ptr<LevelLoadOperation> op(new LevelLoadOperation(std::move(sceneName)));
  // The watch ends inside the world's own callback (its ids are per world),
  // once the scene loaded or nobody holds the operation any more.
  auto id = std::make_shared<int>(-1);
  *id = engine::SceneManager::AddSceneLoaded(
      [weak = std::weak_ptr<LevelLoadOperation>(op), id](engine::Scene& scene, engine::LoadSceneMode) {
        auto self = weak.lock();
        if (self && scene.name() != self->sceneName_) return;
        if (self) self->done_ = true;
        engine::SceneManager::RemoveSceneLoaded(*id);
      });
  return op;
}

}  // namespace vexel
