/*
 * Checks the market answer readers on small JSON literals and on oversized input. The first test
 * feeds each reader good, mistyped and missing fields and expects zeros or empty optionals in
 * place of failures. The second checks the limits on elements, text bytes and seller name length.
 */
#include "game/ui/shop/widgets/MarketAnswers.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vexel::market {
namespace {

using nlohmann::json;

TEST(MarketAnswers, ReadsEachAnswerAndCountsBadNumbersAsZero) {
  const auto list = ReadMarketList(json::parse(
      R"([{"item":"30","cnt":"2","mp":"4.50","mxt":"2025-01-02 10:00:00"},{"item":7,"cnt":"x","mp":"nan"},5])"));
  // The bare 5 at the end is no object and is dropped, so three elements give two entries.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].item, "30");
  EXPECT_EQ(list[0].cnt, 2);
  EXPECT_FLOAT_EQ(list[0].mp, 4.5f);
  EXPECT_EQ(list[0].mxt, "2025-01-02 10:00:00");
  // The JSON number 7 comes back as the text "7", since Text accepts numbers too.
  EXPECT_EQ(list[1].item, "7");
  EXPECT_EQ(list[1].cnt, 0);
  EXPECT_FLOAT_EQ(list[1].mp, 0.0f);  // a non-finite price is no price

  const auto listings = ReadMarketItemList(json::parse(
      R"([{"price":"1.00","id":"17","seller":"[ff0000]Ann[-]"},{"price":2,"id":5,"seller":null},{"price":"x","id":"big"}])"));
  ASSERT_EQ(listings.size(), 3u);
  EXPECT_EQ(listings[0].seller, "Ann");  // markup from another player is removed
  EXPECT_EQ(listings[0].id, 17);
  EXPECT_FALSE(listings[1].seller);
  EXPECT_FLOAT_EQ(listings[1].price, 2.0f);
  // "big" has no numeric reading, so the id falls back to 0 while the listing itself is kept.
  EXPECT_EQ(listings[2].id, 0);
  EXPECT_FLOAT_EQ(listings[2].price, 0.0f);

  const History h = ReadMarketHistory(json::parse(
      R"({"prow":{"money3":"13.20"},"items":[{"item":"0","id":"3","price":"4.00","state":1,"p0":"1001","seller":"A"},
          {"item":"0","id":"4","state":0,"p0":"1001x","seller":"B"},{"item":"0","p0":1002}]})"));
  ASSERT_TRUE(h.money3);
  EXPECT_FLOAT_EQ(*h.money3, 13.2f);
  ASSERT_EQ(h.items.size(), 3u);
  EXPECT_EQ(h.items[0].p0, 1001);
  EXPECT_FALSE(h.items[1].p0);  // compared as a number only
  EXPECT_EQ(h.items[2].p0, 1002);
  // An object without "prow" gives no money3; an array in place of the object gives an empty
  // history.
  EXPECT_FALSE(ReadMarketHistory(json::parse(R"({"items":[]})")).money3);
  EXPECT_TRUE(ReadMarketHistory(json::parse("[]")).items.empty());

  const CraftResult c = ReadMarketCraft(json::parse(R"({"sid":"Bx","m1":"900"})"));
  EXPECT_EQ(c.sid, "Bx");
  EXPECT_EQ(c.m1, 900);
  // An empty code counts as no crafted skin, the same as a missing one.
  EXPECT_FALSE(ReadMarketCraft(json::parse(R"({"sid":""})")).sid);
  EXPECT_FALSE(ReadMarketCraft(json::parse(R"({"m1":1})")).sid);
  EXPECT_FALSE(ReadMarketCraft(json::parse("[]")).m1);
}

TEST(MarketAnswers, BoundsElementsTextsAndNames) {
  json big = json::array();
  // Ten elements over the limit and 200 characters per text make both bounds take effect in one
  // answer.
  for (size_t i = 0; i < kMaxElements + 10; ++i) big.push_back({{"item", std::string(200, 'a')}, {"cnt", 1}});
  const auto list = ReadMarketList(big);
  ASSERT_EQ(list.size(), kMaxElements);
  EXPECT_EQ(list[0].item.size(), kMaxText);
  EXPECT_EQ(ReadMarketItemList(json::object()).size(), 0u);
  const struct {
    std::string raw, shown;
  } names[] = {
      {"[b]Bold[/b] name", "Bold name"},
      {std::string(40, 'x'), std::string(32, 'x')},
      {"[00ff00]" + std::string(31, 'y') + "é[-]", std::string(31, 'y') + "é"},
  };
  // The last name holds 31 letters and one "é", which is two bytes in UTF-8 but one UTF-16 unit.
  // It therefore fits the limit of 32 whole, and its markup does not count.
  for (const auto& n : names) EXPECT_EQ(SellerName(n.raw), n.shown) << n.raw;
}

}  // namespace
}  // namespace vexel::market
