/*
 * Draws one item from a type and number pair. set_fi resolves the name and rarity at once from the
 * name lists and item tables, then leaves the picture to LoadPicture, which sets it or marks the
 * icon as waiting. onAssetsLoaded finishes a waiting icon from the stored type and number, so the
 * last values set before the pack arrived are the ones drawn.
 */
#include "game/ui/arsenal/cells/ItemDescIcon.h"

#include "engine/core/MessagesTable.h"
#include "engine/ui/Tooltip.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/DressDescObj.h"
#include "game/data/InventoryScript.h"
#include "game/data/SkinDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/cells/CellLinks.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(ItemDescIcon, OnTooltip, onAssetsLoaded)

namespace {

template <class T>
const T* At(const std::vector<std::shared_ptr<T>>& table, int i) {
  // The negative test comes before the cast to size_t, which would turn -1 into a huge index.
  return i >= 0 && i < static_cast<int>(table.size()) ? table[static_cast<size_t>(i)].get() : nullptr;
}

template <class T>
RareType RareOf(const T* record) {
  return record ? record->rareType : RareType::standart;
}

}  // namespace

void ItemDescIcon::set_fi(FastInventar fi) {
  itemType = static_cast<int>(fi.Type);
  _itemId = fi.Num;
  const int n = fi.Num;
  const InventoryScript* is = Vexel::IS.get();
  RareType rare = RareType::standart;
  switch (fi.Type) {
    case InventarType::items: itemname = Cells::ListEntry(Localize::gameItemsNames, n); break;
    case InventarType::weapons:
      itemname = Cells::ListEntry(Localize::weaponNames, n);
      if (is) rare = RareOf(At(is->weaponParams, n));
      break;
    case InventarType::weaponSkin: {
      const auto& names = Localize::weaponSkinNames;
      // A custom or StatTrak copy is named as the catalogue skin it copies.
      const int base = WeaponSkins::GetBaseSkinid(n);
      itemname = names && base >= 0 && base < static_cast<int>(names->size()) ? (*names)[static_cast<size_t>(base)] : "Skin";
      // The rarity comes from skin n itself, while the name above comes from its base.
      const WSkinDescObj* skin = n >= 0 && n < WeaponSkins::Length() ? WeaponSkins::Get(n) : nullptr;
      rare = RareOf(skin);
      break;
    }
    case InventarType::skin:
      itemname = Cells::ListEntry(Localize::skinName, n);
      if (is) rare = RareOf(At(is->skins, n));
      break;
    case InventarType::dress:
      itemname = Cells::ListEntry(Localize::clothesName, n);
      if (is) rare = RareOf(At(is->dressItems, n));
      break;
    default: break;
  }
  // A negative rarity in a record is drawn as standart.
  if (static_cast<int>(rare) < 0) rare = RareType::standart;
  if (rareSprite && is) rareSprite->set_color(is->getRareColor(rare));
  if (countAsTitle && countLabel) countLabel->set_text(itemname);
  if (nameLabel) nameLabel->set_text(itemname);
  LoadPicture();
}

// Changes only the number and the picture; the name, the rarity tint and itemType stay as they
// were.
void ItemDescIcon::set_itemId(int id) {
  _itemId = id;
  LoadPicture();
}

// Reads itemType, so the type must be set first; for types other than items the label is emptied.
// It also replaces a title that countAsTitle put in the same label.
void ItemDescIcon::set_count(int count) {
  if (countLabel)
    countLabel->set_text(itemType == static_cast<int>(InventarType::items) ? std::to_string(count) : std::string());
}

void ItemDescIcon::set_countText(const std::string& text) {
  if (countLabel) countLabel->set_text(text);
}

void ItemDescIcon::OnTooltip(bool show) {
  if (show)
    engine::ui::Tooltip::Show(itemname);
  else
    engine::ui::Tooltip::Hide();
}

void ItemDescIcon::LoadPicture() {
  if (Cells::AssetsReady()) {
    SetPicture();
    return;
  }
  waiting_ = true;
  // Repeated calls while waiting reuse the indicator already made.
  if (!loading && tx) loading = Cells::MakeLoading(tx->gameObject(), true);
}

void ItemDescIcon::onAssetsLoaded() {
  // The waiting_ test keeps a repeated broadcast from setting the picture again on an icon that
  // already has it.
  if (waiting_ && Cells::AssetsReady()) SetPicture();
}

void ItemDescIcon::SetPicture() {
  waiting_ = false;
  if (tx) tx->set_mainTexture(Vexel::RM->getTextureByFI(itemType, _itemId, dontSkin ? -1 : 0));
  if (loading) {
    engine::Object::Destroy(loading.get());
    loading = nullptr;
  }
}

}  // namespace vexel
