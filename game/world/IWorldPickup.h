#pragma once
// An object a character picks up or uses by touching it (a loot point, a
// dropped weapon, a battle pick-up, the planted bomb). The character finds it
// on the touched collider or its parents.
#include <cstdint>

namespace vexel {

class Pawn;

class IWorldPickup {
 public:
  virtual ~IWorldPickup() = default;
  virtual bool canPickup(Pawn& ps) = 0;
  virtual void Pickup(Pawn& playerScript) = 0;
  // The weapon id the pick-up button shows; -1 for none.
  virtual int32_t TryGetIndex() = 0;
  virtual bool IsDestroyed() = 0;
  // Of two touched at once the higher stays touched.
  virtual int32_t GetPriority() = 0;
};

}  // namespace vexel
