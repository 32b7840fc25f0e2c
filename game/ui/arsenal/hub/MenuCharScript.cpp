/*
 * Gives the menu character a private copy of its animator controller, once at start, in which the
 * "standEmpty" states play at kIdleSpeed.
 */
#include "game/ui/arsenal/hub/MenuCharScript.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"

namespace vexel {

void MenuCharScript::Start() {
  engine::Animator* anim = gameObject().GetComponent<engine::Animator>();
  const auto& controller = anim ? anim->runtimeAnimatorController() : nullptr;
  if (!controller) {
    engine::Log::Warning("MenuCharScript: the menu character has no animator controller");
    return;
  }
  // The controller is shared with other characters: this one gets its own copy.
  auto slowed = std::make_shared<engine::AnimatorController>(*controller);
  bool found = false;
  // Each layer is searched to the end, so states of that name in several layers are all slowed;
  // the others keep their speed.
  for (auto& layer : slowed->layers)
    for (auto& state : layer.states)
      if (state.name == "standEmpty") state.speed = kIdleSpeed, found = true;
  if (!found) engine::Log::Warning("MenuCharScript: no state \"standEmpty\"");
  anim->set_runtimeAnimatorController(std::move(slowed));
}

}  // namespace vexel
