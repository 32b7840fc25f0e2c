// The answer of request 1804 the trade history.
#include "game/ui/shop/widgets/fuzz/MarketAnswerFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzMarketAnswer(data, size, [](const nlohmann::json& j) { return vexel::market::ReadMarketHistory(j); });
}
