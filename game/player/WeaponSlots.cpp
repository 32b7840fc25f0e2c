#include "game/player/WeaponSlots.h"

namespace vexel {

int WrapFastSlot(int slot) {
  if (slot < 0) slot += 10;
  if (slot >= 10 || slot < 0) slot = 0;
  return slot;
}

int SlotOfWeaponGroup(int weaponGroup) {
  if (weaponGroup == 0) return 2;
  if (weaponGroup == 1) return 1;
  return 0;
}

std::optional<int> WheelTarget(const FastInventory& inventory, int chosen, int shift) {
  int n = chosen + shift;
  for (int step = 0; step < 6; ++step) {
    if (n < 0) n += 3;
    if (n >= 3) n = 0;
    if (inventory[static_cast<size_t>(n)].Type == InventarType::weapons) break;
    if (n == chosen) return std::nullopt;
    n += shift;
  }
  // Six fruitless steps leave no weapon slot: nothing is chosen (handing the
  // stray slot on could use an item there).
  if (n < 0 || n >= 3 || inventory[static_cast<size_t>(n)].Type != InventarType::weapons || n == chosen)
    return std::nullopt;
  return n;
}

std::optional<int> FirstWeaponSlot(const FastInventory& inventory) {
  for (size_t i = 0; i < inventory.size(); ++i)
    if (inventory[i].Type == InventarType::weapons) return static_cast<int>(i);
  return std::nullopt;
}

}  // namespace vexel
