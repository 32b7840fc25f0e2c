#pragma once
#include <cstdint>

namespace vexel {

// How players of a match stand to one another.
enum class GameMode : int32_t { shooter = 0, cooperative = 1, teams = 2 };

}  // namespace vexel
