#pragma once
// A switch placed in a map: when the mission of its number is played, some
// scene objects are turned on and others off.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace vexel {

class MissionActivator : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> enableObjects, disableObjects;
  int32_t mission = 0;
  void Activate();
};

}  // namespace vexel
