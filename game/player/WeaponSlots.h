#pragma once
// The fast inventory's slot rules: ten slots, of which 0..2 hold weapons
// (main, pistol, melee).
#include <array>
#include <optional>

#include "game/data/FastInventar.h"

namespace vexel {

using FastInventory = std::array<FastInventar, 10>;

// -1 picks slot 9, 10 picks slot 0.
int WrapFastSlot(int slot);
// melee (group 0) → 2, pistol (1) → 1, every other group → 0.
int SlotOfWeaponGroup(int weaponGroup);
// The weapon slot a wheel step of `shift` from `chosen` lands on: empty slots
// are skipped, 0..2 wraps. Null when no other weapon slot holds a weapon.
std::optional<int> WheelTarget(const FastInventory& inventory, int chosen, int shift);
// The lowest slot holding a weapon, or null.
std::optional<int> FirstWeaponSlot(const FastInventory& inventory);

}  // namespace vexel
