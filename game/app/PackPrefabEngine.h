#pragma once
// The engine components pack templates carry (animator, bodies, colliders,
// joints, wheels, cameras and impulses, particles, levels of detail, meshes
// and sounds), with the pack entries they name: ".controller" (an animator
// controller), ".anim" (a clip) and ".mesh". PackPrefab::Install calls it.
#include <memory>

#include "engine/core/Object.h"

namespace engine {
struct AnimatorController;
}

namespace vexel {

void InstallPackPrefabEngine();

// A ".controller" entry as a pack asset, shared by every template or holder
// field that names it.
class ControllerAsset final : public engine::Object {
 public:
  std::shared_ptr<const engine::AnimatorController> controller;
};

}  // namespace vexel
