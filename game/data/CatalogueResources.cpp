/*
 * Turns the resource manager's numeric references into fields of the catalogue and profile
 * records. A path request chooses a list and a member by its Ref, then goes through FieldOf and
 * At, which absorb bad indexes and null records as an empty string. The remaining queries go to
 * the profile or to WeaponSkins, and those that read the profile fall back to a fixed value when
 * there is none.
 */
#include "game/data/CatalogueResources.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponSkins.h"

namespace vexel {

namespace {

// The record at `index`, or null outside the list.
template <class T>
const T* At(const std::vector<std::shared_ptr<T>>& list, int index) {
  // A slot inside the list may itself hold null, so callers must test the pointer even for a valid
  // index. The pointer is borrowed and does not keep the record alive.
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].get() : nullptr;
}

// Field is deduced apart from T because a pointer to an inherited member has the type of the base
// class that declares it; fixing it to T would reject such members.
template <class T, class Field>
std::string FieldOf(const std::vector<std::shared_ptr<T>>& list, int index, Field field) {
  const T* record = At(list, index);
  return record ? record->*field : std::string();
}

}  // namespace

// Created on the first call and kept until the program ends, so the address handed out stays the
// same throughout.
CatalogueResources& CatalogueResources::Instance() {
  static CatalogueResources instance;
  return instance;
}

std::string CatalogueResources::AssetPath(Ref ref, int index) const {
  const InventoryScript* is = Vexel::IS.get();
  if (!is) return {};
  switch (ref) {
    case Ref::ItemIcon: return FieldOf(is->itemDesc, index, &ItemDescObj::r);
    case Ref::ItemModel: return FieldOf(is->itemDesc, index, &ItemDescObj::go);
    case Ref::WeaponIcon: return FieldOf(is->weaponParams, index, &WeaponParamsObj::icon);
    case Ref::WeaponThirdPerson: return FieldOf(is->weaponParams, index, &WeaponParamsObj::ThirdPersonGO);
    case Ref::WeaponFirstPerson: return FieldOf(is->weaponParams, index, &WeaponParamsObj::FirstPersonGO);
    case Ref::SkinIcon: return FieldOf(is->skins, index, &SkinDescObj::r);
    case Ref::SkinMeshes: return FieldOf(is->skins, index, &SkinDescObj::MeshResources);
    case Ref::SkinMaterial: return FieldOf(is->skins, index, &SkinDescObj::go);
    case Ref::SkinMaterialBlue: return FieldOf(is->skins, index, &SkinDescObj::goBlue);
    case Ref::DressIcon: return FieldOf(is->dressItems, index, &DressDescObj::r);
    case Ref::DressModel: return FieldOf(is->dressItems, index, &DressDescObj::go);
    // The SkinList references index the list that WeaponSkins gives out, while the WeaponSkin
    // references below index the catalogue's own weaponSkins.
    case Ref::SkinListMeshes: return FieldOf(WeaponSkins::allWeaponSkins(), index, &WSkinDescObj::MeshesResources);
    case Ref::SkinListIcon: return FieldOf(WeaponSkins::allWeaponSkins(), index, &WSkinDescObj::icon);
    case Ref::SkinListMaterial: return FieldOf(WeaponSkins::allWeaponSkins(), index, &WSkinDescObj::material);
    case Ref::WeaponSkinCharm: return FieldOf(is->weaponSkins, index, &WSkinDescObj::go);
    case Ref::WeaponSkinIcon: return FieldOf(is->weaponSkins, index, &WSkinDescObj::icon);
    case Ref::WeaponSkinMaterial: return FieldOf(is->weaponSkins, index, &WSkinDescObj::material);
  }
  // Reached only for a value that matches no case. Leaving out a default label lets the compiler
  // warn when a new Ref is not handled.
  return {};
}

// Counts slots, null ones included, so a valid index below the count can still give an empty path.
int CatalogueResources::Count(Array array) const {
  const InventoryScript* is = Vexel::IS.get();
  if (!is) return 0;
  switch (array) {
    case Array::itemDesc: return static_cast<int>(is->itemDesc.size());
    case Array::weaponParams: return static_cast<int>(is->weaponParams.size());
    case Array::skins: return static_cast<int>(is->skins.size());
  }
  return 0;
}

bool CatalogueResources::UseUserTexture(int skin) const {
  const WSkinDescObj* entry = WeaponSkins::Get(skin);
  return entry && entry->useUserTexture;
}

// Reads the first column of the weapon's row. The -1 for a missing profile or a bad weapon number
// is also what a weapon with no skin equipped holds.
int CatalogueResources::EquippedSkin(int weapon) const {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (!gps || weapon < 0 || weapon >= GameParamsScript::WEAPON_ROWS) return -1;
  return gps->weaponsCurrentSkin[static_cast<size_t>(weapon)][0];
}

int CatalogueResources::RankIntForRating(int rating, int gameType) const {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps ? gps->rankIntForRating(rating, gameType) : 0;
}

bool CatalogueResources::IsStattrackSkin(int skin) const { return WeaponSkins::IsStattrackSkin(skin); }

int CatalogueResources::GetBaseSkinid(int skin) const { return WeaponSkins::GetBaseSkinid(skin); }

std::string CatalogueResources::ItemText(int type, int number) const { return FastInventar(type, number).ToString(); }

}  // namespace vexel
