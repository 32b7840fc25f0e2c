#pragma once
// A 16-bit linear congruential sequence that every client repeats from the same
// code: next = (code * 45 + 21) mod 65536.
#include <cstdint>

namespace vexel {

class CodeRandom {
 public:
  static constexpr std::uint32_t ra = 45;
  static constexpr std::uint32_t rc = 21;

  explicit CodeRandom(std::uint32_t code) : _code(code) {}

  // Advances the code and returns it (0 to 65535).
  std::uint32_t NextRandom() {
    _code = Step(_code);
    return _code;
  }
  // Advances the code; min + (max - min) * code / 65535, both ends reachable.
  float Range(float min, float max) {
    NextRandom();
    return min + (max - min) * (static_cast<float>(_code) / 65535.0f);
  }
  std::uint32_t code() const { return _code; }

  // Unsigned wrap-around keeps the low 16 bits exact whatever the start value.
  static constexpr std::uint32_t Step(std::uint32_t code) { return (code * ra + rc) % 65536u; }

 private:
  std::uint32_t _code;
};

}  // namespace vexel
