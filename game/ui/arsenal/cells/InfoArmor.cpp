/*
 * Draws a skin's collection badge, and the pictures of an armour set's other pieces, straight from
 * the shared game data, keeping no state of its own between calls.
 */
#include "game/ui/arsenal/cells/InfoArmor.h"

#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/InventoryScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/ui/arsenal/cells/CellLinks.h"

namespace vexel {

void CollectionButtonIcon::DetectCollectionIco(int skinId) {
  if (!collectionIco) return;
  const WSkinDescObj* skin = Cells::Skin(skinId);
  std::shared_ptr<engine::Texture> icon = skin ? Cells::CollectionIcon(static_cast<int>(skin->marketCaseType)) : nullptr;
  if (!icon) {
    collectionIco->gameObject().SetActive(false);
    return;
  }
  collectionIco->gameObject().SetActive(true);
  collectionIco->set_mainTexture(std::move(icon));
}

// Takes matching pieces in dressItems order, and number is an index in that list: with set pieces
// at 4, 7, 9 and 12 and number 7, the slots show 4, 9 and 12.
void InfoArmor::SetIcons(SetKind kind, int number) {
  size_t filled = 0;
  if (Vexel::IS) {
    const auto& dress = Vexel::IS->dressItems;
    for (size_t i = 0; i < dress.size() && filled < iconsset.size(); ++i) {
      const auto* piece = dynamic_cast<const ArmorDescObj*>(dress[i].get());
      if (!piece || piece->setKind != kind || static_cast<int>(i) == number) continue;
      if (iconsset[filled]) iconsset[filled]->set_mainTexture(Vexel::RM->inventarDressTex[static_cast<int>(i)]);
      ++filled;
    }
  }
  // Clears the slots left over, so a smaller set shows no picture from an earlier call.
  for (; filled < iconsset.size(); ++filled)
    if (iconsset[filled]) iconsset[filled]->set_mainTexture(nullptr);
}

}  // namespace vexel
