#pragma once
// Small helpers of the menus.
#include "engine/core/SceneObject.h"

namespace vexel {

class VGUITools {
 public:
  VGUITools() = delete;
  // Hides every direct child and, with `destroy`, destroys it at the end of the frame.
  static void removeAllChildren(engine::SceneObject& object, bool destroy);
};

}  // namespace vexel
