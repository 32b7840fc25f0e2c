// libFuzzer target for the weapon setup code as another player sends it (built
// by scripts/fuzz). Every input is parsed with a catalogue of 20 weapons and a
// registry of 120 entries; an accepted code must name a weapon in range (or
// none) and only empty slots or registry ids.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"
#include "game/combat/WeaponSetupCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  constexpr int kWeapons = 20, kRegistry = 120;
  const std::string_view code(reinterpret_cast<const char*>(data), size);
  const auto fields = vexel::WeaponSetupCode::Parse(code, kWeapons, kRegistry);
  if (!fields) return 0;
  if (fields->weaponId < -1 || fields->weaponId >= kWeapons) std::abort();
  if (code.size() > vexel::WeaponSetupCode::kMaxLength && code != vexel::WeaponSetupCode::kNoWeapon) std::abort();
  for (int m : fields->mods)
    if (m < -1 || m >= kRegistry) std::abort();
  return 0;
}
