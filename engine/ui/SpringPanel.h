#pragma once
// Glides a clipping panel to a local position while its clip offset follows the
// other way, so the clip area stays on screen (the scroll views' spring). Same
// step as SpringPosition.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"

namespace engine::ui {

class SpringPanel final : public Behaviour {
 public:
  Vector3 target;
  float strength = 10.0f;
  std::function<void()> onFinished;

  // Starts or retargets the spring of the panel's object.
  static SpringPanel& Begin(SceneObject& panelObject, const Vector3& targetLocalPosition, float strength);

  void Update() override;
};

}  // namespace engine::ui
