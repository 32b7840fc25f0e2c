/*
 * Pins the compact base-64 number text and the query-string parser of ServerScript. The number
 * tests cover single values, lists in fixed-width groups and the way back from text to numbers,
 * including wrong input that is logged.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/backend/ServerScript.h"

namespace vexel {
namespace {

TEST(ServerCode, WritesNumbersAtTheirWidths) {
  // The width is a minimum: 64 needs two digits and stays "10" at width 1, while 1001 = 15 * 64 +
  // 41 gives "yY" and is padded to eight. A lone -1 fills sixteen digits whatever the width.
  struct Case {
    int num, width;
    const char* text;
  } cases[] = {{0, 0, "0"},   {64, 0, "10"},    {63, 2, "0_"},          {5, 4, "0005"}, {63, 1, "_"},
               {64, 1, "10"}, {1001, 8, "000000yY"}, {-1, 0, "________________"}, {-1, 4, "________________"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.num) + " width " + std::to_string(c.width));
    EXPECT_EQ(ServerScript::GetServerCode(c.num, c.width), c.text);
  }
  EXPECT_EQ(ServerScript::GetServerCode(1, 20).size(), 16u);  // never longer than 16
}

TEST(ServerCode, DecodesBackEveryNonNegativeNumber) {
  EXPECT_EQ(ServerScript::DecodeServerCode("10"), 64);
  EXPECT_EQ(ServerScript::DecodeServerCode("0_"), 63);
  EXPECT_EQ(ServerScript::DecodeServerCode(""), 0);
  EXPECT_LT(ServerScript::DecodeServerCode("a!"), 0);  // a letter outside the alphabet
  EXPECT_EQ(ServerScript::DecodeServerCode('M'), 61);
  EXPECT_EQ(ServerScript::DecodeServerCode('%'), -1);
  // The values sit on both sides of a digit boundary: 63 and 64, 4095 and 4096. The largest int
  // needs six digits, as 64^5 is 2^30.
  for (int width : {0, 1, 2, 4, 8})
    for (int n : {0, 1, 63, 64, 4095, 4096, 262143, 1001, 2147483647})
      EXPECT_EQ(ServerScript::DecodeServerCode(ServerScript::GetServerCode(n, width)), n) << n << " width " << width;
  for (int id = 0; id < 64; ++id) EXPECT_EQ(ServerScript::DecodeServerCode(ServerScript::EncodeIdToServerCode(id)), id);
  engine::LogCapture log;
  EXPECT_EQ(ServerScript::EncodeIdToServerCode(64), '0');
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "outside 0-63"));
}

TEST(ServerCode, FixedGroupsAndThePercentMarker) {
  EXPECT_EQ(ServerScript::DecodeServerCode("%%0a", 2), (std::vector<int>{-1, 20}));
  // In a list -1 becomes a group of percent signs, unlike the lone -1 above, so the groups here
  // are 03, %%, 10 and 00.
  const int values[] = {3, -1, 64, 0};
  std::string text = ServerScript::GetServerCode(values, 2);
  EXPECT_EQ(text, "03%%1000");
  EXPECT_EQ(ServerScript::DecodeServerCode(text, 2), (std::vector<int>(std::begin(values), std::end(values))));
  const int wide[] = {-1, 7};
  EXPECT_EQ(ServerScript::GetServerCode(wide, 4), "%%%%0007");
  EXPECT_EQ(ServerScript::DecodeServerCode("%%%%0007", 4), (std::vector<int>{-1, 7}));

  engine::LogCapture log;
  EXPECT_EQ(ServerScript::DecodeServerCode("0a1", 2), (std::vector<int>{20, 1}));  // a short last group
  EXPECT_TRUE(ServerScript::DecodeServerCode("0a", 0).empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "width"));
}

TEST(ParseQueryString, ReadsNamesAndValuesAndNeverFails) {
  using Map = std::map<std::string, std::string>;
  // The first of two equal names wins, a name without "=" is left out, and the value starts after
  // the first "=".
  struct Case {
    const char* query;
    Map expected;
  } cases[] = {
      {"", {}},
      {"?a=1&b=x%20y", {{"a", "1"}, {"b", "x y"}}},
      {"a=1&", {{"a", "1"}}},
      {"a=1&a=2", {{"a", "1"}}},
      {"room=%D0%BA+1&empty=&eq=a=b", {{"room", "к 1"}, {"empty", ""}, {"eq", "a=b"}}},
      {"flag&b=2", {{"b", "2"}}},
      {"&&", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(ServerScript::ParseQueryString(c.query), c.expected);
  }
}

}  // namespace
}  // namespace vexel
