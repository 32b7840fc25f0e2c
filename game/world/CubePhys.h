#pragma once
#include <cstdint>

namespace vexel {

// The physics kind of a cell.
enum class CubePhys : uint8_t { air = 0, solid = 1, water = 2, ice = 3, ledder = 4, liftOn = 5, lava = 6 };

// The sound and effect family of a hit surface.
enum class SoundMaterialType : int32_t { ground = 0, wood = 1, metal = 2, stone = 3, glass = 4, water = 5, body = 6 };

}  // namespace vexel
