#pragma once
// Timed removal of an effect object: this long after it is enabled, the object
// deactivates and goes back to the local pool. Defined in the header because
// the app root's sound calls use it below the combat library.
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/app/CachedObject.h"

namespace vexel {

class AutoDestroyScript : public engine::Behaviour {
 public:
  float timeToDestroy = 1;

  void OnEnable() override { StartRoutine(RemoveLater()); }

 private:
  // Reads timeToDestroy as it goes: callers set it right after the copy is enabled.
  engine::Routine RemoveLater() {
    double enabledAt = engine::Time::timeAsDouble();
    co_await engine::WaitUntil([this, enabledAt] { return engine::Time::timeAsDouble() >= enabledAt + timeToDestroy; });
    gameObject().SetActive(false);
    game::CachedObject::Destroy(&gameObject(), 0);
  }
};

}  // namespace vexel
