#pragma once
// What hits need of a player character; the player character implements it.
#include <cstdint>

#include "game/app/pawn/Pawn.h"

namespace vexel {

class CombatCharacter {
 public:
  virtual ~CombatCharacter() = default;
  // Its team (getTeam) and online id are the pawn's.
  virtual Pawn& pawn() = 0;
  // This client controls the character's view (its own player or its own bot).
  virtual bool drivenHere();
};

// This client controls the pawn's networked view; false without one.
bool DrivenHere(Pawn& pawn);

}  // namespace vexel
