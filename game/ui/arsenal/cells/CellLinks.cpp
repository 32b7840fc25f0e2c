/*
 * Static helpers that cells use to look up names, skins and pictures and to ask for the asset
 * pack. Numbers are checked against their tables before use, and one outside gives an empty text
 * or null. The hooks in links() are the one piece of state kept here, shared by the whole process.
 */
#include "game/ui/arsenal/cells/CellLinks.h"

#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/ui/Sprite.h"
#include "game/app/AssetHolders.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/Localize.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/frame/Plex2Menu.h"

namespace vexel {

CellLinks& Cells::links() {
  static CellLinks links;
  return links;
}

bool Cells::AssetsReady() { return Vexel::RM->minASS2; }

void Cells::RequireAssets() {
  if (Vexel::RM->packs.require) Vexel::RM->packs.require("Assets2");
}

engine::SceneObject* Cells::MakeLoading(engine::SceneObject& parent, bool shown) {
  Plex2Menu* shell = Plex2Menu::instance();
  // Callers must expect null, as the menu shell may not exist yet.
  if (!shell || !shell->loadingPrefab) return nullptr;
  engine::SceneObject* copy = engine::Instantiate(*shell->loadingPrefab, engine::Vector3::zero,
                                                  engine::Quaternion::identity, &parent.transform());
  if (!copy) return nullptr;
  copy->transform().set_localScale(engine::Vector3(0.6f, 0.6f, 0.6f));
  copy->SetActive(shown);
  return copy;
}

void Cells::ShowRarity(engine::ui::Sprite* sprite, RareType rare) {
  if (!sprite || !Vexel::IS) return;
  // Done before the catalogue lookup, so a rarity of -1 is drawn as standart.
  if (static_cast<int>(rare) < 0) rare = RareType::standart;
  sprite->set_spriteName(Vexel::IS->getRareSprite(rare));
}

std::string Cells::ListEntry(const std::optional<std::vector<std::string>>& list, int index) {
  // The negative test must precede the cast to size_t, where -1 would become a huge index. With
  // three names, 2 is the last valid index and 3 gives "".
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return "";
  return (*list)[static_cast<size_t>(index)];
}

WSkinDescObj* Cells::Skin(int skinId) {
  return skinId >= 0 && skinId < WeaponSkins::Length() ? WeaponSkins::Get(skinId) : nullptr;
}

std::string Cells::BaseSkinName(int skinId) {
  // Checks the registry first, so GetBaseSkinid is asked about registered skins alone.
  if (!Skin(skinId)) return "";
  return ListEntry(Localize::weaponSkinNames, WeaponSkins::GetBaseSkinid(skinId));
}

std::string Cells::WeaponName(int weaponId) { return ListEntry(Localize::weaponNames, weaponId); }

std::shared_ptr<engine::Texture> Cells::CollectionIcon(int marketCaseType) {
  if (!Vexel::ASS2 || marketCaseType < 0) return nullptr;
  const auto& icons = Vexel::ASS2->collectionIcon;
  if (marketCaseType >= static_cast<int>(icons.size())) return nullptr;
  // May still be null, as a slot in the list can be empty.
  return icons[static_cast<size_t>(marketCaseType)];
}

}  // namespace vexel
