#include "game/ui/arsenal/view/WSkinsMenu.h"

#include "engine/base/Log.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"

namespace vexel {

bool WSkinsMenu::CheckValidity(int weaponId) {
  const WeaponsRoom* room = WeaponsRoom::Instance.get();
  const GameParamsScript* gps = Vexel::GPS.get();
  if (room == nullptr || gps == nullptr) {
    engine::Log::Error("WSkinsMenu: no preview room or profile to check weapon " + std::to_string(weaponId));
    return false;
  }
  const auto& setup = room->setup();
  for (int group : {0, 5})
    if (setup[static_cast<size_t>(group)] >= 0 && gps->WeaponsSkinsCount(setup[static_cast<size_t>(group)], weaponId) == 0)
      return false;
  const InventoryScript* is = Vexel::IS.get();
  const WeaponParamsObj* weapon = is != nullptr ? is->Weapon(weaponId) : nullptr;
  if (weapon == nullptr) return true;
  const int level = gps->weaponExp.GetWeaponLevel(weaponId);
  for (int group : {1, 2}) {
    const int upgrade = setup[static_cast<size_t>(group)];
    if (upgrade < 0) continue;
    const int at = weapon->UpgradeOffset(upgrade);
    if (at >= 0 && weapon->upgrades[static_cast<size_t>(at)].needLvl > level + 1) return false;
  }
  return true;
}

}  // namespace vexel
