/*
 * Runs the end-of-match readers on literal answers. Accepted answers are compared value by value,
 * and lists of broken ones must each give nullopt, with the offending text printed on failure.
 */
#include "game/data/EndOfMatchAnswers.h"

#include <gtest/gtest.h>

#include <string>

namespace vexel {
namespace {

TEST(EndOfMatchAnswers, TheReportsAnswerGivesProgressPrizesAndTokens) {
  const auto a = ReadEndLevelAnswer("0^0^1500^12^1200^1^1015^i3;1^cards-77^wexp-77");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->exp, 1500);
  EXPECT_EQ(a->frags, 12);
  EXPECT_EQ(a->money, 1200);
  EXPECT_EQ(a->level, 1);
  EXPECT_TRUE(a->hasRating);
  EXPECT_EQ(a->rating, 1015);
  EXPECT_EQ(a->gifts, "i3;1");
  EXPECT_EQ(a->extraCardsStr, "cards-77");
  EXPECT_EQ(a->extraExpStr, "wexp-77");
  // An overlong token is no token.
  const auto b = ReadEndLevelAnswer("0^0^1^2^3^4^5^^" + std::string(300, 'x') + "^w");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->extraCardsStr, "");
  EXPECT_EQ(b->extraExpStr, "w");
  // In turn: an empty text, a non-zero status, five fields where six are needed, an unreadable
  // experience and a level too large for an int.
  for (const char* refused : {"", "1^0^1^2^3^4", "0^0^1^2^3", "0^0^x^2^3^4", "0^0^1^2^3^99999999999"})
    EXPECT_FALSE(ReadEndLevelAnswer(refused)) << refused;
}

TEST(EndOfMatchAnswers, RewardAnswersAreTakenWholeOrNotAtAll) {
  using Totals = std::vector<std::pair<size_t, int>>;
  // Weapon 7 has a suffix in its key and a string as its total; "x" is skipped because it lacks
  // the "Lw" prefix.
  EXPECT_EQ(ReadWeaponExpAnswer(R"({"Lw3":180,"Lw7_2":"47","x":1})", 8), (Totals{{3, 180}, {7, 47}}));
  // With eight weapons the valid ids are 0 to 7, so "Lw8" is the first one out of range.
  for (const char* refused : {"", "null", "[]", R"({"Lw8":1})", R"({"Lw-1":1})", R"({"Lw3":1.5})", R"({"Lw3":"a"})",
                              R"({"Lw3":9999999999})", "{"})
    EXPECT_FALSE(ReadWeaponExpAnswer(refused, 8)) << refused;

  // The list splits into "", "0", "", "0", "$" and "15": two empty references with count 0, then
  // money with count 15.
  const auto cards = ReadExtraCardsAnswer(R"({"gift":";0;;0;$;15"})");
  ASSERT_TRUE(cards);
  ASSERT_EQ(cards->size(), 3u);
  EXPECT_EQ((*cards)[0].fi.Type, InventarType::none);
  EXPECT_EQ((*cards)[2].fi.Type, InventarType::money);
  EXPECT_EQ((*cards)[2].cnt, 15);
  EXPECT_EQ(ReadExtraCardsAnswer("")->size(), 0u);
  std::string many;
  // Each part of this list is readable, so it is the limit of 64 prizes that refuses it.
  for (int i = 0; i < 65; ++i) many += "$;1;";
  for (const std::string& refused : {std::string("i3;1"), std::string(R"({"gift":3})"), R"({"gift":")" + many + R"("})"})
    EXPECT_FALSE(ReadExtraCardsAnswer(refused)) << refused;
}

}  // namespace
}  // namespace vexel
