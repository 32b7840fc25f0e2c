/*
 * Deactivates, and optionally destroys, an object's direct children, looping over a copy of the
 * child list so that changes to it cannot disturb the iteration.
 */
#include "game/ui/frame/VGUITools.h"

#include <vector>

#include "engine/core/Transform.h"

namespace vexel {

void VGUITools::removeAllChildren(engine::SceneObject& object, bool destroy) {
  const std::vector<engine::Transform*> children = object.transform().children();
  for (engine::Transform* child : children) {
    child->gameObject().SetActive(false);
    if (destroy) engine::Object::Destroy(&child->gameObject());
  }
}

}  // namespace vexel
