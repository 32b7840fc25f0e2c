/*
 * Pins down the edge cases of the small helpers for joining, merging, looking up, cutting and
 * splitting. Each test compares results with literal values and shares no state with the others.
 * Empty input, absent keys and values of another kind are covered beside the ordinary cases.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/app/ArrayExtensions.h"
#include "game/app/DictExtensions.h"
#include "game/app/HashtableExt.h"
#include "game/app/StringExtensions.h"

namespace vexel {
namespace {

// An element that is neither number nor text, so Implode has to take its text from ToString.
struct Named {
  std::string ToString() const { return "n"; }
};

TEST(Implode, JoinsElementTexts) {
  EXPECT_EQ(ArrayExtensions::Implode(std::vector<int>{1, -2, 3}, ","), "1,-2,3");
  EXPECT_EQ(ArrayExtensions::Implode(std::vector<int>{}, ","), "");
  EXPECT_EQ(ArrayExtensions::Implode(std::vector<int>{4}, ";"), "4");
  EXPECT_EQ(ArrayExtensions::Implode(std::vector<std::string>{"a", "b"}, " | "), "a | b");
  // 0.1f must come out as 0.1, not as the longer decimal expansion of the nearest float.
  EXPECT_EQ(ArrayExtensions::Implode(std::vector<float>{1.5f, 0.1f}, ","), "1.5,0.1");
  EXPECT_EQ(ArrayExtensions::Implode(std::vector<Named>{{}, {}}, "+"), "n+n");
}

TEST(Implode, JoinsPairsInTheirOrder) {
  EXPECT_EQ(ArrayExtensions::Implode(std::vector<std::pair<int, int>>{{1, 5}, {2, 7}}, ","), "1,5,2,7");
  // Insertion order, not key order, when given a list of pairs.
  EXPECT_EQ(ArrayExtensions::Implode(std::vector<std::pair<int, int>>{{9, 1}, {2, 3}}, ","), "9,1,2,3");
  // A std::map iterates by key, so the pair of key 1 comes first although it is listed second.
  EXPECT_EQ(ArrayExtensions::Implode(std::map<int, int>{{2, 7}, {1, 5}}, ","), "1,5,2,7");
  EXPECT_EQ(ArrayExtensions::Implode(std::map<int, int>{}, ","), "");
}

TEST(MergeNew, AddsMissingKeysOnly) {
  std::unordered_map<std::string, int> target{{"a", 2}};
  const std::unordered_map<std::string, int> add{{"a", 1}, {"b", 3}};
  DictExtensions::MergeNew(target, &add);
  EXPECT_EQ(target.at("a"), 2);
  EXPECT_EQ(target.at("b"), 3);
  // The cast gives the null pointer a type; from a bare nullptr the template could not deduce Map.
  DictExtensions::MergeNew(target, static_cast<const decltype(target)*>(nullptr));
  DictExtensions::MergeNew(target, &target);
  EXPECT_EQ(target.size(), 2u);
}

TEST(MergeNew, MergesJsonObjects) {
  nlohmann::json target = {{"a", 2}, {"list", {1, 2}}};
  // The merge is shallow: list exists on both sides, so it stays 1, 2 and the 3 is not appended.
  const nlohmann::json add = {{"a", 1}, {"b", "x"}, {"list", {3}}};
  DictExtensions::MergeNew(target, &add);
  EXPECT_EQ(target, (nlohmann::json{{"a", 2}, {"b", "x"}, {"list", {1, 2}}}));
  nlohmann::json array = nlohmann::json::array({1});
  DictExtensions::MergeNew(array, &add);
  EXPECT_EQ(array, nlohmann::json::array({1}));
  DictExtensions::MergeNew(target, nullptr);
  EXPECT_EQ(target.size(), 3u);
}

TEST(GetValueFast, FallsBackWhenAbsent) {
  engine::Hashtable props{{engine::Value("t"), engine::Value(std::uint8_t{2})}, {engine::Value(1), engine::Value("x")}};
  EXPECT_EQ(HashtableExt::GetValueFast(props, "t", engine::Value()), engine::Value(std::uint8_t{2}));
  EXPECT_EQ(HashtableExt::GetValueFast(props, "sq", engine::Value(-1)), engine::Value(-1));
  EXPECT_EQ(HashtableExt::GetValueFast<std::uint8_t>(props, "t", 0), 2);
  // Typed reads fall back on another kind too: keys are texts, and the value is a byte.
  EXPECT_EQ(HashtableExt::GetValueFast<int32_t>(props, "t", 9), 9);
  // The table holds the number 1 as a key, which the text 1 does not match.
  EXPECT_EQ(HashtableExt::GetValueFast<std::string>(props, "1", "none"), "none");
}

// The text is UTF-8 but the limit counts UTF-16 units. The emoji takes two, so a limit of 2 leaves
// only the a instead of half a pair, while 3 admits both.
TEST(LimitLength, CountsUtf16Units) {
  struct Case {
    const char* text;
    int max;
    const char* result;
  };
  const Case cases[] = {
      {"abcdef", 3, "abc"}, {"ab", 3, "ab"},  {"abc", 3, "abc"},     {"", 3, ""},
      {"привет", 2, "пр"},  {"a😀b", 2, "a"}, {"a😀b", 3, "a😀"},    {"abc", 0, ""},
      {"abc", -1, ""},      {"a\xff" "bc", 2, "a\xff"},  // a stray byte is one unit
  };
  for (const Case& c : cases) EXPECT_EQ(StringExtensions::LimitLength(c.text, c.max), c.result) << c.text;
}

TEST(Split, KeepsEmptyParts) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(StringExtensions::Split("3;10;7", ';'), (V{"3", "10", "7"}));
  EXPECT_EQ(StringExtensions::Split("a;;b;", ';'), (V{"a", "", "b", ""}));
  // One part more than there are separators, so even empty text yields a first element.
  EXPECT_EQ(StringExtensions::Split("", ';'), (V{""}));
  EXPECT_EQ(StringExtensions::Split(";", ';'), (V{"", ""}));
}

}  // namespace
}  // namespace vexel
