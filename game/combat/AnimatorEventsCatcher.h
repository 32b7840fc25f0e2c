#pragma once
// Receives the first-person animator's clip events (footstep, shell drop,
// round inserted) by name and raises them to the weapon.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Animator;
}

namespace vexel {

class AnimatorEventsCatcher : public engine::Behaviour {
 public:
  using Handler = std::function<void()>;
  static constexpr float _weightThreshold = 0.1f;
  static constexpr std::string_view _walkName = "Walk_Forward";
  static constexpr std::string_view _sprintName = "Sprint";

  engine::Ref<engine::Animator> animator;
  std::vector<Handler> OnStepEv, OnShellDropEv, OnBulletInsertEv;

  // At most one footstep per 0.1 s, and only from the gait clip that leads layer 1.
  void Step();
  void ShellDropEvent();
  void InsertBulletEvent();

 private:
  static void Raise(const std::vector<Handler>& handlers);
  float _lastPlayTime = 0;
  bool _stepped = false;
  ENGINE_MESSAGES(AnimatorEventsCatcher)
};

}  // namespace vexel
