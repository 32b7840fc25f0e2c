/*
 * Pins the level curve and the text forms to exact values, with refused texts listed beside the
 * accepted ones. Each test calls the functions directly and needs no set-up, so a failure points
 * at one rule.
 */
#include "servers/backend/ProfileRules.h"

#include <gtest/gtest.h>

namespace servers::backend {
namespace {

// The client's level curve, in the values its own rules list.
TEST(ProfileRules, LevelCurve) {
  // The levels sit on and around 2, 20 and 40, where the curve gains a term; -3 checks that
  // negative levels count as 0.
  const std::pair<int, int64_t> exp[] = {{0, 0},          {1, 700},        {2, 1400},       {3, 2400},
                                         {10, 26200},     {20, 111200},    {21, 125000},    {40, 1261200},
                                         {41, 1371000},   {100, 30151200}, {-3, 0}};
  for (auto [level, e] : exp) EXPECT_EQ(ExpForLevel(level), e) << level;
  // 699 and 700, like 1370999 and 1371000, are the two sides of a threshold, where an off-by-one
  // or a rounding change would show.
  const std::pair<int64_t, int> levels[] = {{0, 0},        {699, 0},       {700, 1},        {2400, 3},
                                            {200000, 24},  {1370999, 40},  {1371000, 41},   {-5, 0},
                                            {2000000000, 100}};
  for (auto [e, level] : levels) EXPECT_EQ(LevelForExp(e, 100), level) << e;
  EXPECT_EQ(LevelForExp(2000000000, 50), 50);
}

TEST(ProfileRules, QuickSlotText) {
  // Set 1 selected; weapon 0 ("u0" = 4 << 8), weapon 16 ("uu"), item 3 ("e3"), then empty slots ("N0" = 15 << 8).
  std::string text = "$1u0uue3";
  // Three written slots and these 18 make the 21 that the parser demands.
  for (int i = 0; i < 18; ++i) text += "N0";
  const auto q = ParseQuickSlots(text);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->selected, 1);
  ASSERT_EQ(q->slots.size(), 21u);
  EXPECT_EQ(q->slots[0].kind, kSlotWeapon);
  EXPECT_EQ(q->slots[1].number, 16);
  EXPECT_EQ(q->slots[2].kind, kSlotItem);
  EXPECT_EQ(q->slots[3].kind, kSlotEmpty);
  EXPECT_EQ(WriteQuickSlots(*q), text);
  // In turn: one slot too few, one too many, a wrong first character, a set beyond the last (2), a
  // letter outside the alphabet at the right length, and nothing.
  for (const std::string& bad : {text.substr(0, 42), text + "N0", "%" + text.substr(1), "$3" + text.substr(2),
                                 "$1u0u!e3" + text.substr(8), std::string()})
    EXPECT_FALSE(ParseQuickSlots(bad)) << bad;
}

TEST(ProfileRules, SetupAndServerCode) {
  EXPECT_EQ(ParseSetup("12"), (std::vector<std::string>{"12"}));
  EXPECT_EQ(ParseSetup("40;-1;-1;-1;-1;Ab;-1")->size(), 7u);
  // The last text is a valid integer but has ten characters, over the limit of six that both
  // accepted forms share.
  for (const char* bad : {"", "1;2;3", "1;2;3;4;5;6;7;8", "1;;3;4;5;6;7", "<b>", "1234567890"})
    EXPECT_FALSE(ParseSetup(bad)) << bad;
  EXPECT_EQ(DecodeServerCode("a3"), 20 * 64 + 3);
  EXPECT_EQ(EncodeServerCode(3840, 2), "N0");
  EXPECT_EQ(EncodeServerCode(0, 2), "00");
  EXPECT_FALSE(DecodeServerCode("a b"));
  EXPECT_EQ(ListInt("1;0;7", 2), 7);
  EXPECT_EQ(ListInt("1;x", 1), 0);
  EXPECT_EQ(ListInt("", 0), 0);
}

TEST(ProfileRules, ItemCounts) {
  using Counts = std::vector<std::pair<int64_t, int64_t>>;
  EXPECT_EQ(ParseItemCounts("i31;2;i32;1", 16), (Counts{{31, 2}, {32, 1}}));
  EXPECT_EQ(ParseItemCounts("i7;1;i7;2", 16), (Counts{{7, 3}})) << "one item's counts add up";
  // The limit is 2 here, so the last text fails only for its third pair; the others break the form
  // or the range of an item or count.
  for (const char* bad : {"", "i7", "i7;0", "i7;-1", "7;1", "i;1", "i-1;1", "w7;1", "i7;100001", "i7;1;i8;1;i9;1"})
    EXPECT_FALSE(ParseItemCounts(bad, 2)) << bad;
}

}  // namespace
}  // namespace servers::backend
