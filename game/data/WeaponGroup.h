#pragma once
// Weapon classes; the catalogue names this InventoryScript::WeaponGroup.
#include <cstdint>

namespace vexel {

enum class WeaponGroup : std::int32_t {
  melee = 0,
  pistol = 1,
  shotgun = 2,
  submachine = 3,
  machinegun = 4,
  tactical = 5,
  special = 6,
  assault = 7,
};

}  // namespace vexel
