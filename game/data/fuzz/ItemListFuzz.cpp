// libFuzzer target for item references, item lists and prices as the back end
// writes them. The first byte picks whether lists carry counts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "game/data/FastInventar.h"
#include "game/data/PriceValue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vexel::FastInventar;
  if (size == 0) return 0;
  const bool hasCount = (data[0] & 1) != 0;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  (void)FastInventar::TryParse(text);
  (void)FastInventar::TryParseMultiple(text, hasCount);
  (void)FastInventar::ParseMultipleFloat(text, hasCount);
  (void)FastInventar::ParseMultipleAs<FastInventar>(text, hasCount);
  (void)vexel::PriceValue::TryParse(text);
  return 0;
}
