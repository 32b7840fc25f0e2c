#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "servers/backend/BackendTesting.h"
#include "servers/backend/MarketStore.h"

namespace servers::backend {
namespace {

using nlohmann::json;
using testing::EditedBackend;
using testing::Fields;

// Every new player owns twelve copies of skin 0 (plain, collection 3), one
// charm (99) and one copy of skin 12, and holds 10 gold and 1000 money.
struct Market : ::testing::Test {
  EditedBackend server{[](json& f) { f["profile"]["wpu"] = {{"s0", 12}, {"s99", "1"}, {"s12:2", "1"}}; }, "market"};

  struct Player {
    int id = 0;
    std::string token;
  };
  Player Join(const std::string& uid) {
    auto [id, token] = testing::LoginPlayer(server.backend(), uid);
    return {id, token};
  }
  std::string Post(const Player& p, const std::string& code, Fields fields) {
    fields.emplace_back("id", std::to_string(p.id));
    fields.emplace_back("requestCode", code);
    fields.emplace_back("token", p.token);
    std::sort(fields.begin(), fields.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return server.backend().Post(fields);
  }
  json Params(const std::string& uid) {
    return *server.Login(uid, "c2VjcmV0LW9mLSIgKyB1aWQ=");
  }
};

TEST_F(Market, SellsBuysAndWithdrawsBetweenTwoPlayers) {
  ASSERT_TRUE(server.started());
  const Player a = Join("mob@a"), b = Join("mob@b"), c = Join("mob@c");
  const std::string first = Post(a, "1801", {{"sid", "0"}, {"price", "4.00"}});
  const std::string second = Post(a, "1801", {{"sid", "0"}, {"price", "2.5"}});
  ASSERT_GT(std::stoll(first), 0);
  ASSERT_GT(std::stoll(second), std::stoll(first));

  const json list = json::parse(Post(b, "1800", {}));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["item"], "0");
  EXPECT_EQ(list[0]["cnt"], 2);
  EXPECT_EQ(list[0]["mp"], "2.50");
  EXPECT_EQ(list[0]["mxt"], "2025-01-02 00:00:00");
  EXPECT_EQ(Post(b, "1800", {{"cold", "true"}}), list.dump());
  const json items = json::parse(Post(b, "1803", {{"sid", "0"}}));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (json{{"price", "2.50"}, {"id", second}, {"seller", "Player" + std::to_string(a.id)}}));
  EXPECT_EQ(items[1]["price"], "4.00");

  EXPECT_EQ(Post(b, "1802", {{"oid", first}, {"price", "3.00"}}), "0");  // not the listing's price
  EXPECT_EQ(Post(a, "1802", {{"oid", first}, {"price", "4.00"}}), "-1");  // one's own
  EXPECT_EQ(Post(b, "1802", {{"oid", first}, {"price", "4.00"}}), "1");
  EXPECT_EQ(Post(b, "1802", {{"oid", first}, {"price", "4.00"}}), "1");  // a replay: the first answer, no second buy
  EXPECT_EQ(Post(c, "1802", {{"oid", first}, {"price", "4.00"}}), "-1");  // already sold
  EXPECT_EQ(Post(b, "1802", {{"oid", second}, {"revert", "1"}}), "x:0");  // not B's listing
  EXPECT_EQ(Post(a, "1802", {{"oid", second}, {"revert", "1"}}), "x:1");
  EXPECT_EQ(Post(c, "1802", {{"oid", second}, {"price", "2.50"}}), "-1");  // withdrawn
  EXPECT_EQ(Post(b, "1800", {}), "[]");

  // A got 4.00 / 1.25 = 3.20; the history shows the sale and the withdrawal.
  const json history = json::parse(Post(a, "1804", {{"page", "1"}, {"m3", "1"}, {"sid", "9223372036854775807"}}));
  EXPECT_EQ(history["prow"]["money3"], "13.20");
  ASSERT_EQ(history["items"].size(), 2u);
  EXPECT_EQ(history["items"][0]["id"], second);
  EXPECT_EQ(history["items"][0]["state"], kListingWithdrawn);
  EXPECT_EQ(history["items"][1]["state"], kListingSold);
  EXPECT_EQ(history["items"][1]["p0"], std::to_string(a.id));
  const json bought = json::parse(Post(b, "1804", {{"page", "2"}, {"m3", "1"}, {"sid", "5"}}));
  EXPECT_EQ(bought["prow"]["money3"], "6.00");
  ASSERT_EQ(bought["items"].size(), 1u);
  EXPECT_EQ(bought["items"][0]["item"], "0");

