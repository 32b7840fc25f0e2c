#pragma once
// The battle-royale scene component of a map: the zone's disc (scaled in x and
// z) and the candidate centres of the zone.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace vexel {

class BattleRoyaleHelper : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> zone;
  std::vector<engine::Ref<engine::Transform>> zoneCenter;
};

}  // namespace vexel
