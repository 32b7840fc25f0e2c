/*
 * Builds catalogue weapon records by type name and answers queries about a weapon's unlock level,
 * modifications and fire animation. Stored fields come from the record. The player's progress is
 * read through Vexel::GPS and Vexel::IS at each call, so results change during play and fall back
 * to defaults while those are null.
 */
#include "game/data/WeaponParamsObj.h"

#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"

namespace vexel {

// Matches the exact type name and returns null for an unknown one. The virtual ReadRecord then
// lets a burst weapon read its two extra fields.
std::shared_ptr<WeaponParamsObj> WeaponParamsObj::CreateRecord(std::string_view type) {
  if (type == kRecordType) return std::make_shared<WeaponParamsObj>();
  if (type == BurstWeaponParamsObj::kRecordType) return std::make_shared<BurstWeaponParamsObj>();
  return nullptr;
}

int WeaponParamsObj::needLevel() const {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps != nullptr && gps->AllGunsUnlocked()) return 0;
  InventoryScript* is = Vexel::IS.get();
  if (is != nullptr && is->IsWeaponHasSkin(id, true)) return 0;
  return _needLevel;
}

float WeaponParamsObj::DeltaShotArrayMod(int index) const {
  if (index < 0 || index >= static_cast<int>(DeltaShotArray.size())) return 0.0f;
  return DeltaShotArray[static_cast<size_t>(index)];
}

int WeaponParamsObj::WeaponLvl() const {
  GameParamsScript* gps = Vexel::GPS.get();
  return gps != nullptr ? gps->weaponExp.GetWeaponLevel(id) : 0;
}

WSkinDesc WeaponParamsObj::LastMod() const {
  const WSkinDesc* best = nullptr;
  for (const WSkinDesc& u : upgrades)
    if (u.needLvl > 0 && (best == nullptr || u.needLvl > best->needLvl)) best = &u;
  return best != nullptr ? *best : WSkinDesc{};
}

WSkinDesc WeaponParamsObj::LastUnlockedMod() const {
  // A modification opens one level early: at weapon level 1, entries with needLvl 2 count and
  // those with 3 do not.
  const int reach = WeaponLvl() + 1;
  const WSkinDesc* best = nullptr;
  for (const WSkinDesc& u : upgrades)
    if (u.needLvl > 0 && u.needLvl <= reach && (best == nullptr || u.needLvl > best->needLvl)) best = &u;
  return best != nullptr ? *best : WSkinDesc{};
}

bool WeaponParamsObj::HasMods() const {
  for (const WSkinDesc& u : upgrades)
    if (u.needLvl > 0) return true;
  return false;
}

std::vector<std::string> WeaponParamsObj::GetFireAnimTriggers() const {
  if (weaponGroup == WeaponGroup::melee) return _fireAnimTriggersNames;
  return {"Fire"};
}

// Searches the catalogue's list only, so a run-time copy held in internalUpgrades gives -1.
int WeaponParamsObj::UpgradeOffset(int upgradeId) const {
  for (size_t i = 0; i < upgrades.size(); ++i)
    if (upgrades[i].obj && upgrades[i].obj->id == upgradeId) return static_cast<int>(i);
  return -1;
}

}  // namespace vexel
