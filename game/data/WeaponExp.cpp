/*
 * Turns a weapon's stored experience into a level and a fill fraction for its bar. GetExp defines
 * the curve, GetLevel searches it, and the remaining methods measure distances along it.
 */
#include "game/data/WeaponExp.h"

#include "engine/math/Mathf.h"

namespace vexel {

void WeaponExp::AddExp(int weaponId, int expCount) {
  // An id outside the table is ignored; the table never grows here.
  if (weaponId < 0 || static_cast<size_t>(weaponId) >= weaponExp.size()) return;
  weaponExp[static_cast<size_t>(weaponId)] += expCount;
}

int WeaponExp::GetWeaponExp(int weaponId) const {
  if (weaponId < 0 || static_cast<size_t>(weaponId) >= weaponExp.size()) return 0;
  return weaponExp[static_cast<size_t>(weaponId)];
}

int WeaponExp::GetExp(int level) const {
  const float l = static_cast<float>(level > 0 ? level : 0);
  // Summed in single precision, in this order, as the arsenal's bars always were.
  float s = static_cast<float>(static_cast<long long>(weaponLevelExp) * (level > 0 ? level : 0));
  // The terms add up: level 26 gains 300 * 1 + 200 * 121 + 50 * 441 = 46550 over the linear part.
  if (l >= 25) s += 300.0f * (l - 25) * (l - 25);
  if (l >= 15) s += 200.0f * (l - 15) * (l - 15);
  if (l >= 5) s += 50.0f * (l - 5) * (l - 5);
  return engine::Mathf::RoundToInt(s);
}

int WeaponExp::GetLevel(int exp) const {
  const int e = exp > 0 ? exp : 0;
  // Each level includes its lower bound, so exp equal to GetExp(l) is already level l; exp past
  // the last step gives weaponLevelCount.
  for (int l = 0; l < weaponLevelCount; ++l)
    if (GetExp(l) <= e && e < GetExp(l + 1)) return l;
  return weaponLevelCount;
}

int WeaponExp::GetExpFromLevelUp(int currentLevel, int exp) const {
  const int from = GetExp(currentLevel);
  return exp < from ? 0 : exp - from;
}

// The size of the whole step, not what remains of it, which makes it the divisor for the alpha.
int WeaponExp::GetExpToLevelUp(int currentLevel, int exp) const {
  const int from = GetExp(currentLevel), to = GetExp(currentLevel + 1);
  return exp < from ? to : to - from;
}

float WeaponExp::GetExpToLevelUpAlpha(int level, int exp) const {
  const int need = GetExpToLevelUp(level, exp);
  // A curve with no experience per level gives no step to fill.
  if (need <= 0) return 0.0f;
  return static_cast<float>(GetExpFromLevelUp(level, exp)) / static_cast<float>(need);
}

float WeaponExp::GetFillCount(int weaponId) const {
  const int exp = GetWeaponExp(weaponId);
  return GetExpToLevelUpAlpha(GetLevel(exp), exp);
}

}  // namespace vexel
