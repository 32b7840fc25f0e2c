// The weapon setup code: the text every client reads another player's skin and
// modifications from, and its compact 64-bit form.
#include <string>

#include "engine/base/Log.h"
#include "engine/value/Value.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/combat/WeaponScript.h"
#include "game/combat/WeaponSetupCode.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemEnums.h"
#include "game/data/WeaponSkins.h"

namespace vexel {

namespace {

// Null stands for three cases here: no inventory script, an id outside the list, or an entry that
// holds no object. Callers therefore need a single null test before they read upgrades.
const WeaponParamsObj* CatalogueWeapon(int weaponId) {
  InventoryScript* is = Vexel::IS.get();
  return is != nullptr && weaponId >= 0 && weaponId < static_cast<int>(is->weaponParams.size())
             ? is->weaponParams[static_cast<size_t>(weaponId)].get()
             : nullptr;
}

// Without an inventory script the count is 0, so Parse refuses any weapon id, as even id 0 is not
// below it.
int WeaponCount() {
  InventoryScript* is = Vexel::IS.get();
  return is != nullptr ? static_cast<int>(is->weaponParams.size()) : 0;
}

}  // namespace

// The fields are the weapon, the skin and six modifications, each ended by a semicolon. Weapon 12
// with setup {5, 130, -1, -1, -1, -1, -1} gives "e;5;23;0;0;0;0;0;".
std::string WeaponScript::encodeBase64(const WeaponScript* ws) {
  if (ws == nullptr || ws->weaponId < 0 || !ws->currentSetup || ws->currentSetup->empty())
    return std::string(WeaponSetupCode::kNoWeapon);
  const std::vector<int>& setup = *ws->currentSetup;
  std::string code = ServerScript::GetServerCode(ws->weaponId, 0) + ";";
  code += setup[0] < 0 ? std::string("-1") : WeaponSkins::GetCustomCodeById(setup[0]);
  code += ";";
  for (size_t k = 1; k <= 6; ++k) {
    // A setup shorter than seven entries is padded with -1. Modifications are written one higher
    // than their id, so an empty slot becomes "0" and no negative number reaches GetServerCode.
    const int v = k < setup.size() ? setup[k] : -1;
    code += ServerScript::GetServerCode(v + 1, 0) + ";";
  }
  return code;
}

std::vector<int> WeaponScript::decodeBase64(std::string_view code) {
  // The code for no weapon gives seven zeros, while a refused code gives seven times -1; callers
  // can tell the two apart.
  if (code == WeaponSetupCode::kNoWeapon) return std::vector<int>(7, 0);
  std::vector<int> setup(7, -1);
  const std::optional<WeaponSetupFields> fields = WeaponSetupCode::Parse(code, WeaponCount(), WeaponSkins::Length());
  if (!fields) return setup;
  if (!fields->skin.empty()) {
    // Intern runs before Length is read again below, so the range test uses the registry's length
    // as it is after the call.
    const int skin = WeaponSkins::Intern(fields->skin);
    if (skin >= WeaponSkins::Length() || skin < -1) {
      engine::Log::Warning("WeaponScript: setup skin " + std::to_string(skin) +
                           " is outside the weapon-skin registry; no skin");
    } else {
      setup[0] = skin;
    }
  }
  for (size_t k = 0; k < fields->mods.size(); ++k) setup[k + 1] = fields->mods[k];
  return setup;
}

// Returns -1 both for "-" and for a code that Parse refuses.
int WeaponScript::WeaponIdOfCode(std::string_view code) {
  const std::optional<WeaponSetupFields> fields = WeaponSetupCode::Parse(code, WeaponCount(), WeaponSkins::Length());
  return fields ? fields->weaponId : -1;
}

int WeaponScript::wpu2Offset(int weaponId, int upgradeId) {
  const WeaponParamsObj* w = CatalogueWeapon(weaponId);
  if (w == nullptr) return -1;
  for (size_t i = 0; i < w->upgrades.size(); ++i)
    if (w->upgrades[i].obj && w->upgrades[i].obj->id == upgradeId) return static_cast<int>(i);
  return -1;
}

// Reverses wpu2Offset. A negative weapon id hands the offset back unchanged, and this test must
// stay ahead of the one for negative offsets.
int WeaponScript::Offset2wpu(int weaponId, int offset) {
  if (weaponId < 0) return offset;
  if (offset < 0) return -1;
  const WeaponParamsObj* w = CatalogueWeapon(weaponId);
  if (w == nullptr || offset >= static_cast<int>(w->upgrades.size()) || !w->upgrades[static_cast<size_t>(offset)].obj)
    return -1;
  return w->upgrades[static_cast<size_t>(offset)].obj->id;
}

// The lowest byte holds the weapon id and the seven bytes above it the setup, each as upgrade list
// position plus one. Weapon 12 with its first upgrade in slot 0 gives 12 + 256 = 268.
int64_t WeaponScript::encodeS64(const WeaponScript* ws) {
  if (ws == nullptr || ws->weaponId < 0) return emptySetupCode;
  int64_t code = ws->weaponId & 255;
  for (int k = 0; k <= 6; ++k) {
    const int slot = ws->currentSetup && k < static_cast<int>(ws->currentSetup->size())
                         ? (*ws->currentSetup)[static_cast<size_t>(k)]
                         : -1;
    // An id missing from the weapon's upgrade list has position -1 and so is stored as 0, the same
    // as an empty slot.
    const int64_t b = (wpu2Offset(ws->weaponId, slot) + 1) & 255;
    code |= b << (8 + 8 * k);
  }
  return code;
}

std::vector<int> WeaponScript::decodeS64(int64_t code) {
  // Eight entries, though the loop fills seven: the last one stays 0.
  std::vector<int> setup(8, 0);
  if ((code & 255) == 255) return setup;
  const int w = static_cast<int>(code & 255);
  for (int k = 0; k <= 6; ++k) {
    const int b = static_cast<int>((static_cast<uint64_t>(code) >> (8 + 8 * k)) & 255);
    setup[static_cast<size_t>(k)] = Offset2wpu(w, b - 1);
  }
  return setup;
}

// A 32-bit value keeps just its lowest byte, a weapon id with no setup, so -1 becomes 255, the
// code for no weapon. Types other than the two integers give 0.
int64_t WeaponScript::ToS64(const engine::Value& v) {
  if (const int32_t* i = v.TryGet<int32_t>()) return static_cast<int64_t>(static_cast<uint32_t>(*i) & 255u);
  if (const int64_t* l = v.TryGet<int64_t>()) return *l;
  return 0;
}

void WeaponScript::PrecacheWeaponsFromShortArr(const std::vector<int16_t>& shortArr) {
  // A weapon slot is followed by the weapon and its 7 setup values; any other by one number.
  constexpr auto kWeapons = static_cast<uint16_t>(InventarType::weapons);
  size_t at = 0;
  for (int slot = 0; slot < 6 && at < shortArr.size(); ++slot) {
    if (static_cast<uint16_t>(shortArr[at]) == kWeapons) {
      // The list may end right after the slot's type, hence the bounds test before the weapon is
      // read.
      if (at + 1 < shortArr.size() && Vexel::RM) Vexel::RM->charWeaponsGO.Precache(shortArr[at + 1]);
      // Type, weapon and seven setup values make nine. The position may pass the end of a short
      // list; the loop condition then stops.
      at += 9;
    } else {
      at += 2;
    }
  }
}

}  // namespace vexel