  // Both second logins agree: the copy moved, the gold too.
  const json pa = Params("mob@a"), pb = Params("mob@b");
  EXPECT_EQ(pa["wpu"]["s0"], 11);
  EXPECT_EQ(pa["r"][39], "13.20");
  EXPECT_EQ(pb["wpu"]["s0"], 13);
  EXPECT_EQ(pb["r"][39], "6");  // whole gold keeps its plain form
}

TEST_F(Market, RefusesWhatThePlayerCannotSellOrPay) {
  ASSERT_TRUE(server.started());
  const Player a = Join("mob@a"), b = Join("mob@b");
  const struct {
    const char* sid;
    const char* price;
  } refused[] = {{"6", "1.00"},    {"2", "1.00"},      {"0", "0.01"}, {"0", "100000.01"}, {"0", "abc"},
                 {"0", "1.234"},   {"0", "-5"},        {"00", "1.00"}, {"0", "1."},       {"ZZZ", "1.00"}};
  for (const auto& r : refused) EXPECT_EQ(Post(a, "1801", {{"sid", r.sid}, {"price", r.price}}), "-1") << r.sid << " " << r.price;
  EXPECT_EQ(Post(a, "1801", {{"sid", "99"}, {"price", "100000"}}) != "-1", true);  // a charm, at the top price
  EXPECT_EQ(Post(a, "1801", {{"sid", "99"}, {"price", "1.00"}}), "-1");  // its only copy is on sale
  const std::string dear = Post(a, "1801", {{"sid", "12"}, {"price", "50.00"}});  // a weapon's own copy
  EXPECT_EQ(Post(b, "1802", {{"oid", dear}, {"price", "50.00"}}), "0");  // B holds 10 gold
  EXPECT_EQ(Post(b, "1802", {{"oid", "987654"}, {"price", "1.00"}}), "-1");
  EXPECT_EQ(Post(b, "1803", {{"sid", "ZZZ"}}), "[]");
  EXPECT_EQ(Post(b, "1804", {{"page", "7"}, {"m3", "1"}, {"sid", "1"}}), "error:field");
  EXPECT_EQ(Params("mob@a")["wpu"]["s12:2"], 0);
}

// The test switch puts another player's copy on sale as that player's sale
// would: listed under the seller's name, and bought as any listing.
TEST_F(Market, AnOfferedListingIsAnotherPlayersThatOthersBuy) {
  ASSERT_TRUE(server.started());
  BackendServer& backend = server.backend().server();
  for (const auto& [skin, price] :
       {std::pair{"99999", "1.00"}, {"2", "1.00"}, {"0", "0.01"}, {"0", "abc"}, {"ZZZ", "1"}})
    EXPECT_EQ(backend.OfferListing("mob@seller", "Trader", skin, price), 0) << skin << " " << price;
  const int64_t id = backend.OfferListing("mob@seller", "Trader", "0", "1.50");
  ASSERT_GT(id, 0);
  EXPECT_EQ(backend.OfferListing("mob@seller", "Trader", "0", "2.00"), id + 1);  // the same seller again
  const Player b = Join("mob@b");
  const json items = json::parse(Post(b, "1803", {{"sid", "0"}}));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (json{{"price", "1.50"}, {"id", std::to_string(id)}, {"seller", "Trader"}}));
  EXPECT_EQ(Post(b, "1802", {{"oid", std::to_string(id)}, {"price", "1.50"}}), "1");
  EXPECT_EQ(Params("mob@b")["wpu"]["s0"], 13);
  EXPECT_FALSE(server.Login("mob@seller", "")) << "nobody logs in as the seller";
  EXPECT_FALSE(server.Login("mob@seller", "mob@seller"));
}

TEST_F(Market, CraftsTenCopiesIntoASkinOfTheNextRarity) {
  ASSERT_TRUE(server.started());
  const Player a = Join("mob@a");
  const std::string ten = "0;0;0;0;0;0;0;0;0;0";
  EXPECT_EQ(Post(a, "1805", {{"cx", "3"}, {"rare", "0"}, {"items", "0;0;0;0;0;0;0;0;0"}}), "{}");
  EXPECT_EQ(Post(a, "1805", {{"cx", "3"}, {"rare", "1"}, {"items", ten}}), "{}");   // not their rarity
  EXPECT_EQ(Post(a, "1805", {{"cx", "4"}, {"rare", "0"}, {"items", ten}}), "{}");   // not their collection
  EXPECT_EQ(Post(a, "1805", {{"cx", "3"}, {"rare", "0"}, {"items", "0;0;0;0;0;0;0;0;0;99"}}), "{}");  // a charm
  const json crafted = json::parse(Post(a, "1805", {{"cx", "3"}, {"rare", "0"}, {"items", ten}}));
  // The rarity-1 skins of collection 3: Revolver, AR7, Marksman, Katana and Buzzsaw.
  const std::set<std::string> pool = {"6", "30", "57", "77", "84"};
  ASSERT_TRUE(crafted.contains("sid")) << crafted;
  EXPECT_TRUE(pool.contains(crafted["sid"].get<std::string>())) << crafted;
  EXPECT_EQ(crafted["m1"], 900);  // the rarity-0 price of 100
  EXPECT_EQ(Post(a, "1805", {{"cx", "3"}, {"items", ten}, {"rare", "0"}}), crafted.dump());  // a replay
  // Skin 51 fits but is not owned: refused, and the two copies left stay.
  EXPECT_EQ(Post(a, "1805", {{"cx", "3"}, {"rare", "0"}, {"items", "0;0;51;51;51;51;51;51;51;51"}}), "{}");
  const json p = Params("mob@a");
  EXPECT_EQ(p["wpu"]["s0"], 2);
  EXPECT_EQ(p["wpu"]["s" + crafted["sid"].get<std::string>()], 1);
  EXPECT_EQ(p["r"][5], "900");
}

TEST(MarketPrices, ReadsAndWritesTwoDecimals) {
  const struct {
    const char* text;
    std::optional<int64_t> cents;
  } cases[] = {{"0.02", 2}, {"12.5", 1250}, {"100000", 10000000}, {"7", 700}, {"0.019", std::nullopt},
               {"", std::nullopt}, {".5", std::nullopt}, {"1e3", std::nullopt}, {"+1", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ParsePriceCents(c.text), c.cents) << c.text;
  EXPECT_EQ(PriceText(2), "0.02");
  EXPECT_EQ(PriceText(123456), "1234.56");
  EXPECT_EQ(SellerShare(400), 320);
  EXPECT_EQ(SellerShare(2), 2);  // 0.016 to the nearest hundredth
}

}  // namespace
}  // namespace servers::backend
