// The payment script on 127.0.0.1: signed posts only, orders answering only
// their player, the page that pays, and a paid order's receipt the back end
// can check.
#include <httplib.h>

#include <gtest/gtest.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "sdk/store/StoreReceipt.h"
#include "servers/backend/BackendTesting.h"
#include "servers/backend/FormBody.h"
#include "servers/webstore/WebStoreServer.h"

namespace servers::webstore {
namespace {

constexpr const char* kSecret = "request-secret";

class WebStore : public ::testing::Test {
 protected:
  std::unique_ptr<WebStoreServer> server;
  int64_t now = 1735776000;
  WebStore() {
    WebStoreConfig config;
    config.secret = kSecret;
    config.maxOrders = 60;
    config.clock = [this] { return now; };
    config.products = {{"40.pack", {{"price", 49}, {"desc", "A pack"}}}};
    server = std::make_unique<WebStoreServer>(std::move(config));
    EXPECT_TRUE(server->Start());
  }
  // Posts the fields in order, signed unless `secret` is empty.
  nlohmann::json Post(std::vector<std::pair<std::string, std::string>> fields, const std::string& secret = kSecret) {
    std::string signedText, body;
    for (const auto& [k, v] : fields) {
      signedText += k + "=" + v;
      body += (body.empty() ? "" : "&") + k + "=" + httplib::detail::encode_query_param(v);
    }
    if (!secret.empty()) body += "&sig=" + backend::Md5Hex(signedText + secret);
    httplib::Client client("127.0.0.1", server->port());
    const auto res = client.Post("/payment.php", body, "application/x-www-form-urlencoded");
    if (!res) return {};
    return engine::ParseJson(res->body).value_or(nlohmann::json());
  }
  int Fetch(const std::string& url) {
    const auto path = url.substr(url.find('/', 8));
    httplib::Client client("127.0.0.1", server->port());
    const auto res = client.Get(path);
    return res ? res->status : 0;
  }
};

TEST_F(WebStore, ListsProductsAndRefusesUnsignedPosts) {
  EXPECT_EQ(Post({{"formta", "json"}, {"json", "1"}})["40.pack"]["price"], 49);
  EXPECT_EQ(Post({{"formta", "json"}, {"json", "1"}}, "other")["error"], "signature");
  EXPECT_EQ(Post({{"formta", "json"}, {"json", "1"}}, "")["error"], "signature");
}

TEST_F(WebStore, AnOrderIsPaidByItsPageAndAnswersOnlyItsPlayer) {
  const auto order = Post({{"buy", "40.pack"}, {"email", "a@b.c"}, {"id", "1001"}, {"json", "1"}});
  ASSERT_TRUE(order.contains("order_id")) << order.dump();
  const std::string id = order["order_id"];
  const std::string url = order["url"];
  EXPECT_EQ(url.rfind("http://127.0.0.1:" + std::to_string(server->port()) + "/pay/", 0), 0u) << url;

  const auto state = [&](const char* player) { return Post({{"id", player}, {"json", "1"}, {"order_id", id}}); };
  EXPECT_EQ(state("1001")["state"], "unpaid");
  EXPECT_EQ(state("1002")["error"], "order") << "another player's order";
  EXPECT_EQ(Fetch(url), 200);
  EXPECT_EQ(Fetch(url.substr(0, url.rfind('/') + 1) + "W000000000000000000000000"), 404) << "no such order";
  const auto paid = state("1001");
  EXPECT_EQ(paid["state"], "paid");
  const auto receipt = sdk::store::ReadStoreReceipt(paid.dump(), "vexel-local-store");
  ASSERT_TRUE(receipt);
  EXPECT_EQ(receipt->order, id);
  EXPECT_EQ(receipt->product, "40.pack");
  EXPECT_EQ(receipt->player, 1001);
}

TEST_F(WebStore, RefusesOrdersItCannotTake) {
  const struct {
    std::vector<std::pair<std::string, std::string>> fields;
    const char* error;
  } cases[] = {
      {{{"buy", "41.pack"}, {"email", "a@b.c"}, {"id", "1001"}, {"json", "1"}}, "product"},
      {{{"buy", "40.pack"}, {"email", "nobody"}, {"id", "1001"}, {"json", "1"}}, "email"},
      {{{"buy", "40.pack"}, {"email", "a@b.c"}, {"id", "x"}, {"json", "1"}}, "id"},
      {{{"id", "1001"}, {"json", "1"}, {"order_id", "W000000000000000000000000"}}, "order"},
      {{{"id", "1001"}, {"json", "1"}}, "request"},
  };
  for (const auto& c : cases) EXPECT_EQ(Post(c.fields)["error"], c.error) << c.error;
}

// One player's orders fill neither the store nor the other players' share;
// unpaid orders lapse after an hour, paid ones a day after payment.
TEST_F(WebStore, OrdersAreCappedPerPlayerAndLapse) {
  const auto buy = [&](const std::string& player) {
    return Post({{"buy", "40.pack"}, {"email", "a@b.c"}, {"id", player}, {"json", "1"}});
  };
  const auto state = [&](const std::string& player, const std::string& id) {
    return Post({{"id", player}, {"json", "1"}, {"order_id", id}});
  };
  std::vector<std::string> first;
  for (int i = 0; i < 20; ++i) first.push_back(buy("1001").value("order_id", ""));
  const struct {
    const char* what;
    std::string player;
    const char* error;  // "" for an order taken
    int64_t wait = 0;
  } cases[] = {
      {"the 21st unpaid order of one player", "1001", "orders"},
      {"another player's first", "1002", ""},
      {"a third player's", "1003", ""},
      {"the first player's again, before the hour", "1001", "orders", 3599},
      {"the first player's after the hour", "1001", "", 1},
  };
  for (const auto& c : cases) {
    now += c.wait;
    const auto answer = buy(c.player);
    if (*c.error != '\0') EXPECT_EQ(answer.value("error", ""), c.error) << c.what;
    else EXPECT_TRUE(answer.contains("order_id")) << c.what << ": " << answer.dump();
  }
  EXPECT_EQ(state("1001", first[0]).value("error", ""), "order") << "the lapsed order is gone";
  EXPECT_EQ(server->OrderState(first[0]), "");
  // A paid order answers its receipt for a day after its payment.
  const auto paidOrder = buy("1004");
  ASSERT_TRUE(paidOrder.contains("order_id"));
  now += 3000;
  EXPECT_EQ(Fetch(paidOrder["url"]), 200);
  now += 3000;
  EXPECT_EQ(state("1004", paidOrder["order_id"]).value("state", ""), "paid");
  now += 86400;
  EXPECT_EQ(state("1004", paidOrder["order_id"]).value("error", ""), "order");
}

// Every player's token checked by the back end: one player's orders, paid ones
// awaiting their receipt too, cannot fill the store, and a full store refuses
// clearly and keeps what it holds.
class CappedStore : public WebStore {
 protected:
  CappedStore() {
    EXPECT_TRUE(backend.started());
    WebStoreConfig config;
    config.secret = kSecret;
    config.backendUrl = backend.server().Url();
    config.maxOrders = 6;
    config.maxOrdersPerPlayer = 2;
    config.maxHeldPerPlayer = 3;
    config.clock = [this] { return now; };
    config.products = {{"40.pack", {{"price", 49}, {"desc", "A pack"}}}};
    server = std::make_unique<WebStoreServer>(std::move(config));
    EXPECT_TRUE(server->Start());
  }
  struct Player {
    std::string id, token;
  };
  Player Login(char letter) {
    const auto [id, token] = backend::testing::LoginPlayer(backend, "mob@" + std::string(32, letter));
    EXPECT_GT(id, 0);
    return {std::to_string(id), token};
  }
  nlohmann::json Buy(const Player& p) {
    return Post({{"buy", "40.pack"}, {"email", "a@b.c"}, {"id", p.id}, {"json", "1"}, {"token", p.token}});
  }
  std::string Error(const Player& p) { return Buy(p).value("error", ""); }

