/*
 * Keeps one bit per cell by splitting its coordinates into an area index and a bit within that
 * area. EnsureAllocated has to size the area array first; until then Check turns away each cell.
 */
#include "game/world/BitData.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace vexel {

namespace {
// Cell (2, 3, 5) is in word 8 * 3 + 2 = 26, at bit 1 * 16 + 2 = 18.
int Word(int y, int z) { return 8 * (y & 15) + ((z & 15) >> 1); }
uint32_t Mask(int x, int z) { return 1u << (((z & 15) & 1) * 16 + (x & 15)); }
}  // namespace

// The arguments name a cell that must fit: 15 gives one area along an axis, 16 gives two. Bits set
// earlier are dropped.
void BitData::EnsureAllocated(int x, int y, int z) {
  sx_ = std::max(x, 0) / 16 + 1;
  sy_ = std::max(y, 0) / 16 + 1;
  sz_ = std::max(z, 0) / 16 + 1;
  data.clear();
  data.resize(static_cast<size_t>(sx_) * sy_ * sz_);
}

bool BitData::Check(int x, int y, int z) const {
  if (x >= 0 && y >= 0 && z >= 0 && (x >> 4) < sx_ && (y >> 4) < sy_ && (z >> 4) < sz_) return true;
  engine::Log::Error(engine::Format("BitData: cell ({0}, {1}, {2}) is out of range", x, y, z));
  return false;
}

bool BitData::get(int x, int y, int z) const {
  if (!Check(x, y, z)) return false;
  const auto& area = data[AreaIndex(x, y, z)];
  return area && (static_cast<uint32_t>(area->data[Word(y, z)]) & Mask(x, z)) != 0;
}

void BitData::set(int x, int y, int z, bool value) {
  if (!Check(x, y, z)) return;
  auto& area = data[AreaIndex(x, y, z)];
  if (!area) {
    if (!value) return;
    area = std::make_unique<BitArea>();
  }
  auto word = static_cast<uint32_t>(area->data[Word(y, z)]);
  word = value ? (word | Mask(x, z)) : (word & ~Mask(x, z));
  area->data[Word(y, z)] = static_cast<int32_t>(word);
}

}  // namespace vexel
