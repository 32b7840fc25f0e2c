#pragma once
// Placed in a battle-royale map scene: hands the mode controller its scene parts.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"

namespace vexel {

class BattleRoyaleHelper : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> zone;
  std::vector<engine::Vector3> zoneCenter;  // where the zone may close
  engine::Ref<engine::SceneObject> waterCamera;  // the object carrying the underwater camera
};

}  // namespace vexel
