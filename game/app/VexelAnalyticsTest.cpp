/*
 * Checks the names and values of the events that reach the analytics library, and the text built
 * for coloured log lines. The library's event list is shared state, so it is cleared first and
 * then read by position, in the order of the calls.
 */
#include "game/app/VexelAnalytics.h"

#include <gtest/gtest.h>

#include "sdk/analytics/Analytics.h"

namespace vexel {
namespace {

TEST(VexelAnalytics, EventShapes) {
  sdk::Analytics::Clear();
  VexelAnalytics::SendStat("level_start", 3);
  VexelAnalytics::RevenueEvent("gold_100", 0.99, "USD");
  VexelAnalytics::Event(VexelAnalytics::unique_pu);
  VexelAnalytics{}.SendStatCount("shots", 2);
  const auto& e = sdk::Analytics::events();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].name, "level_start");
  ASSERT_EQ(e[0].values.size(), 1u);
  EXPECT_EQ(e[0].values.at("t"), engine::Value(3));
  EXPECT_EQ(e[1].name, "buy_gold_100");
  EXPECT_TRUE(e[1].values.empty());
  EXPECT_EQ(e[2].name, "adj_" + VexelAnalytics::unique_pu);
  EXPECT_EQ(e[3].values.at("cnt"), engine::Value(2));
}

TEST(OnlyDebug, ColoredText) {
  // The cases are a header taken from the first line, a message without a newline, and a given
  // header, where the message keeps its newline.
  struct Case {
    const char* message;
    const char* header;
    const char* expected;
  } cases[] = {
      {"Bad data\nfield x", "", "<color=#A569BD>Bad data </color>field x"},
      {"one line", "", "<color=#A569BD>one line </color>"},
      {"a\nb", "Head", "<color=#A569BD>Head </color>a\nb"},
  };
  for (const auto& c : cases) EXPECT_EQ(OnlyDebug::ColoredText(c.message, c.header, "#A569BD"), c.expected);
}

}  // namespace
}  // namespace vexel
