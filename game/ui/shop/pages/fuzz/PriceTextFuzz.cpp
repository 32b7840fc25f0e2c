// Store price texts, which come from the platform's store, through the shop's
// price functions: the first byte picks a multiplier, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/ui/shop/pages/PriceText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static constexpr float kMultipliers[] = {2, 1.5f, 3, 0.5f, -1, 1e30f, 0};
  const float multiplier = kMultipliers[data[0] % (sizeof kMultipliers / sizeof kMultipliers[0])];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  (void)vexel::GetMultipliedPriceValue(text, multiplier);
  (void)vexel::X2Int(text);
  (void)vexel::StripZeroCents(text);
  return 0;
}
