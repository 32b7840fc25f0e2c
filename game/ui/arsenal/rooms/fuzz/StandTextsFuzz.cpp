// libFuzzer target for another player's sets text and weapon setup texts, as
// the menu stands read them. The input's first half is the sets text, the rest
// one setup entry.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "game/ui/arsenal/rooms/MenuWeaponStand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetEcho(false), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto sets = vexel::MenuWeaponStand::ReadSets(text.substr(0, size / 2));
  for (const auto& set : sets)
    for (const auto& entry : set)
      if (entry.Num < -1 || entry.Num > 255) __builtin_trap();
  const auto setup = vexel::MenuWeaponStand::ReadSetup(text.substr(size / 2));
  if (setup[0] < -1) __builtin_trap();  // no catalogue: every skin reads as none
  return 0;
}
