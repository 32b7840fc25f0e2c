#pragma once
// A battle-royale loot object: one weapon or one item at a loot point, shown
// after a short delay; the room decides once who takes it.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/FastInventar.h"
#include "game/world/IWorldPickup.h"

namespace vexel {

class ItemDescObj;

class FastWorldPickup : public engine::Behaviour, public IWorldPickup {
 public:
  FastInventar fi = FastInventar::NONE;
  bool _pickedup = false;
  static inline const std::array<int, 10> currentSetup{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t _index = -1;
  // Whether this client has asked the room for it and waits for the answer,
  // and for which of its characters (its player or one of its bots).
  bool requested = false;
  engine::Ref<Pawn> picker;

  bool canPickup(Pawn& ps) override;
  // Asks the room for the loot: the contents come only when this client's
  // request is the first the room hears of that loot.
  void Pickup(Pawn& playerScript) override;
  // The weapon id for a weapon, -1 for an item (the callers read a weapon id).
  int32_t TryGetIndex() override { return fi.Type == InventarType::weapons ? fi.Num : -1; }
  bool IsDestroyed() override { return false; }
  int32_t GetPriority() override { return -1; }
  // The room's answer: this client's character takes the contents, a weapon
  // in the local profile's current setup of it.
  void Take(Pawn& picker);
  static std::optional<std::vector<int>> ProfileSetup(int32_t weaponId);

  engine::Routine _Drop(int32_t index, int32_t weaponId);
  engine::Routine _Drop(int32_t index, const ItemDescObj& item);
  void Drop(int32_t index, int32_t weaponId) { StartRoutine(_Drop(index, weaponId)); }
  void Drop(int32_t index, const ItemDescObj& item) { StartRoutine(_Drop(index, item)); }
};

}  // namespace vexel
