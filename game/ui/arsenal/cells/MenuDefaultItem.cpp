/*
 * Redraws a menu cell in fixed steps: Invalidate calls the virtual LoadTexture, LoadRarity and
 * GetName, so a subclass can change one part without repeating the sequence. WeaponSkinItem
 * supplies those three from the skin registry and updates its extra widgets after the base pass.
 * Setting itemId alone draws nothing, so a call to Invalidate must follow.
 */
#include "game/ui/arsenal/cells/MenuDefaultItem.h"

#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/cells/CellLinks.h"

namespace vexel {

void MenuDefaultItem::Invalidate() {
  LoadTexture();
  LoadRarity();
  if (nameLabel) nameLabel->set_text(GetName());
}

void MenuDefaultItem::LoadRarity() { Cells::ShowRarity(rareSprite.get(), RareType::standart); }

void WeaponSkinItem::Invalidate() {
  MenuDefaultItem::Invalidate();
  const WSkinDescObj* skin = Cells::Skin(itemId);
  if (stattrackLabel) stattrackLabel->gameObject().SetActive(skin && WeaponSkins::IsStattrackSkin(itemId));
  if (collectionIcon) {
    collectionIcon->set_mainTexture(skin ? Cells::CollectionIcon(static_cast<int>(skin->marketCaseType)) : nullptr);
  }
}

void WeaponSkinItem::LoadTexture() {
  // A negative id leaves the present picture alone, while a higher id without a registry record
  // clears it.
  if (itemId < 0 || !itemTexture) return;
  itemTexture->set_mainTexture(Cells::Skin(itemId) ? Vexel::RM->inventarWeaponsSkinTex[itemId] : nullptr);
}

std::string WeaponSkinItem::GetName() { return Cells::BaseSkinName(itemId); }

void WeaponSkinItem::LoadRarity() {
  const WSkinDescObj* skin = Cells::Skin(itemId);
  Cells::ShowRarity(rareSprite.get(), skin ? skin->rareType : RareType::standart);
}

}  // namespace vexel
