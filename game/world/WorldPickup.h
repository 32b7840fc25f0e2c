#pragma once
// The base of the networked pick-ups: anyone may take it, taking does nothing.
#include "game/net/NetComponent.h"
#include "game/world/IWorldPickup.h"

namespace vexel {

class WorldPickup : public Photon::NetComponent, public IWorldPickup {
 public:
  bool canPickup(Pawn&) override { return true; }
  void Pickup(Pawn&) override {}
  int32_t TryGetIndex() override { return -1; }
  bool IsDestroyed() override { return false; }
  int32_t GetPriority() override { return -1; }
};

}  // namespace vexel
