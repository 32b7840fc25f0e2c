// The answer of request 1803 one skin's listings.
#include "game/ui/shop/widgets/fuzz/MarketAnswerFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzMarketAnswer(data, size, [](const nlohmann::json& j) { return vexel::market::ReadMarketItemList(j); });
}
