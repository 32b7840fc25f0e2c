#pragma once
// Item rarity. Tables indexed by rarity have 10 slots; 6 to 8 stay empty.
#include <cstdint>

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

}  // namespace vexel
