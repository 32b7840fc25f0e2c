/*
 * Sizes the sparse layers, counts the areas that exist and logs cells outside them.
 */
#include "game/world/LightData.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace vexel::detail {

void NibbleAreas::EnsureAllocated(int x, int y, int z) {
  // The given coordinate itself stays inside: 16 gives 2 areas, cells 0 to 31.
  sx_ = std::max(x, 0) / 16 + 1;
  sy_ = std::max(y, 0) / 16 + 1;
  sz_ = std::max(z, 0) / 16 + 1;
  // Frees the old areas, so cells read 0.
  data_.clear();
  data_.resize(static_cast<size_t>(sx_) * sy_ * sz_);
}

int NibbleAreas::areaCount() const {
  return static_cast<int>(std::count_if(data_.begin(), data_.end(), [](const auto& a) { return a != nullptr; }));
}

int NibbleAreas::Report(int x, int y, int z, const char* layer) {
  engine::Log::Error(engine::Format("{0}: cell ({1}, {2}, {3}) is out of range", layer, x, y, z));
  return 0;
}

}  // namespace vexel::detail
