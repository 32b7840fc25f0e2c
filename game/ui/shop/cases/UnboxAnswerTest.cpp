/*
 * Feeds answer texts through Read and ApplyUnbox against a test profile and compares the tables,
 * balances and returned entries. Each test builds its own CellWorld, whose profile is the one
 * ApplyUnbox changes, so the world has to exist before the first call. Limits and dropped pairs
 * are checked on Read's result alone, and the effects on the profile through both steps.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/ui/arsenal/cells/CellTesting.h"
#include "game/ui/shop/cases/UnboxAnswer.h"

namespace vexel {
namespace {

using Inv = InventarType;

// Runs both steps with one reader. A text that Read refuses gives an empty list, the same as an
// answer without pairs, so refusals are tested on Read directly.
std::vector<FastInventarCnt> Apply(const std::string& text, UnboxReader reader) {
  const auto answer = UnboxAnswer::Read(text, reader);
  return answer ? ApplyUnbox(*answer, reader, "label") : std::vector<FastInventarCnt>{};
}

TEST(UnboxAnswer, AnswersThatAreNoOpeningReadAsNone) {
  testing::CellWorld w;
  for (const char* text : {"", "error:request", "[]", "{}", R"({"arr":5})", R"({"money3":1})", "{\"arr\":"})
    EXPECT_FALSE(UnboxAnswer::Read(text, UnboxReader::CaseScreen)) << text;
  // Two MiB of spaces, twice the limit.
  EXPECT_FALSE(UnboxAnswer::Read(std::string(2 << 20, ' '), UnboxReader::Dialog)) << "too long";
  // An empty "arr" is a valid opening that won nothing, unlike a missing one.
  const auto empty = UnboxAnswer::Read(R"({"arr":""})", UnboxReader::CaseScreen);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->pairs.empty());
}

TEST(UnboxAnswer, EachItemKindChangesItsOwnTable) {
  testing::CellWorld w;
  GameParamsScript& gps = *w.gps;
  w.world.StepSeconds(100, 1.0f);
  // Taken after the clock has moved and before Apply, which reads the same clock; the expiry times
  // below are compared exactly.
  const auto now = static_cast<std::int64_t>(engine::Time::realtimeSinceStartup());
  gps.inventarItems[5] = 1;
  gps.playerHasSkins[2] = 1;  // Warden needs 3 copies
  // Five elements: two pairs, the fifth ignored.
  EXPECT_EQ(Apply(R"({"arr":"i5;2;q12:3;1;i5"})", UnboxReader::CaseScreen),
            (std::vector<FastInventarCnt>{{Inv::items, 5, 2}, {Inv::weaponSkin, 12 | (4 << 16), 1}}));
  EXPECT_EQ(gps.inventarItems[5], 3);
  // Looked up by the plain weapon index 3, although the returned entry carries it as 4 in the
  // upper bits.
  EXPECT_EQ(gps.WeaponsSkinsCount(12, 3), 1);

  const auto won = Apply(R"({"arr":"w7;+3;w8;1;k2;2;c4;1;w3x;7"})", UnboxReader::CaseScreen);
  ASSERT_EQ(won.size(), 5u);
  // "w3x" gets the kind none, which has no table to be checked against, so the pair is still
  // returned.
  EXPECT_EQ(won[4].fi.Type, Inv::none) << "a code that does not read changes nothing";
  EXPECT_EQ(won[0], (FastInventarCnt{Inv::weapons, 7, 3 * 86400}));
  EXPECT_EQ(gps.inventarWeaponsExpireTime[7], now + 3 * 86400);
  EXPECT_EQ(gps.inventarWeaponsExpireTime[8], now + GameParamsScript::kPermanentSeconds);
  // One copy set above plus two won.
  EXPECT_EQ(gps.playerHasSkins[2], 3);
  EXPECT_EQ(gps.playerHasClothes[4], 1);

  // A special item: N more days for "+N", one day for a plain count.
  gps.inventarSpecItems[0] = 1'000'000;
  gps.inventarSpecItems[4] = 1'000'000;
  // The 5 is no day count: without the "+" it still adds a single day.
  Apply(R"({"arr":"s0;+3;s4;5"})", UnboxReader::Dialog);
  EXPECT_EQ(gps.inventarSpecItems[0], 1'000'000 + 3 * 86400);
  EXPECT_EQ(gps.inventarSpecItems[4], 1'000'000 + 86400);
}

TEST(UnboxAnswer, TheThreeReadersDiffer) {
  struct Case {
    const char* name;
    UnboxReader reader;
    float gold;      // after "money3" 150.5 and one coin
    int money;       // after 40 money
    int skinCopies;  // of skin 0 held twice before
  } cases[] = {
      {"case screen", UnboxReader::CaseScreen, 150.5f, 1000, 3},
      {"dialog", UnboxReader::Dialog, 10.0f, 1000, 1},
      {"box menu", UnboxReader::BoxMenu, 11.0f, 1040, 1},
  };
  for (const Case& c : cases) {
    // A fresh world for each reader, so every row starts from 10 gold, 1000 money and two copies.
    testing::CellWorld w;
    w.gps->playerMoney3 = 10;
    w.gps->playerMoney = 1000;
    w.gps->WeaponsSkinsCount.Set(0, 2);
    // One skin, 40 money and one coin. The case screen takes 150.5 and ignores the coin, the box
    // menu gets 10 + 1 gold and 1000 + 40 money, and the dialog changes neither balance.
    const auto won = Apply(R"({"arr":"q0;1;$0;40;*0;1","money3":150.5})", c.reader);
    // All three entries come back even where the reader leaves the balances alone.
    EXPECT_EQ(won.size(), 3u) << c.name;
    EXPECT_FLOAT_EQ(w.gps->playerMoney3, c.gold) << c.name;
    EXPECT_EQ(w.gps->playerMoney, c.money) << c.name;
    EXPECT_EQ(w.gps->WeaponsSkinsCount[0], c.skinCopies) << c.name;
  }
}

TEST(UnboxAnswer, NumbersOutsideTheirTablesAreDropped) {
  testing::CellWorld w;
  struct Case {
    const char* arr;
    size_t pairs;
  } cases[] = {
      {"i999;1", 0},                                       // beyond the item table
      {"i-1;1", 0},        {"q5:23;1", 0},                 // weapon index beyond the weapon table
      {"q5:-1;1", 0},      {"q5:x;1", 0},  {"q900;1", 0},  // beyond the skin table
      {"k64;1", 0},                                        // beyond the character skins
      {"c180;1", 0},                                       // beyond the clothes
      {"w20;1", 1},                                        // the expiry table is longer than the catalogue
      {"q5:19;1;i3;1", 2}, {";1;i3;1", 1},                 // an empty code
  };
  for (const Case& c : cases) {
    const auto answer = UnboxAnswer::Read(std::string(R"({"arr":")") + c.arr + "\"}", UnboxReader::CaseScreen);
    ASSERT_TRUE(answer) << c.arr;
    // `pairs` is the number of pairs that survive: "q5:19" passes as the last weapon index, while
    // "q5:23" does not.
    EXPECT_EQ(answer->pairs.size(), c.pairs) << c.arr;
  }
  // "+N" days stay inside 32 bits; a text that is no number counts 0.
  const auto big = UnboxAnswer::Read(R"({"arr":"i3;+99999999;i3;x;i3;99999999999"})", UnboxReader::Dialog);
  ASSERT_TRUE(big);
  ASSERT_EQ(big->pairs.size(), 3u);
  // 99999999 days exceed the 24855 that fit in seconds, so the count is capped.
  EXPECT_EQ(big->pairs[0].count, INT_MAX);
  EXPECT_EQ(big->pairs[1].count, 0);
  EXPECT_EQ(big->pairs[2].count, 0);
  w.gps->inventarItems[3] = 5;
  ApplyUnbox(*big, UnboxReader::Dialog, "label");
  // 5 plus the capped count stays at INT_MAX, and the two zero counts after it add nothing.
  EXPECT_EQ(w.gps->inventarItems[3], INT_MAX) << "capped, not wrapped";
  // "box" must be an item of the table.
  EXPECT_EQ(UnboxAnswer::Read(R"({"arr":"","box":"i5"})", UnboxReader::CaseScreen)->box, FastInventar(Inv::items, 5));
  EXPECT_EQ(UnboxAnswer::Read(R"({"arr":"","box":"i900"})", UnboxReader::CaseScreen)->box, FastInventar::NONE);
  // A code that reads well but names a weapon is refused as a box.
  EXPECT_EQ(UnboxAnswer::Read(R"({"arr":"","box":"w5"})", UnboxReader::CaseScreen)->box, FastInventar::NONE);
}

}  // namespace
}  // namespace vexel
