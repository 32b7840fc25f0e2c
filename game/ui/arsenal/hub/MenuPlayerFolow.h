#pragma once
// Makes the menu character look at the point the player touches, the target
// moving at no more than 2 units a second.
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace vexel {

class MenuPlayerFolow : public engine::Behaviour {
 public:
  static constexpr float kSpeed = 2.0f;
  static constexpr float kLookWeight = 0.9f;

  engine::Ref<engine::Animator> anim;
  engine::Vector3 worldPos;
  engine::Vector3 worldPos0;

  void Start() override;
  void Update() override;
  void OnAnimatorIK(int layer);

 private:
  void Look();
  ENGINE_MESSAGES(MenuPlayerFolow)
};

}  // namespace vexel
