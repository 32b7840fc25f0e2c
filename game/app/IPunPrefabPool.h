#pragma once
// The game's pool of networked objects, installed through the facade.
#include <string_view>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class SceneObject;
}

namespace vexel {

class IPunPrefabPool {
 public:
  virtual ~IPunPrefabPool() = default;
  // The pool's copy, active and placed; null when the template cannot be loaded.
  virtual engine::SceneObject* Instantiate(std::string_view prefabId, const engine::Vector3& position,
                                           const engine::Quaternion& rotation) = 0;
  virtual void Destroy(engine::SceneObject& gameObject) = 0;
};

}  // namespace vexel
