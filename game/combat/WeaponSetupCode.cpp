/*
 * Turns a setup code into checked fields. Parse splits the text at semicolons and reads weapon and
 * modifications through ServerCodeValue; the skin is passed on unread, as a view into the caller's
 * text, which must outlive the result. A bad length, field count or weapon refuses the whole code,
 * while a bad modification just leaves its slot empty.
 */
#include "game/combat/WeaponSetupCode.h"

#include <string>

#include "engine/base/Log.h"
#include "game/backend/ServerScript.h"

namespace vexel {

std::optional<int> WeaponSetupCode::ServerCodeValue(std::string_view field) {
  if (field.empty() || field.size() > kMaxCodeLetters) return std::nullopt;
  int value = 0;
  for (char letter : field) {
    const int digit = ServerScript::DecodeServerCode(letter);
    if (digit < 0) return std::nullopt;
    // Six bits per letter, highest first: "23" gives 2 × 64 + 3 = 131.
    value = (value << 6) | digit;
  }
  return value;
}

std::optional<WeaponSetupFields> WeaponSetupCode::Parse(std::string_view code, int weaponCount, int registryCount) {
  WeaponSetupFields out;
  // Succeeds with weaponId -1, unlike a refusal.
  if (code == kNoWeapon) return out;
  if (code.size() > kMaxLength) {
    engine::Log::Error("WeaponScript: a setup code of " + std::to_string(code.size()) + " characters is refused");
    return std::nullopt;
  }
  std::array<std::string_view, kMaxFields> fields{};
  size_t count = 0;
  std::string_view rest = code;
  while (!rest.empty()) {
    const size_t cut = rest.find(';');
    // Tested while text remains, so a semicolon ending the eighth field is still accepted.
    if (count == kMaxFields) {
      engine::Log::Error("WeaponScript: the setup code \"" + std::string(code) + "\" has more than 8 fields");
      return std::nullopt;
    }
    fields[count++] = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  const std::optional<int> weapon = count > 0 ? ServerCodeValue(fields[0]) : std::nullopt;
  if (!weapon || *weapon >= weaponCount) {
    engine::Log::Error("WeaponScript: the setup code \"" + std::string(code) + "\" names no catalogue weapon");
    return std::nullopt;
  }
  out.weaponId = *weapon;
  if (count > 1) out.skin = fields[1];
  // Written as a sum because count - 2 would wrap around for a single field.
  for (size_t slot = 0; slot + 2 < count; ++slot) {
    const std::string_view field = fields[slot + 2];
    const std::optional<int> value = ServerCodeValue(field);
    if (!value) {
      engine::Log::Warning("WeaponScript: setup field \"" + std::string(field) + "\" is no server code; slot " +
                           std::to_string(slot + 1) + " is empty");
      continue;
    }
    // Codes are stored one higher, so 0 becomes -1, the empty slot.
    const int id = *value - 1;
    if (id >= registryCount) {
      engine::Log::Warning("WeaponScript: setup slot " + std::to_string(slot + 1) + " names " + std::to_string(id) +
                           ", outside the weapon-skin registry; it is empty");
      continue;
    }
    out.mods[slot] = id;
  }
  return out;
}

}  // namespace vexel
