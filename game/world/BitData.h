#pragma once
// A sparse 1-bit cell layer in 16x16x16 areas; an area exists once a cell of
// it is set. Cells outside the area array are logged, read false, not written.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vexel {

struct BitArea {
  // Bit (z' mod 2) * 16 + x' of word 8 y' + z' / 2.
  std::array<int32_t, 128> data{};
};

class BitData {
 public:
  BitData() = default;
  BitData(int x, int y, int z) { EnsureAllocated(x, y, z); }

  void EnsureAllocated(int x, int y, int z);
  bool get(int x, int y, int z) const;
  void set(int x, int y, int z, bool value);

  int sx() const { return sx_; }
  int sy() const { return sy_; }
  int sz() const { return sz_; }

 private:
  bool Check(int x, int y, int z) const;
  size_t AreaIndex(int x, int y, int z) const {
    return static_cast<size_t>((x >> 4) + sx_ * ((y >> 4) + sy_ * (z >> 4)));
  }

  std::vector<std::unique_ptr<BitArea>> data;
  int sx_ = 0, sy_ = 0, sz_ = 0;
};

}  // namespace vexel
