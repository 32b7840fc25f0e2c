#pragma once
// The bounds of a weapon setup code that another player sent (the state
// stream, a drop's data, a bot's "@w"): "-", or at most eight fields each
// ended by ";", 64 characters in all, the first the server code of a catalogue
// weapon. Missing or unreadable modification fields read as empty slots, so a
// bare weapon id gives an empty setup. Checked before any field indexes a table.
#include <array>
#include <optional>
#include <string_view>

namespace vexel {

struct WeaponSetupFields {
  int weaponId = -1;                // -1: the code for no weapon
  std::string_view skin;            // field 2 as it stands; empty when absent
  std::array<int, 6> mods{-1, -1, -1, -1, -1, -1};  // slots 1 to 6: -1 or below the registry's length
};

class WeaponSetupCode {
 public:
  static constexpr size_t kMaxLength = 64;
  static constexpr size_t kMaxFields = 8;
  static constexpr std::string_view kNoWeapon = "-";
  // Longest server code read: 5 letters still fit a positive 32-bit value.
  static constexpr size_t kMaxCodeLetters = 5;

  // The checked fields; nullopt (logged) for a code refused whole.
  static std::optional<WeaponSetupFields> Parse(std::string_view code, int weaponCount, int registryCount);
  // The value of a server code of 1 to 5 letters of the alphabet; nullopt otherwise.
  static std::optional<int> ServerCodeValue(std::string_view field);
};

}  // namespace vexel
