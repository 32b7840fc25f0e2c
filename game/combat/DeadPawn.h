#pragma once
// The corpse left after a death: it still bleeds or sparks when hit, and a
// hit of 101 or more bursts it into gibs.
#include "game/app/pawn/Pawn.h"

namespace vexel {

class DeadPawn : public Pawn {
 public:
  bool _gibs = false;

  // Dead from the first frame, before its Start: no one takes a corpse for a live foe.
  DeadPawn() { dead = true; }

  void Start() override;
  bool isOnGround() override { return true; }
  void ApplyDamage(const DamageMessage& dm);

  ENGINE_MESSAGES(DeadPawn)

 private:
  void Bleed(const DamageMessage& dm);
};

}  // namespace vexel
