// Weapon setups, worn clothes, the charm limit and the quick slots' network form.
#include "engine/base/Log.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponSkins.h"

namespace vexel {

using data::TryConvert;

// Gives one dress id per slot, with -1 for an empty one. An empty or unreadable field still uses
// up its position, so "7;;x;4" gives 7, -1, -1, 4 and then -1 to the end.
std::array<int, GameParamsScript::kClothesSlots> GameParamsScript::parseClothesString(std::string_view text) {
  std::array<int, kClothesSlots> slots;
  slots.fill(-1);
  size_t i = 0;
  for (std::string_view part : StringExtensions::Split(text, ';')) {
    // Fields beyond the last slot are dropped, which also keeps the index inside the array.
    if (i >= slots.size()) break;
    if (!part.empty()) slots[i] = TryConvert::ToInt32(part, -1);
    ++i;
  }
  return slots;
}

// Returns the first default dress of the skin whose group belongs to the slot. An unknown skin, a
// slot out of range or a missing InventoryScript gives -1, the same answer as a slot without a
// default.
int GameParamsScript::GetDefaultSkinDressByClothesType(int slot, int skinId) const {
  const InventoryScript* is = Vexel::IS.get();
  const SkinDescObj* skin = is != nullptr ? is->Skin(skinId) : nullptr;
  if (skin == nullptr || slot < 0 || slot >= static_cast<int>(InventoryDressDesc::drawItemsOrder.size())) return -1;
  for (const DressDescObj* dress : skin->defaultDress)
    if (dress != nullptr && InventoryDressDesc::SlotOf(dress->group) == slot) return dress->id;
  return -1;
}

// Joins the worn ids with semicolons, the form parseClothesString reads, and lets the current
// skin's default fill each empty slot. A chosen item wins over the default, and a slot with
// neither is written as -1.
std::string GameParamsScript::playerClothesStrWithDefaults() const {
  const InventoryScript* is = Vexel::IS.get();
  const SkinDescObj* skin = is != nullptr ? is->Skin(playerSkin) : nullptr;
  const bool defaults = skin != nullptr && !skin->defaultDress.empty();
  std::string out;
  const std::vector<int>& worn = playerClothes();
  for (size_t i = 0; i < worn.size(); ++i) {
    int id = worn[i];
    if (defaults && id < 0 && i < skin->defaultDressArray().size()) id = skin->defaultDressArray()[i];
    if (i > 0) out += ';';
    out += std::to_string(id);
  }
  return out;
}

// Returns the id itself if the player may wear it, otherwise -1. Two conditions must hold: the
// item is listed for the first character or is a default of the current skin, and its registry
// entry has a positive count.
int GameParamsScript::CheckClothesForPlayer(int dressId) const {
  if (dressId < 0) return -1;
  const InventoryScript* is = Vexel::IS.get();
  const DressDescObj* dress = is != nullptr ? is->Dress(dressId) : nullptr;
  if (dress == nullptr) return -1;
  auto listed = [dressId](const std::vector<DressDescObj*>& list) {
    for (const DressDescObj* d : list)
      if (d != nullptr && d->id == dressId) return true;
    return false;
  };
  // A non-null dress can only have come from a non-null InventoryScript, so is needs no further
  // test from here on.
  const bool inFirstChar = !is->chars.empty() && is->chars.front() && listed(is->chars.front()->dress);
  const SkinDescObj* skin = is->Skin(playerSkin);
  const bool isDefault = skin != nullptr && listed(skin->defaultDress);
  if (!inFirstChar && !isDefault) return -1;
  // An item without its registry entry cannot be owned.
  if (dress->SkinDescObj == nullptr || WeaponsSkinsCount[dress->SkinDescObj->id] <= 0) return -1;
  return dressId;
}

// Takes an item out of use once its count is gone, so the count has to be updated before this
// call. The kind of entry decides where to look: a weapon's skin slot, the worn gloves, or the
// charm slots.
void GameParamsScript::CheckWeaponItemSetupValidity(int index) {
  const WSkinDescObj* entry = WeaponSkins::Get(index);
  if (entry == nullptr) {
    engine::Log::Error("CheckWeaponItemSetupValidity: no weapon skin " + std::to_string(index));
    return;
  }
  if (WeaponsSkinsCount[index] > 0) return;
  if (entry->weaponParams != nullptr) {
    const int w = entry->weaponParams->id;
    if (Setup(w, 0) == index) {
      SetSetup(w, 0, -1);
      // Each quick-slot set is rescanned, not only the selected one, since the weapon may sit in
      // several.
      if (const InventoryScript* is = Vexel::IS.get())
        for (auto& set : FastInventarABC) is->ScanClearFI(set, false);
    }
    return;
  }
  if (const auto* gloves = dynamic_cast<const GlovesSkinDescObj*>(entry)) {
    const int hand = InventoryDressDesc::SlotOf(DressGroup::hand);
    std::vector<int>& worn = playerCharConfig[0].clothes;
    if (gloves->GlovesDescObj != nullptr && hand >= 0 && hand < static_cast<int>(worn.size()) &&
        worn[static_cast<size_t>(hand)] == gloves->GlovesDescObj->id)
      worn[static_cast<size_t>(hand)] = -1;
    return;
  }
  // What is left is looked for in slot 5 of each weapon. Only the first match is cleared, so with
  // the charm on weapons 1 and 4 one call frees weapon 1 and leaves weapon 4.
  for (int w = 0; w < WeaponRows(); ++w) {
    if (Setup(w, 5) == index) {
      SetSetup(w, 5, -1);
      return;
    }
  }
}

int GameParamsScript::GetBreloquesUsageCount(int charmIndex) const {
  int count = 0;
  for (int w = 0; w < WeaponRows(); ++w)
    if (Setup(w, 5) == charmIndex) ++count;
  return count;
}

// Compares the copies this weapon may draw on with the uses across all weapons. With one copy on
// weapons 2 and 6, the first weapon checked loses it (1 < 2) and the other then passes (1 < 1 is
// false), so the order of calls decides which one keeps it.
void GameParamsScript::CheckBreloqueValid(int weaponId) {
  const int c = Setup(weaponId, 5);
  if (c == -1) return;
  if (WeaponsSkinsCount(c, weaponId) < GetBreloquesUsageCount(c)) {
    SetSetup(weaponId, 5, -1);
    engine::Log::Error("breloque cheat detected");
  }
}

// Writes type and number for the first six slots of the selected set, and after a weapon its whole
// setup row. The length therefore varies, and a reader has to walk from the front. Values are
// narrowed to 16 bits, so ids must stay within 32,767.
std::vector<std::int16_t> GameParamsScript::FastInventarToShort() const {
  std::vector<std::int16_t> out;
  const auto& set = FastInventarABC[static_cast<size_t>(SelectedSet())];
  for (size_t i = 0; i < 6; ++i) {
    const FastInventar& fi = set[i];
    out.push_back(static_cast<std::int16_t>(fi.Type));
    out.push_back(static_cast<std::int16_t>(fi.Num));
    if (fi.Type == InventarType::weapons)
      for (int slot = 0; slot < SETUP_SLOTS; ++slot) out.push_back(static_cast<std::int16_t>(Setup(fi.Num, slot)));
  }
  return out;
}

// Reverses FastInventarToShort and checks weapons and their skins against the local catalogue. It
// is static and reads no profile, but without an InventoryScript each weapon slot comes back as
// NONE.
std::array<FastInventarExt, 6> GameParamsScript::FastInventarFromShort(std::span<const std::int16_t> data) {
  std::array<FastInventarExt, 6> out;
  for (auto& e : out) e.fi = FastInventar::NONE;
  size_t at = 0;
  for (auto& e : out) {
    if (at + 2 > data.size()) {
      engine::Log::Error("FastInventarFromShort: the quick slots end early");
      break;
    }
    const FastInventar fi(static_cast<std::int32_t>(data[at]), static_cast<std::int32_t>(data[at + 1]));
    at += 2;
    if (fi.Type == InventarType::weapons) {
      // A record cut short hides where the next one begins, so reading stops here and the
      // remaining slots keep the NONE set above.
      if (at + SETUP_SLOTS > data.size()) {
        engine::Log::Error("FastInventarFromShort: a weapon slot lacks its setup");
        break;
      }
      // The bound above uses SETUP_SLOTS while this loop runs over seven entries; the two sizes
      // have to stay equal.
      std::array<int, 7> ext;
      for (size_t k = 0; k < ext.size(); ++k) {
        ext[k] = data[at + k];
        // An entry this client's registry lacks is no skin.
        if (ext[k] < -1 || ext[k] >= WeaponSkins::Length()) {
          engine::Log::Warning("FastInventarFromShort: no weapon skin " + std::to_string(ext[k]));
          ext[k] = -1;
        }
      }
      // Stepping over the setup before the weapon is looked up keeps the position right when an
      // unknown weapon is skipped.
      at += SETUP_SLOTS;
      const InventoryScript* is = Vexel::IS.get();
      if (is == nullptr || is->Weapon(fi.Num) == nullptr) {
        engine::Log::Warning("FastInventarFromShort: no weapon " + std::to_string(fi.Num));
        continue;  // the slot stays NONE
      }
      e.ext = ext;
    }
    e.fi = fi;
  }
  return out;
}

}  // namespace vexel
