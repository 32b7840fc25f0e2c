/*
 * Checks the bounded JSON readers from outside: nesting up to the limit parses and one level more
 * is refused with a fixed message, brackets in strings and comments are not counted, and the error
 * text does not repeat the input. Both the sorted and the ordered reader are held to the same
 * bound. Nested builds the deep texts, and JsonDepth is also called directly to pin its counts.
 */
#include "engine/base/Json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Wraps inner in depth pairs of brackets, so Nested(2) gives [[1]] and a depth of 0 would give
// inner alone.
std::string Nested(int depth, std::string_view inner = "1") {
  return std::string(static_cast<size_t>(depth), '[') + std::string(inner) + std::string(static_cast<size_t>(depth), ']');
}

TEST(Json, DepthIsBoundedBeforeParsing) {
  EXPECT_TRUE(ParseJson(Nested(kJsonMaxDepth)).has_value());
  std::string why;
  EXPECT_FALSE(ParseJson(Nested(kJsonMaxDepth + 1), &why).has_value());
  // The 64 is written out, so this text and its twin in the ordered test must follow a change of
  // kJsonMaxDepth.
  EXPECT_EQ(why, "JSON nested deeper than 64 levels");
  // A million levels: refused at once, nothing recursive runs.
  EXPECT_FALSE(ParseJson("{\"delay\":" + Nested(1000000) + "}", &why).has_value());
  EXPECT_FALSE(ParseJson(Nested(3), nullptr, {.maxDepth = 2}).has_value());
}

TEST(Json, BracketsInStringsAndCommentsDoNotCount) {
  struct Case {
    std::string text;
    bool comments;
    int depth;
  } cases[] = {
      {R"({"a":"[[[[{{{{"})", false, 1},
      {R"(["\"[[[", ["x\\"], "]]]"])", false, 2},
      {"// [[[[\n[1] /* {{{{ */", true, 1},
      {"[1, [2, [3]], {\"k\": []}]", false, 3},
      {"]]]][", false, 1},  // malformed: never below zero
      {"", false, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonDepth(c.text, c.comments, 100), c.depth) << c.text;
  // The result is the first level past the limit, 10 + 1, not the real depth of 500.
  EXPECT_EQ(JsonDepth(Nested(500), false, 10), 11) << "stops once past the limit";
}

TEST(Json, MalformedTextIsReportedWithoutQuotingIt) {
  std::string why;
  EXPECT_FALSE(ParseJson(R"({"token":"tok1001", oops})", &why).has_value());
  EXPECT_EQ(why.find("tok1001"), std::string::npos) << why;
  EXPECT_NE(why.find("malformed JSON at byte"), std::string::npos) << why;
  EXPECT_FALSE(ParseJson("").has_value());
  EXPECT_FALSE(ParseJson("// c\n{}").has_value());
  auto parsed = ParseJson("// c\n{\"a\": [1, 2] /* x */}", nullptr, {.comments = true});
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ((*parsed)["a"][1], 2);
}

TEST(Json, TheOrderedFormKeepsTheTextsKeyOrderUnderTheSameBound) {
  auto parsed = ParseOrderedJson(R"({"w3": 1, "a": 2, "w1": 3})");
  ASSERT_TRUE(parsed.has_value());
  std::vector<std::string> keys;
  for (const auto& [key, value] : parsed->items()) keys.push_back(key);
  // The sorting reader would give a, w1, w3 here.
  EXPECT_EQ(keys, (std::vector<std::string>{"w3", "a", "w1"}));
  std::string why;
  EXPECT_FALSE(ParseOrderedJson(Nested(kJsonMaxDepth + 1), &why).has_value());
  EXPECT_EQ(why, "JSON nested deeper than 64 levels");
}

}  // namespace
}  // namespace engine
