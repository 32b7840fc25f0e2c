#pragma once
// The player's per-character clothes from the profile answer ("chars"), the
// check of a chosen character skin, and the weapon that comes with owning a
// skin of a character with the bottle perk. Main thread only.
#include <nlohmann/json_fwd.hpp>

namespace vexel {

class PlayerChars {
 public:
  static constexpr int kBottleWeapon = 60;

  static void parse(const nlohmann::json& array);
  static void PostProcess();
  static int ValidateCharSkin(int character, int skinId);
};

}  // namespace vexel
