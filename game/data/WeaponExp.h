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
  // The way from the weapon's level to the next, 0 to 1; 1 at the top level.
  float GetFillCount(int weaponId) const {
    if (weaponId < 0 || weaponId >= static_cast<int>(weaponExp.size())) return 0.0f;
    const int level = GetWeaponLevel(weaponId);
    if (level >= static_cast<int>(levelCurve.size())) return 1.0f;
    const float from = level == 0 ? 0.0f : static_cast<float>(levelCurve[static_cast<size_t>(level - 1)]);
    const float to = static_cast<float>(levelCurve[static_cast<size_t>(level)]);
    const float exp = static_cast<float>(weaponExp[static_cast<size_t>(weaponId)]);
    if (to <= from) return 1.0f;
    const float f = (exp - from) / (to - from);
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
  }
};

}  // namespace vexel
