/*
 * Gives the loot points callbacks that look up item and weapon data through the global scripts at
 * each call, not at install, so a script set or replaced later is picked up.
 */
#include "game/world/WorldLinks.h"

#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/world/RespLootPoint.h"
#include "game/world/WeaponModelParts.h"

namespace vexel {

void InstallWorldLinks() {
  InstallWeaponModelParts();
  RespLootLinks& loot = RespLootPoint::links();
  loot.itemCount = [] {
    InventoryScript* is = Vexel::IS.get();
    return is ? static_cast<int>(is->itemDesc.size()) : 0;
  };
  loot.weaponCount = [] {
    InventoryScript* is = Vexel::IS.get();
    return is ? is->WeaponCount() : 0;
  };
  loot.pickupAmount = [](int weapon) {
    InventoryScript* is = Vexel::IS.get();
    // The range test must precede the indexing: a weapon of -1 would become a huge size_t. An
    // empty slot also yields 0.
    if (!is || weapon < 0 || weapon >= is->WeaponCount() || !is->weaponParams[static_cast<size_t>(weapon)]) return 0;
    return is->weaponParams[static_cast<size_t>(weapon)]->puckupAmount;
  };
  loot.outlineMaterial = []() -> std::shared_ptr<engine::Material> {
    GameParamsScript* gps = Vexel::GPS.get();
    return gps ? gps->RimOutLineMat : nullptr;
  };
}

}  // namespace vexel
