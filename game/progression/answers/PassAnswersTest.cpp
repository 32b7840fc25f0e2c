/*
 * Checks the parser with a table of good and malformed texts, then the two flag checks with near
 * misses such as "ok " and "OK".
 */
#include "game/progression/answers/PassAnswers.h"

#include <gtest/gtest.h>

namespace vexel {
namespace {

TEST(PassAnswers, LevelUpAnswerNeedsTwoFieldsAndAWholeExperience) {
  const struct {
    const char* text;
    bool ok;
    int exp;
    float gold;
  } kCases[] = {{"450;700", true, 450, 700}, {"450;12.5", true, 450, 12.5f}, {"450;x", true, 450, 0},
                {"450", false, 0, 0},        {"4.5;7", false, 0, 0},         {";7", false, 0, 0},
                {"1;2;3", false, 0, 0}};
  for (const auto& c : kCases) {
    const auto a = ParseLevelUpAnswer(c.text);
    ASSERT_EQ(a.has_value(), c.ok) << c.text;
    // The assertion above has already ended the test on a wrong verdict, so this skips only texts
    // meant to be refused.
    if (!a) continue;
    EXPECT_EQ(a->exp, c.exp) << c.text;
    EXPECT_FLOAT_EQ(a->gold, c.gold) << c.text;
  }
  EXPECT_TRUE(BonusTaken("ok"));
  for (const char* t : {"", "ok ", "OK", "0"}) EXPECT_FALSE(BonusTaken(t)) << t;
  EXPECT_FALSE(UnlockAccepted("0"));
  EXPECT_TRUE(UnlockAccepted("{}"));
}

}  // namespace
}  // namespace vexel
