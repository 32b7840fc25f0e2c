/*
 * Ties one modification record to its timeline item. Bind only stores the item id, weapon and
 * required level, so Invalidate has to follow it to draw them. Each experience message runs
 * Invalidate again, which rechecks the closed look.
 */
#include "game/ui/arsenal/cells/WeaponUpgradeItem.h"

#include "engine/core/MessagesTable.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/ui/arsenal/cells/CellLinks.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(WeaponUpgradeItem, WeaponsExpUpdate)

void WeaponUpgradeItem::Bind(const WSkinDesc& record, int weaponId) {
  requiredLvl = record.needLvl;
  itemId = -1;
  if (Vexel::IS && record.obj) {
    // The record points at its skin object while names and textures go by index, so the array is
    // searched for the same pointer.
    const auto& skins = Vexel::IS->weaponSkins;
    for (size_t i = 0; i < skins.size(); ++i)
      if (skins[i] == record.obj) {
        itemId = static_cast<int>(i);
        break;
      }
  }
  _weaponId = weaponId;
}

void WeaponUpgradeItem::Invalidate() {
  MenuDefaultItem::Invalidate();
  CheckClosed();
  if (requiredLevelLabel) requiredLevelLabel->set_text(std::to_string(requiredLvl));
  if (_contentObject) _contentObject->SetActive(itemId >= 0);
}

bool WeaponUpgradeItem::CheckClosed() {
  const int level = Vexel::GPS ? Vexel::GPS->weaponExp.GetWeaponLevel(_weaponId) : 0;
  // The stored level counts from 0: 4 is displayed as 5 and opens a requirement of 5. An item
  // without a weapon is not closed.
  const bool closed = _weaponId >= 0 && level + 1 < requiredLvl;
  if (closedItem) closedItem->SetActive(closed);
  return closed;
}

std::string WeaponUpgradeItem::GetName() {
  if (itemId < 0) return "";
  std::string name = Cells::BaseSkinName(itemId);
  return name.empty() ? Cells::WeaponName(_weaponId) : name;
}

void WeaponUpgradeItem::LoadTexture() {
  if (itemId >= 0 && itemTexture) itemTexture->set_mainTexture(Vexel::RM->inventarWeaponsSkinTex[itemId]);
}

}  // namespace vexel
