#pragma once
// A row of per-column flags stepped over eight at a time where all are set.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine::nav {

constexpr int kRun = 8;

// Whether the next eight flags of a row (of `left`) are all 1.
inline bool AllOnes(const unsigned char* flags, size_t left) {
  if (left < kRun) return false;
  uint64_t run;
  std::memcpy(&run, flags, sizeof run);
  return run == 0x0101010101010101ull;
}

}  // namespace engine::nav
