/*
 * Turns skin ids and codes into registry entries, applies the profile's skin data to the player's
 * state and decides weapon locks. The registry shares its objects with the inventory's list and is
 * filled lazily by allWeaponSkins, through which Get, Length and Intern go. Intern is where it
 * grows: a new code clones a catalogue entry, appends it and hands it to InternalResize, which
 * lists it on the weapon. Parse reads counts before setups, because the setups are checked against
 * those counts. ItemStruct::fi uses the same route to give a StatTrak reward its copy's id.
 */
#include "game/data/WeaponSkins.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/app/Localize.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/BPCardParamsObj.h"
#include "game/data/InventoryScript.h"

namespace vexel {

using data::TryConvert;

std::vector<std::shared_ptr<WSkinDescObj>> WeaponSkins::_weaponSkins;
std::unordered_map<std::string, int> WeaponSkins::_hash;
bool WeaponSkins::made_ = false;
int WeaponSkins::catalogueCount_ = 0;

namespace {

// Only the first character decides, so a text that begins with a digit or a minus is never tried
// as a skin code.
bool StartsWithNumber(std::string_view v) {
  return !v.empty() && (v.front() == '-' || (v.front() >= '0' && v.front() <= '9'));
}

}  // namespace

const std::vector<std::shared_ptr<WSkinDescObj>>& WeaponSkins::allWeaponSkins() {
  if (!made_) {
    if (const InventoryScript* is = Vexel::IS.get()) {
      // Copies the pointers, not the skins, so the ids written below also show in the inventory's
      // list. Null entries keep their place, since the index is the id.
      _weaponSkins = is->weaponSkins;
      catalogueCount_ = static_cast<int>(_weaponSkins.size());
      for (size_t i = 0; i < _weaponSkins.size(); ++i)
        if (_weaponSkins[i]) _weaponSkins[i]->id = static_cast<int>(i);
      made_ = true;
    }
  }
  return _weaponSkins;
}

WSkinDescObj* WeaponSkins::Get(int skinId) {
  const auto& list = allWeaponSkins();
  return skinId >= 0 && skinId < static_cast<int>(list.size()) ? list[static_cast<size_t>(skinId)].get() : nullptr;
}

// The four go together: an id left in _hash would point to a copy that is no longer in the list.
void WeaponSkins::Reset() {
  _weaponSkins.clear();
  _hash.clear();
  made_ = false;
  catalogueCount_ = 0;
}

int WeaponSkins::Intern(std::string_view v) {
  if (StartsWithNumber(v)) return TryConvert::ToInt32(v, 0);
  const auto& list = allWeaponSkins();
  const int length = static_cast<int>(list.size());
  // Only the canonical text of a value below 4096 names a skin; anything else
  // would let a sender register copies without end.
  const int c = v.size() <= 2 ? ServerScript::DecodeServerCode(v) : -1;
  if (c < 0 || c >= 4096 || ServerScript::GetServerCode(c, 0) != v) {
    engine::Log::Error("WeaponSkins: \"" + std::string(v) + "\" is no skin code");
    return -1;
  }
  // Bit 11 is dropped here: 2088 (2048 + 40) gives entry 40. 3077 (3072 + 5) becomes 1029, so
  // while the registry has no entry 1029 it goes on to the copies, where its low ten bits name
  // base 5.
  if ((c & 2047) < length) return c & 2047;
  if (auto it = _hash.find(std::string(v)); it != _hash.end()) return it->second;
  const int baseId = c & 1023;
  // Held by value because `list` refers to _weaponSkins, which the push_back below may reallocate.
  // Copies are ruled out as a base by comparing with catalogueCount_ and not with the length.
  const std::shared_ptr<WSkinDescObj> base =
      baseId < catalogueCount_ ? list[static_cast<size_t>(baseId)] : nullptr;
  if (!base || base->weaponParams == nullptr) {
    engine::Log::Error("WeaponSkins: \"" + std::string(v) + "\" names no catalogue skin of a weapon");
    return -1;
  }
  if (length - catalogueCount_ >= kMaxCopies) {
    engine::Log::Error("WeaponSkins: too many skin copies, \"" + std::string(v) + "\" refused");
    return -1;
  }
  std::shared_ptr<WSkinDescObj> copy = base->Clone();
  copy->customCode = std::string(v);
  copy->isStattrak = (c & kStattrakBit) != 0;
  copy->baseObj = base;
  // `length` was read before the append, so it is the index the copy is about to take.
  copy->id = length;
  _hash.emplace(std::string(v), length);
  _weaponSkins.push_back(copy);
  InternalResize(baseId, copy);
  return length;
}

void WeaponSkins::InternalResize(int baseSkinId, const std::shared_ptr<WSkinDescObj>& skin) {
  const InventoryScript* is = Vexel::IS.get();
  WeaponParamsObj* weapon = is != nullptr ? is->Weapon(is->GetWeaponBySkinId(baseSkinId)) : nullptr;
  if (weapon == nullptr) return;
  // The first copy starts the run-time list from the catalogue's. `upgrades` itself stays
  // unchanged, so Count and UpgradeOffset do not see copies.
  if (!weapon->internalUpgrades) weapon->internalUpgrades = weapon->upgrades;
  WSkinDesc entry;
  entry.obj = skin;
  weapon->internalUpgrades->push_back(std::move(entry));
}

// Starts at id 1: entry 0 gives false even when its flag is set.
bool WeaponSkins::IsStattrackSkin(int skinId) {
  const WSkinDescObj* s = skinId >= 1 ? Get(skinId) : nullptr;
  return s != nullptr && s->isStattrak;
}

// Builds the copy's code from a catalogue id, for example 5 | 1024 | 2048 = 3077, and interns it.
// The first call registers the copy and later ones find it in _hash.
int WeaponSkins::GetStattrackSkinId(int skinId) {
  return Intern(ServerScript::GetServerCode(skinId | kStattrakBit | kCodeMarkBit, 0));
}

// An id that is negative, unknown or without a base comes back unchanged.
int WeaponSkins::GetBaseSkinid(int skinId) {
  if (skinId < 0) return skinId;
  const WSkinDescObj* s = Get(skinId);
  return s != nullptr && s->baseObj ? s->baseObj->id : skinId;
}

// Intern accepts either form, the code or the decimal id, so the text can be turned back into an
// id.
std::string WeaponSkins::GetCustomCodeById(int skinId) {
  const WSkinDescObj* s = Get(skinId);
  return s != nullptr && !s->customCode.empty() ? s->customCode : std::to_string(skinId);
}

int WeaponSkins::WeaponId(int skinId) {
  const WSkinDescObj* s = Get(skinId);
  return s != nullptr && s->weaponParams != nullptr ? s->weaponParams->id : -1;
}

// An entry that belongs to a weapon takes the weapon's name, looked up by weapon id; one without,
// such as a charm, is looked up by skin id in the other table. An absent table or an index outside
// it gives an empty name.
std::string WeaponSkins::GetName(int skinId) {
  const int weapon = WeaponId(skinId);
  const Localize::TextList& table = weapon >= 0 ? Localize::weaponNames : Localize::weaponSkinNames;
  const int at = weapon >= 0 ? weapon : skinId;
  if (!table || at < 0 || at >= static_cast<int>(table->size())) return {};
  return (*table)[static_cast<size_t>(at)];
}

int WeaponSkins::Count(int weaponId) {
  const InventoryScript* is = Vexel::IS.get();
  const WeaponParamsObj* w = is != nullptr ? is->Weapon(weaponId) : nullptr;
  return w != nullptr ? static_cast<int>(w->upgrades.size()) : 0;
}

std::vector<std::shared_ptr<WSkinDescObj>> WeaponSkins::GetAllUpgrades(int weaponId) {
  std::vector<std::shared_ptr<WSkinDescObj>> out;
  const InventoryScript* is = Vexel::IS.get();
  const WeaponParamsObj* w = is != nullptr ? is->Weapon(weaponId) : nullptr;
  if (w == nullptr) return out;
  const auto& list = w->internalUpgrades && !w->internalUpgrades->empty() ? *w->internalUpgrades : w->upgrades;
  for (const WSkinDesc& u : list)
    if (u.obj) out.push_back(u.obj);
  return out;
}

void WeaponSkins::GetAllUpgrades(int weaponId, std::vector<std::shared_ptr<WSkinDescObj>>& skins,
                                 std::vector<std::shared_ptr<WSkinDescObj>>& mods) {
  skins.clear();
  mods.clear();
  for (auto& s : GetAllUpgrades(weaponId)) (s->group == WeaponUpgradeGroup::skin ? skins : mods).push_back(s);
}

std::vector<std::shared_ptr<WSkinDescObj>> WeaponSkins::Select(int weaponId, bool onlyAwail) {
  std::vector<std::shared_ptr<WSkinDescObj>> out;
  auto none = std::make_shared<WSkinDescObj>();
  none->id = -1;
  out.push_back(none);
  const InventoryScript* is = Vexel::IS.get();
  if (weaponId < 0 || is == nullptr || is->Weapon(weaponId) == nullptr) return out;
  const GameParamsScript* gps = Vexel::GPS.get();
  const auto& list = allWeaponSkins();
  for (size_t i = 0; i < list.size(); ++i) {
    WSkinDescObj* s = list[i].get();
    if (s == nullptr) continue;
    s->id = static_cast<int>(i);
    if (s->weaponParams == nullptr || s->weaponParams->id != weaponId) continue;
    const int owned = gps != nullptr ? gps->WeaponsSkinsCount[static_cast<int>(i)] : 0;
    // Owned entries are listed even when hidden. The results are new objects carrying only id and
    // icon, so read other properties from the registry by id.
    if (owned != 0 || (!onlyAwail && !s->hidden)) {
      auto entry = std::make_shared<WSkinDescObj>();
      entry->id = static_cast<int>(i);
      entry->icon = s->icon;
      out.push_back(entry);
    }
  }
  return out;
}

void WeaponSkins::Parse(const nlohmann::json& wpu) {
  GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  if (!wpu.is_object() || gps == nullptr || is == nullptr) return;
  // Digits are converted here with -1 as the fallback, since Intern's fallback of 0 is the id of a
  // real entry. Everything else, "-1" included, goes to Intern.
  auto idOf = [](std::string_view text) {
    return !text.empty() && text.front() >= '0' && text.front() <= '9' ? TryConvert::ToInt32(text, -1) : Intern(text);
  };
  for (auto it = wpu.begin(); it != wpu.end(); ++it) {
    const std::string& key = it.key();
    if (key.empty() || key.front() != 's') continue;
    std::vector<std::string_view> parts = StringExtensions::Split(std::string_view(key).substr(1), ':');
    if (parts.empty()) continue;
    const int id = idOf(parts[0]);
    const int count = TryConvert::ToInt32(it.value());
    // Length() is read after idOf, which may just have registered a copy at the end of the
    // registry.
    if (id < 0 || id >= Length()) {
      engine::Log::Warning("WeaponSkins: \"" + key + "\" names no weapon skin");
      continue;
    }
    if (parts.size() > 1) {
      const int weapon = TryConvert::ToInt32(parts[1], -1);
      if (is->Weapon(weapon) == nullptr) {
        engine::Log::Warning("WeaponSkins: \"" + key + "\" names no weapon");
        continue;
      }
      gps->WeaponsSkinsCount.Set(id, weapon, count);
    } else {
      gps->WeaponsSkinsCount.Set(id, count);
    }
  }
  const int weapons = std::min(is->WeaponCount(), GameParamsScript::WEAPON_ROWS);
  for (int w = 0; w < weapons; ++w) {
    auto found = wpu.find("w" + std::to_string(w));
    if (found == wpu.end()) continue;
    if (!found->is_string()) {
      engine::Log::Warning("WeaponSkins: the setup \"w" + std::to_string(w) + "\" is no text");
      continue;
    }
    const WeaponParamsObj* weapon = is->Weapon(w);
    // Must outlive the loop below, because the split parts are views into this string.
    const std::string text = found->get<std::string>();
    int j = 0;
    for (std::string_view part : StringExtensions::Split(text, ';')) {
      if (j >= GameParamsScript::SETUP_SLOTS) break;
      int value = idOf(part);
      if (value >= Length() || value < -1) {
        // An entry this client does not know keeps the slot as it was.
        ++j;
        continue;
      }
      // Slot 0 needs a skin owned for this very weapon. Slots 1 and 2 need the weapon level: at
      // level 1 a modification with needLvl 3 is cleared, as 1 + 1 < 3, while one with needLvl 2
      // stays. Slots past the end of the text are not touched.
      if (j == 0 && value != -1 && gps->WeaponsSkinsCount(value, w) < 1) value = -1;
      if ((j == 1 || j == 2) && value != -1 && weapon != nullptr) {
        const int at = weapon->UpgradeOffset(value);
        if (at >= 0 && gps->weaponExp.GetWeaponLevel(w) + 1 < weapon->upgrades[static_cast<size_t>(at)].needLvl)
          value = -1;
      }
      if (j == 0 && value >= 0 && WeaponId(value) < 0) value = -1;
      gps->SetSetup(w, j, value);
      ++j;
    }
  }
  // Runs after all setups are stored, because charms are counted across weapons.
  for (int w = 0; w < weapons; ++w) gps->CheckBreloqueValid(w);
}

// --- WeaponRang ---

bool WeaponRang::needUnlock(int weaponId) {
  // Any expiry time above 0 opens the weapon; it is not compared with the clock. Otherwise the
  // player's level decides.
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps != nullptr && gps->ValidWeapon(weaponId) &&
      gps->inventarWeaponsExpireTime[static_cast<size_t>(weaponId)] > 0)
    return false;
  return needParamsUpgrade(weaponId);
}

bool WeaponRang::needParamsUpgrade(int weaponId) {
  const GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  const WeaponParamsObj* w = is != nullptr ? is->Weapon(weaponId) : nullptr;
  if (gps == nullptr || w == nullptr) return false;
  // playerLevelIndex counts from 0, so index 9 stands for level 10. A needLevel() of 0 or 1 does
  // not lock at index 0.
  return gps->playerLevelIndex + 1 < w->needLevel();
}

}  // namespace vexel

namespace vexel {

FastInventarCnt ItemStruct::fi() const {
  FastInventarCnt out = fiRaw();
  if (typeItem == InventarType::weaponSkin && IsStattrack) {
    const InventoryScript* is = Vexel::IS.get();
    const WSkinDescObj* s = is != nullptr && indexItem >= 0 && indexItem < static_cast<int>(is->weaponSkins.size())
                                ? is->weaponSkins[static_cast<size_t>(indexItem)].get()
                                : nullptr;
    // Only true skins are swapped for their StatTrak copy, which this call registers if needed; a
    // modification keeps its catalogue id.
    if (s != nullptr && s->group == WeaponUpgradeGroup::skin) out.fi.Num = WeaponSkins::GetStattrackSkinId(indexItem);
  }
  return out;
}

}  // namespace vexel
