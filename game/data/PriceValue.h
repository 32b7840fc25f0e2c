#pragma once
// A price packed into one word: the amount shifted left by one, the lowest bit set
// for coins (gold) and clear for money (silver).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexel {

struct PriceValue {
  std::uint32_t _prc = 0;

  constexpr PriceValue() = default;
  constexpr PriceValue(int price, bool gold)
      : _prc((static_cast<std::uint32_t>(price) << 1) | (gold ? 1u : 0u)) {}
  // From an int: a money price.
  constexpr PriceValue(int price) : PriceValue(price, false) {}  // NOLINT: implicit, as the tables use it

  constexpr int price() const { return static_cast<int>(_prc >> 1); }
  constexpr bool isGold() const { return (_prc & 1u) != 0; }
  constexpr operator int() const { return price(); }  // NOLINT: implicit on purpose

  // "*150" is 150 coins, "900" is 900 money. Anything else (an empty text
  // included) is logged and gives money 0; TryParse gives nullopt instead.
  static PriceValue Parse(std::string_view ps);
  static std::optional<PriceValue> TryParse(std::string_view ps);
  // The amount alone, without "*" or the coin flag.
  std::string ToString() const { return std::to_string(price()); }

  // Coins of `keyPrice` when it is above 0, else money of `price`.
  static PriceValue Solve(int price, int keyPrice, int rubyPrice);

  friend constexpr bool operator==(PriceValue a, PriceValue b) { return a._prc == b._prc; }
};

}  // namespace vexel
