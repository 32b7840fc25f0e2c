#include "game/world/LiftScript.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/world/BattleWorldView.h"
#include "game/world/MapCharacter.h"

namespace vexel {

// Each client pushes only its own character; status is read every step, so a
// switched lift acts at once.
void LiftScript::OnTriggerStay(engine::Collider& other) {
  MapCharacter* player = BattleWorldView::current ? BattleWorldView::current->localPlayer() : nullptr;
  if (!player || status != 1 || other.transform().root() != &player->transform()) return;
  player->moveDir().y += liftSpeed * engine::Time::fixedDeltaTime();
}

}  // namespace vexel
