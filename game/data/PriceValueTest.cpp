/*
 * Checks the packing and parsing of PriceValue, then the maps with int keys that hold counts,
 * prices and flags. The map tests fix two habits: reading a missing key leaves the map unchanged,
 * and the log text has a set form.
 */
#include "game/data/PriceValue.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/data/IntDict.h"
#include "game/data/IntHash.h"
#include "game/data/PriceDict.h"

namespace vexel {
namespace {

TEST(PriceValue, PacksAmountAndCurrency) {
  PriceValue gold(150, true);
  // 150 shifted left by one is 300, and the coin bit makes it 301.
  EXPECT_EQ(gold._prc, 301u);
  EXPECT_EQ(gold.price(), 150);
  EXPECT_TRUE(gold.isGold());
  EXPECT_EQ(gold.ToString(), "150");
  EXPECT_EQ(static_cast<int>(gold), 150);
  PriceValue money = 900;
  EXPECT_EQ(money._prc, 1800u);
  EXPECT_FALSE(money.isGold());
  // Twice 2147483647 plus the coin bit is 4294967295, which fills the 32-bit word exactly.
  EXPECT_EQ(PriceValue(2147483647, true).price(), 2147483647);  // the whole range fits
  EXPECT_EQ(PriceValue::Solve(500, 0, 9), PriceValue(500, false));
  EXPECT_EQ(PriceValue::Solve(500, 3, 9), PriceValue(3, true));
}

TEST(PriceValue, ParsesTexts) {
  struct Case {
    const char* text;
    std::optional<PriceValue> price;
  };
  // Blanks around the digits are accepted. "*0" is a price of zero coins, which differs from the
  // zero money that Parse gives for bad text.
  const Case cases[] = {
      {"*150", PriceValue(150, true)}, {"900", PriceValue(900, false)}, {" 900 ", PriceValue(900, false)},
      {"*0", PriceValue(0, true)},     {"", std::nullopt},              {"*", std::nullopt},
      {"*x", std::nullopt},            {"12.5", std::nullopt},          {"**5", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PriceValue::TryParse(c.text), c.price) << c.text;
    // A new capture for each case, so that an error logged for an earlier text is not counted for
    // this one.
    engine::LogCapture log;
    EXPECT_EQ(PriceValue::Parse(c.text), c.price.value_or(PriceValue())) << c.text;
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "bad price"), !c.price) << c.text;
  }
}

TEST(IntKeyedMaps, MissingKeysReadAsZeroAndAreNotAdded) {
  data::IntDict counts;
  data::PriceDict prices(16);
  data::IntHash flags;
  const auto& constCounts = counts;
  // Unlike operator[] of std::map, reading here adds no entry, which the empty() checks below
  // confirm.
  EXPECT_EQ(counts[5], 0);
  EXPECT_EQ(constCounts[5], 0);
  EXPECT_EQ(prices[5], PriceValue(0));
  EXPECT_FALSE(flags[5]);
  EXPECT_TRUE(counts.empty());
  EXPECT_TRUE(prices.empty());
  EXPECT_TRUE(flags.empty());
  counts.Set(5, 3);
  counts.Set(5, 4);
  prices.Set(2, PriceValue(10, true));
  flags.Set(1, true);
  EXPECT_EQ(counts[5], 4);
  EXPECT_EQ(prices[2], PriceValue(10, true));
  EXPECT_TRUE(flags[1]);
  EXPECT_EQ(counts.size(), 1u);
  EXPECT_TRUE(counts.contains(5));
  counts.erase(5);
  EXPECT_EQ(counts[5], 0);
}

TEST(IntKeyedMaps, LogText) {
  data::IntDict counts;
  counts.Set(3, 5);
  counts.Set(-1, 2);
  // Key 3 was set first, yet -1 is printed first: the text is ordered by key, not by insertion.
  EXPECT_EQ(counts.ToString(), "(Int32)-1=(Int32)2, (Int32)3=(Int32)5");
  data::IntHash flags;
  flags.Set(7, true);
  EXPECT_EQ(flags.ToString(), "(Int32)7=(Int32)True");
  data::PriceDict prices;
  prices.Set(1, PriceValue(150, true));
  // The coin flag is lost in this text: 150 coins and 150 money print alike.
  EXPECT_EQ(prices.ToString(), "(Int32)1=(Int32)150");
  EXPECT_EQ(data::IntDict().ToString(), "");
}

}  // namespace
}  // namespace vexel
