/*
 * Checks how map entries are parsed, tested against a game type, appended from an answer and given
 * chance values. The parsing and game-type tests build entries through the two-part parser, while
 * the chance test fills the fields by hand, because DropOnlyByChance is not part of the parsed
 * text. Expectations rely on list positions, so the order of the entries matters.
 */
#include "game/app/BuiltInMap.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vexel {
namespace {

BuiltInMap Parsed(std::string_view name, std::string_view flags) {
  // The array lives until parse returns, which is long enough for the span; the entry keeps its
  // name as its own string.
  const std::string_view parts[] = {name, flags};
  return BuiltInMap::parse(parts);
}

TEST(BuiltInMap, ValidForTestsTheGameTypeBitModulo32) {
  const auto polygon = Parsed("sr_polygon", "4");
  EXPECT_EQ(polygon.sceneName, "sr_polygon");
  // Flags 4 is binary 100, so of the 32 types only type 2 passes.
  for (int g = 0; g < 32; ++g) EXPECT_EQ(polygon.ValidFor(g), g == 2) << g;
  // The type wraps at 32: 34 becomes bit 2 and 33 becomes bit 1. The lowest 32-bit integer has
  // just bit 31 set, so the sign bit counts as a flag too.
  EXPECT_TRUE(polygon.ValidFor(34));
  EXPECT_TRUE(Parsed("m", "2").ValidFor(33));
  EXPECT_TRUE(Parsed("m", "-2147483648").ValidFor(31));

  const auto bad = Parsed("m", "four");
  EXPECT_EQ(bad.gameTypesFlags, 0);
  for (int g = 0; g < 32; ++g) EXPECT_FALSE(bad.ValidFor(g));
  // A fraction is cut off, not rounded: 6.9 gives 6.
  EXPECT_EQ(Parsed("m", "6.9").gameTypesFlags, 6);
}

TEST(BuiltInMap, ParseNeedsTwoParts) {
  const std::string_view one[] = {"only"};
  const auto map = BuiltInMap::parse(one);
  EXPECT_TRUE(map.sceneName.empty());
  EXPECT_EQ(map.gameTypesFlags, 0);
}

TEST(BuiltInMap, AnswerEntriesAreAppendedInOrder) {
  std::vector<BuiltInMap> list{Parsed("sr_polygon", "1")};
  // Four elements add two entries: the third field "extra" is ignored, 7 is not text, and
  // "noflags" has one part only.
  const auto maps = nlohmann::json::parse(R"(["sr_polygon;4;extra", "town;3", 7, "noflags"])");
  BuiltInMap::AppendFromAnswer(list, maps);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].gameTypesFlags, 1);  // the existing entry stays in front
  EXPECT_EQ(list[1].sceneName, "sr_polygon");
  EXPECT_EQ(list[1].gameTypesFlags, 4);
  // Appended maps are numbered by their place, as rooms name them in "m".
  EXPECT_EQ(list[1].Id, 1);
  EXPECT_EQ(list[2].sceneName, "town");
  EXPECT_EQ(list[2].Id, 2);
  // An object in place of an array leaves the list as it was.
  BuiltInMap::AppendFromAnswer(list, nlohmann::json::object());
  EXPECT_EQ(list.size(), 3u);
}

TEST(BuiltInMap, ChanceTextsReachOnlyChanceOnlyEntries) {
  std::vector<BuiltInMap> list(4);
  list[0].sceneName = "sr_polygon";  // not chance-only
  list[1].sceneName = "sr_polygon";
  list[1].DropOnlyByChance = true;
  list[2].sceneName = "sr_polygon";
  list[2].DropOnlyByChance = true;
  list[3].sceneName = "town";
  list[3].DropOnlyByChance = true;
  list[3].DropChance = 0.25f;

  // Read as pairs: 50 becomes 0.5 on the first chance-only sr_polygon, -5 leaves town at 0.25, and
  // the empty name with 30 matches no entry.
  BuiltInMap::ApplyTimeMap(list, "sr_polygon;50;town;-5;;30");
  EXPECT_EQ(list[0].DropChance, 0.0f);
  EXPECT_FLOAT_EQ(list[1].DropChance, 0.5f);
  EXPECT_EQ(list[2].DropChance, 0.0f);
  EXPECT_EQ(list[3].DropChance, 0.25f);
  // Neither the unreadable "x" nor the last name, which has no percentage after it, may change
  // town.
  BuiltInMap::ApplyTimeMap(list, "town;x;town");
  EXPECT_EQ(list[3].DropChance, 0.25f);

  // Unlike the percentages, the mark reaches both chance-only entries of the name.
  BuiltInMap::ApplyCustomMap(list, "sr_polygon;;nowhere");
  EXPECT_FALSE(list[0].AvailableInPrivateIfHasDropChance);
  EXPECT_TRUE(list[1].AvailableInPrivateIfHasDropChance);
  EXPECT_TRUE(list[2].AvailableInPrivateIfHasDropChance);
  EXPECT_FALSE(list[3].AvailableInPrivateIfHasDropChance);
}

}  // namespace
}  // namespace vexel
