#pragma once
// A drag on its object moves `target` by the drag, in the target's parent
// space, scaled per axis by dragMovement; optionally kept inside its panel.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace engine::ui {

class DragObject final : public Behaviour {
 public:
  Ref<Transform> target;  // defaults to the object's own transform
  Vector3 dragMovement{1, 1, 1};
  bool restrictWithinPanel = false;

  void OnDrag(Vector2 delta);

 private:
  ENGINE_MESSAGES(DragObject)
};

}  // namespace engine::ui
