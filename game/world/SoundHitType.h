#pragma once
#include <cstdint>

namespace vexel {

// The hit-sound kinds.
enum class SoundHitType : int32_t { bullet = 0, axe = 1, footSteps = 2, breaking = 3 };

}  // namespace vexel
