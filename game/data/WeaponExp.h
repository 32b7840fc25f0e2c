#pragma once
// The player's experience per weapon and the level it gives. The level curve is
// the experience needed for each level after the first, in rising order.
#include <vector>

namespace vexel {

class WeaponExp {
 public:
  std::vector<int> weaponExp;   // by weapon id
  std::vector<int> levelCurve;  // editor data

  // One counter per catalogue weapon.
  void Init(int weaponCount) { weaponExp.assign(static_cast<size_t>(weaponCount > 0 ? weaponCount : 0), 0); }
  // 0 for an unknown weapon or below the first step.
  int GetWeaponLevel(int weaponId) const {
    if (weaponId < 0 || weaponId >= static_cast<int>(weaponExp.size())) return 0;
    int level = 0;
    for (int need : levelCurve) {
      if (weaponExp[static_cast<size_t>(weaponId)] < need) break;
      ++level;
    }
    return level;
  }
};

}  // namespace vexel
