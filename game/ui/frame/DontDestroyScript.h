#pragma once
// Keeps its object across scene loads once it starts.
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace vexel {

class DontDestroyScript : public engine::Behaviour {
 public:
  void Start() override { engine::DontDestroyOnLoad(gameObject()); }
};

}  // namespace vexel
