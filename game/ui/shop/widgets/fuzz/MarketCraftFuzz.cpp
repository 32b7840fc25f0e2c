// The answer of request 1805 the craft result.
#include "game/ui/shop/widgets/fuzz/MarketAnswerFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzMarketAnswer(data, size, [](const nlohmann::json& j) { return vexel::market::ReadMarketCraft(j); });
}
