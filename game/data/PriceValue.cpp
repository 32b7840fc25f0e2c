/*
 * Reads price texts and picks a currency; Parse builds on TryParse and adds the log line and the
 * zero price for bad text.
 */
#include "game/data/PriceValue.h"

#include "engine/base/Log.h"
#include "game/app/TryConvert.h"

namespace vexel {

std::optional<PriceValue> PriceValue::TryParse(std::string_view ps) {
  bool gold = !ps.empty() && ps.front() == '*';
  // Just one leading "*" is taken off, so "**5" still holds a star and fails as a number.
  std::optional<int> amount = data::TryConvert::ReadInt32(gold ? ps.substr(1) : ps);
  if (!amount) return std::nullopt;
  return PriceValue(*amount, gold);
}

PriceValue PriceValue::Parse(std::string_view ps) {
  if (std::optional<PriceValue> p = TryParse(ps)) return *p;
  engine::Log::Error("bad price \"" + std::string(ps) + "\"");
  return PriceValue();
}

// The third price has no effect: Solve(500, 3, 9) is 3 coins.
PriceValue PriceValue::Solve(int price, int keyPrice, int /*rubyPrice*/) {
  return keyPrice > 0 ? PriceValue(keyPrice, true) : PriceValue(price, false);
}

}  // namespace vexel
