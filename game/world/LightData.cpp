#include "game/world/LightData.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace vexel::detail {

namespace {
// x' / 2 + 8 z' + 128 y'; the cell with even x in the low nibble.
int ByteIndex(int x, int y, int z) { return ((x & 15) >> 1) + 8 * (z & 15) + 128 * (y & 15); }
}  // namespace

void NibbleAreas::EnsureAllocated(int x, int y, int z) {
  sx_ = std::max(x, 0) / 16 + 1;
  sy_ = std::max(y, 0) / 16 + 1;
  sz_ = std::max(z, 0) / 16 + 1;
  data_.clear();
  data_.resize(static_cast<size_t>(sx_) * sy_ * sz_);
}

int NibbleAreas::areaCount() const {
  return static_cast<int>(std::count_if(data_.begin(), data_.end(), [](const auto& a) { return a != nullptr; }));
}

bool NibbleAreas::Check(int x, int y, int z, const char* layer) const {
  if (Contains(x, y, z)) return true;
  engine::Log::Error(engine::Format("{0}: cell ({1}, {2}, {3}) is out of range", layer, x, y, z));
  return false;
}

int NibbleAreas::ReadNibble(int x, int y, int z, const char* layer) const {
  if (!Check(x, y, z, layer)) return 0;
  const auto& area = Area(x, y, z);
  if (!area) return 0;
  uint8_t b = area[ByteIndex(x, y, z)];
  return (x & 1) ? (b >> 4) : (b & 15);
}

void NibbleAreas::WriteNibble(int x, int y, int z, int nibble, bool createArea, const char* layer) {
  if (!Check(x, y, z, layer)) return;
  auto& area = Area(x, y, z);
  if (!area) {
    if (!createArea) return;
    area = std::make_unique<uint8_t[]>(2048);
  }
  uint8_t& b = area[ByteIndex(x, y, z)];
  if (x & 1)
    b = static_cast<uint8_t>((b & 0x0F) | (nibble << 4));
  else
    b = static_cast<uint8_t>((b & 0xF0) | nibble);
}

}  // namespace vexel::detail
