/*
 * Shows the icon of a weapon id, which is stored even while the icon cannot change, so setting it
 * again later brings the icon.
 */
#include "game/ui/arsenal/cells/WeaponSlotBtn.h"

#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/ui/arsenal/cells/CellLinks.h"

namespace vexel {

void WeaponSlotBtn::set_weaponId(int id) {
  _weaponId = id;
  if (!tx) return;
  if (id == -1)
    tx->set_mainTexture(nullptr);
  else if (Cells::AssetsReady() && id >= 0)
    tx->set_mainTexture(Vexel::RM->inventarWeaponsTex[id]);
}

}  // namespace vexel
