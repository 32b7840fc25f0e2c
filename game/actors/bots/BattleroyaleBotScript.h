#pragma once
// The battle-royale bot: starts with a knife, loots, keeps inside the safe
// zone, and fights with what it found.
#include "game/actors/bots/BotScript.h"

namespace engine {
class Transform;
}

namespace vexel {

class BattleroyaleBotScript : public BotScript {
 public:
  float _nextResample = 0;
  bool isOnNavMesh = false;
  engine::Ref<engine::Transform> _loot;
  float _nextLoot = 0;

  FastInventory MakeInventory() override;
  Pawn* FindTarget() override;

 protected:
  void InternalAwake() override;
  void InternalUpdate() override;
  void InternalDie() override;
  void NonTargetMovement() override;
};

}  // namespace vexel
