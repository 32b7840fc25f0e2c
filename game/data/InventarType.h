#pragma once
// The kinds of owned, granted and rewarded things, and their one-letter text form.
#include <cstdint>
#include <string_view>

namespace vexel {

// The values are fixed (they travel to the back end); 0, 5 and 12 have no name.
enum class InventarType : std::int32_t {
  none = -1,
  character = 1,
  avatar = 2,
  items = 3,
  weapons = 4,
  weaponSkin = 6,
  spec = 7,
  skin = 8,
  dress = 9,
  money = 10,
  coin = 11,
  experience = 13,
};

class InventarTypeExtensions {
 public:
  // "C", "a", "i", "w", "q", "s", "k", "c", "$", "*", "e"; "?" for every other value.
  static std::string_view ToShortString(InventarType type) {
    static constexpr std::string_view kLetters[] = {"C", "a", "i", "w", "?", "q", "s",
                                                    "k", "c", "$", "*", "?", "e"};
    const auto v = static_cast<std::int32_t>(type);
    if (v < 1 || v > 13) return "?";
    return kLetters[v - 1];
  }
};

}  // namespace vexel
