#pragma once
// Three integer coordinates, shared by many subsystems.
#include <cstdint>

namespace vexel {

struct Int3 {
  int32_t x = 0, y = 0, z = 0;
  Int3() = default;
  Int3(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}
  bool operator==(const Int3&) const = default;
};

}  // namespace vexel
