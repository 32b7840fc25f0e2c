#pragma once
// The player's experience per weapon and the weapon level curve: a linear part
// of `weaponLevelExp` per level with square terms from levels 5, 15 and 25 on.
#include <cstddef>
#include <vector>

namespace vexel {

class WeaponExp {
 public:
  std::vector<int> weaponExp;  // by weapon id
  int weaponLevelCount = 50;   // levels searched by GetLevel
  int weaponLevelExp = 500;    // experience per level of the linear part

  // One zero counter per catalogue weapon.
  void Init(int weaponCount) { weaponExp.assign(static_cast<std::size_t>(weaponCount > 0 ? weaponCount : 0), 0); }
  // A negative or unknown weapon adds nothing.
  void AddExp(int weaponId, int expCount);
  // 0 for an unknown weapon.
  int GetWeaponExp(int weaponId) const;
  // The experience at which a level begins; a negative level is level 0.
  int GetExp(int level) const;
  int GetLevel(int exp) const;
  int GetExpFromLevelUp(int currentLevel, int exp) const;
  int GetExpToLevelUp(int currentLevel, int exp) const;
  // The fill of a level bar: 0 at the level's start, 1 at the next one's, above 1 beyond.
  float GetExpToLevelUpAlpha(int level, int exp) const;
  int GetWeaponLevel(int weaponId) const { return GetLevel(GetWeaponExp(weaponId)); }
  float GetFillCount(int weaponId) const;
};

}  // namespace vexel
