#include "game/combat/AutoDestroyScript.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/app/CachedObject.h"

namespace vexel {

void AutoDestroyScript::OnEnable() { StartRoutine(RemoveLater()); }

engine::Routine AutoDestroyScript::RemoveLater() {
  double enabledAt = engine::Time::timeAsDouble();
  co_await engine::WaitUntil([this, enabledAt] { return engine::Time::timeAsDouble() >= enabledAt + timeToDestroy; });
  gameObject().SetActive(false);
  game::CachedObject::Destroy(&gameObject(), 0);
}

}  // namespace vexel
