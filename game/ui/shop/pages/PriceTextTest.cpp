// Store price texts as the shop's cells show them.
#include "game/ui/shop/pages/PriceText.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace vexel {
namespace {

TEST(PriceText, MultipliedTextsKeepTheirOwnSeparatorAndEverythingAroundTheNumber) {
  struct Case {
    const char* text;
    float multiplier;
    const char* shown;
  } cases[] = {
      {"1,99 €", 2, "3,98 €"},
      {"$2.75", 2, "$5.50"},     // the text's own point stays
      {"$2.50", 2, "$5"},        // a whole result has no cents
      {"12", 1.5f, "18"},
      {"0,99", 3, "2,97"},
      {"5", 1.5f, "7,50"},       // no separator of its own: ','
      {"149 RUB", 2, "298 RUB"},
      {"1.1", 10, "11"},         // no float noise: not "11,00"
      {"Rs. 149", 2, "Rs. 298"}, // a lone point is no number
      {"99 99", 2, "198 198"},   // every copy of the number
      {"free", 2, "free"},
      {"", 2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetMultipliedPriceValue(c.text, c.multiplier), c.shown) << c.text;
}

TEST(PriceText, TheOldPriceDoublesTheWholePrice) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {{"149 RUB", "298 RUB"}, {"1,99 €", "3,98 €"}, {"$0.99", "$1.98"}};
  for (const Case& c : cases) EXPECT_EQ(X2Int(c.text), c.shown) << c.text;
}

TEST(PriceText, ZeroCentsAreStrippedAndOtherEndingsKept) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {{"199,00", "199"}, {"149.0", "149"}, {"12,", "12"}, {"2,50", "2,50"},
               {"1,99 €", "1,99 €"}, {"100", "100"}, {"", ""}, {",00", ""}};
  for (const Case& c : cases) EXPECT_EQ(StripZeroCents(c.text), c.shown) << c.text;
  // The unlock-guns cell: 149,00 is shown as 149 and its old price as 298.
  EXPECT_EQ(GetMultipliedPriceValue(StripZeroCents("149,00"), 2), "298");
}

TEST(PriceText, NumbersTooLargeToMultiplyLeaveTheTextAsItIsAndAreLogged) {
  engine::LogCapture log;
  EXPECT_EQ(GetMultipliedPriceValue("99999999999999999999999 $", 2), "99999999999999999999999 $");
  EXPECT_EQ(GetMultipliedPriceValue("5 $", 1e30f), "5 $");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cannot be multiplied"));
}

}  // namespace
}  // namespace vexel
