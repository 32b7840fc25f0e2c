#pragma once
// Item rarity. Tables indexed by rarity have 10 slots; 6 to 8 stay empty.
#include <cstdint>
#include <string_view>

namespace vexel {

enum class RareType : std::int32_t {
  standart = 0,
  uncommon = 1,
  rare = 2,
  epic = 3,
  legendary = 4,
  mythic = 5,
  secret = 9,
};

// The rarity's name in keys and sprite names; an unlisted value reads as standart.
inline std::string_view RareName(RareType type) {
  switch (type) {
    case RareType::standart: return "standart";
    case RareType::uncommon: return "uncommon";
    case RareType::rare: return "rare";
    case RareType::epic: return "epic";
    case RareType::legendary: return "legendary";
    case RareType::mythic: return "mythic";
    case RareType::secret: return "secret";
  }
  return "standart";
}

}  // namespace vexel
