// The shop's in-game pack offer (908) and the currency pages' free portion
// and the boxes and case of rewarded videos (1002), against the back end's
// own offer table and clock.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "servers/backend/BackendTesting.h"
#include "servers/backend/StoreReceipt.h"

namespace servers::backend {
namespace {

using nlohmann::json;
using testing::EditedBackend;

// Offer 1 sells pack 40 (weapon 3, three of item 1) for 6 gold; offer 2 sells
// it for real money. A new player holds 1000 money and 10 gold.
void ShopTables(json& f) {
  f["service"]["pcs"] = json::array({{{"id", 40}, {"type", 0}, {"price", 0}, {"value", "w3;1;i1;3"}}});
  f["service"]["offer"] = json::array({{{"type", 4}, {"id", 1}, {"expire", "2030-01-01 00:00:00"}, {"params", "40;6;12"}},
                                       {{"type", 4}, {"id", 2}, {"expire", "2030-01-01 00:00:00"}, {"params", "40;0;0"}}});
}

struct ShopRequests : ::testing::Test {
  int64_t now = 1735776000;
  EditedBackend server{ShopTables, "shop-offer", [this] { return now; }};
  int id = 0;
  std::string token;
  void SetUp() override {
    ASSERT_TRUE(server.started());
    Record();
    ASSERT_GT(id, 0);
  }
  std::string Post(const char* code, testing::Fields fields) {
    fields.insert(fields.end(), {{"id", std::to_string(id)}, {"requestCode", code}, {"token", token}});
    return server.backend().Post(fields);
  }
  // The stored record as a new login reads it; the session goes on with its token.
  json Record() {
    const json p = server.Login("mob@offer", "s").value_or(json::object());
    token = p.value("token", std::string());
    id = std::stoi(p.value("id", std::string("0")));
    return p.value("r", json());
  }
};

TEST_F(ShopRequests, AnOfferIsChargedAtTheBackEndsOwnPriceAndGrantsThePack) {
  struct Step {
    const char* name;
    const char* pack;
    const char* offer;
    const char* answer;
    const char* gold;
  } steps[] = {
      {"the offer", "40", "1", "w3;1;i1;3", "4"},
      {"a pack other than the offer's", "41", "1", "1", "4"},
      {"an unknown offer", "40", "9", "1", "4"},
      {"a real-money offer", "40", "2", "1", "4"},
      {"not enough gold left", "40", "1", "1", "4"},
  };
  for (const Step& s : steps) {
    now += 600;  // no replay of the step before
    EXPECT_EQ(Post("908", {{"pack", s.pack}, {"offer", s.offer}}), s.answer) << s.name;
    const json r = Record();
    EXPECT_EQ(r[39], s.gold) << s.name;
    EXPECT_EQ(r[4], "0;3;0;2") << s.name;  // item 1 granted once, the fixture's 2 of item 3 kept
  }
}

TEST_F(ShopRequests, AFreeCurrencyPortionIsTheBackEndsAndComesOncePerSixHours) {
  struct Step {
    const char* name;
    int64_t after;  // seconds after the step before
    const char* give;
    const char* cs;
    const char* answer;
  } steps[] = {
      {"gold", 0, "*0;1", "4", R"({"cx":"*0;11"})"},
      {"gold again within the wait", 3600, "*0;1", "4", "{}"},
      {"silver, its own wait", 0, "$0;500", "5", R"({"cx":"$0;1030"})"},
      {"an other reason", 0, "*0;1", "3", "{}"},
      {"gold once the wait is over", 5 * 3600, "*0;1", "4", R"({"cx":"*0;12"})"},
  };
  for (const Step& s : steps) {
    now += s.after + 300;
    EXPECT_EQ(Post("1002", {{"give", s.give}, {"cs", s.cs}}), s.answer) << s.name;
  }
  const json r = Record();
  EXPECT_EQ(r[39], "12");
  EXPECT_EQ(r[5], "1030");
}

TEST_F(ShopRequests, RewardedBoxesAndTheFreeCaseComeOnlyForTheirReasonsAndAtTheirPace) {
  struct Step {
    const char* name;
    int64_t after;  // seconds after the step before
    const char* give;
    const char* cs;
    const char* answer;
  } steps[] = {
      {"the kit box", 0, "i8;1", "2", R"({"cx":"i8;1"})"},
      {"the kit box within 2 minutes (a body of its own: a repeated one is a replay)", 60, "i8;2", "2", "{}"},
      {"the kit box after them, whatever count is asked", 61, "i8;50", "2", R"({"cx":"i8;2"})"},
      {"the kit box for another reason", 200, "i8;1", "3", "{}"},
      {"the free case", 0, "i18;1", "3", R"({"cx":"i18;1"})"},
      {"the free case again within 4 hours", 3600, "i18;1", "3", "{}"},
      {"the rent box, step 0", 0, "i13;1", "2", R"({"cx":"i13;1"})"},
      {"step 1", 0, "i13;1", "3", R"({"cx":"i13;2"})"},
      {"step 2", 0, "i13;1", "4", R"({"cx":"i13;3"})"},
      {"step 3", 0, "i13;1", "5", R"({"cx":"i13;4"})"},
      {"step 4", 0, "i13;1", "6", R"({"cx":"i13;5"})"},
      {"a sixth video in the window", 400, "i13;1", "6", "{}"},
      {"a reason beyond the ladder", 0, "i13;1", "7", "{}"},
      {"the free case once the wait is over", 3 * 3600, "i18;1", "3", R"({"cx":"i18;2"})"},
      {"a new window for the rent box", 21 * 3600 - 400, "i13;1", "2", R"({"cx":"i13;6"})"},
  };
  for (const Step& s : steps) {
    now += s.after;
    EXPECT_EQ(Post("1002", {{"give", s.give}, {"cs", s.cs}}), s.answer) << s.name;
  }
  const json r = Record();
  std::vector<std::string> items;
  std::stringstream list(r[4].get<std::string>());
  for (std::string n; std::getline(list, n, ';');) items.push_back(n);
  ASSERT_GE(items.size(), 19u);
  EXPECT_EQ(items[8], "2");
  EXPECT_EQ(items[13], "6");
  EXPECT_EQ(items[18], "2");
}

TEST_F(ShopRequests, AReplayedGrantAnswersTheCountAsItIsNowNotAsItWas) {
  const auto give = [&] { return Post("1002", {{"give", "i8;1"}, {"cs", "2"}}); };
  EXPECT_EQ(give(), R"({"cx":"i8;1"})");
  EXPECT_EQ(give(), R"({"cx":"i8;1"})") << "a lost answer posted again: the same";
  ASSERT_NE(Post("910", {{"box_id", "8"}}), "{}");  // the box is opened
  now += 130;
  // A second video's claim with the same body, within the replay window: no
  // new box, and no count that would bring the opened one back.
  EXPECT_EQ(give(), R"({"cx":"i8;0"})");
}

TEST_F(ShopRequests, APackIsGrantedOncePerPurchaseTheStoreSignedForThePlayer) {
  const auto receipt = [&](const char* order, const char* product, int64_t player, const char* key = "vexel-local-store") {
    return SignStoreReceipt({order, product, player}, key);
  };
  EXPECT_EQ(Post("1001", {{"items", "w3;i1"}}), "{}") << "nothing reported yet";
  struct Report {
    const char* name;
    std::string object;
    const char* item;
    const char* answer;
  } reports[] = {
      {"a receipt the store did not sign", receipt("GPA.1", "40.pack", id, "another key"), "40.pack", "0"},
      {"another player's receipt", receipt("GPA.1", "40.pack", id + 1), "40.pack", "0"},
      {"a receipt of another product", receipt("GPA.1", "40.pack", id), "41.pack", "0"},
      {"no pack of this back end", receipt("GPA.2", "41.pack", id), "41.pack", "0"},
      {"not a receipt", "{\"order\": 1}", "40.pack", "0"},
      {"the purchase", receipt("GPA.1", "40.pack", id), "40.pack", "1"},
      {"the same order again, its answer lost", receipt("GPA.1", "40.pack", id), "40.pack", "1"},
  };
  for (const Report& r : reports) EXPECT_EQ(Post("903", {{"object", r.object}, {"item", r.item}, {"rp", "Android"}}), r.answer) << r.name;

  const json granted = json::parse(Post("1001", {{"items", "w3;i1"}}), nullptr, false);
  ASSERT_TRUE(granted.is_object());
  EXPECT_EQ(granted["i"], json::array({0, 3, 0, 2}));
  EXPECT_EQ(granted["w"][3], 1);
  EXPECT_EQ(granted["m3"], 10);
  EXPECT_EQ(Post("1001", {{"items", "w3;i1"}}), "{}") << "once per receipt";
  EXPECT_EQ(Post("1001", {{"items", "w3"}}), "{}") << "other items";
  // A second purchase grants a second time.
  EXPECT_EQ(Post("903", {{"object", receipt("GPA.3", "40.pack", id)}, {"item", "40.pack"}, {"rp", "Android"}}), "1");
  EXPECT_EQ(json::parse(Post("1001", {{"items", "w3;i1"}}))["i"][1], 6);
  EXPECT_EQ(Record()[4], "0;6;0;2");
}

TEST_F(ShopRequests, ACurrencyRowOrAVipPackageIsCreditedOncePerOrder) {
  const auto report = [&](const char* order, const char* product) {
    return Post("903", {{"object", SignStoreReceipt({order, product, id}, "vexel-local-store")}, {"item", product}, {"rp", "Android"}});
  };
  const int64_t money = std::stoll(Record()[5].get<std::string>());
  const struct {
    const char* order;
    const char* product;
    const char* answer;
    int64_t moneyAdded;
  } steps[] = {
      {"GPA.10", "220.gold.coins", "1", 240},  // the row "1.99;220;20": the amount with bonus
      {"GPA.10", "220.gold.coins", "1", 0},    // reported again: nothing more
      {"GPA.11", "600.gold.offer", "1", 700},
      {"GPA.12", "221.gold.coins", "0", 0},  // no such row
      {"GPA.13", "3.vip", "0", 0},           // three VIP packages
  };
  int64_t expected = money;
  for (const auto& s : steps) {
    EXPECT_EQ(report(s.order, s.product), s.answer) << s.order << " " << s.product;
    expected += s.moneyAdded;
    EXPECT_EQ(std::stoll(Record()[5].get<std::string>()), expected) << s.order;
  }
  EXPECT_EQ(report("GPA.14", "1.vip"), "1");
  const int64_t end = std::stoll(Record()[17].get<std::string>());
  EXPECT_EQ(end, now + 7 * 86400);
  EXPECT_EQ(report("GPA.14", "1.vip"), "1");
  EXPECT_EQ(std::stoll(Record()[17].get<std::string>()), end) << "once per order";
  // The store's VIP is read back with 23 without a tariff, which charges nothing.
  const auto gold = Record()[39];
  const std::string state = Post("23", {});
  EXPECT_EQ(state.substr(0, 2), "0^") << state;
  EXPECT_NE(state.find("^" + std::to_string(end) + "^"), std::string::npos) << state;
  EXPECT_EQ(Record()[39], gold);
}

}  // namespace
}  // namespace servers::backend