  backend::testing::TestBackend backend;
  engine::LogCapture log;
};

TEST_F(CappedStore, OnePlayerCannotFillTheStoreAndAFullStoreRefusesClearly) {
  const Player a = Login('a'), b = Login('b'), c = Login('c'), d = Login('d');
  std::vector<nlohmann::json> paid;
  for (int i = 0; i < 2; ++i) paid.push_back(Buy(a));
  EXPECT_EQ(Error(a), "orders") << "a third unpaid order";
  for (const auto& order : paid) ASSERT_EQ(Fetch(order.value("url", "")), 200);
  EXPECT_EQ(Error(a), "") << "one more once two are paid";
  EXPECT_EQ(Error(a), "orders") << "paid orders count to the three a player holds";
  EXPECT_TRUE(log.Contains("holds 3 orders, no more taken"));
  EXPECT_EQ(Post({{"buy", "40.pack"}, {"email", "a@b.c"}, {"id", b.id}, {"json", "1"}, {"token", a.token}})
                .value("error", ""),
            "token");
  EXPECT_EQ(Error(b), "");
  EXPECT_EQ(Error(b), "");
  EXPECT_EQ(Error(c), "");  // six held: the store is full
  EXPECT_EQ(Error(d), "busy");
  EXPECT_TRUE(log.Contains("the store holds 6 orders; the order of " + d.id + " refused"));
  now += 3600;  // the unpaid orders lapse, the paid ones keep their receipts
  EXPECT_EQ(Error(d), "");
  for (const auto& order : paid) {
    const auto state = Post({{"id", a.id}, {"json", "1"}, {"order_id", order.value("order_id", "")}, {"token", a.token}});
    EXPECT_EQ(state.value("state", ""), "paid") << state.dump();
  }
}

}  // namespace
}  // namespace servers::webstore
