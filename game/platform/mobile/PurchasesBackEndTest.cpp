// Purchases on the phone against the local back end on 127.0.0.1: the device
// store's stand-in signs each receipt, 903 records it, and the catalogue gets
// "PackAnswer" and the pack's items through 1001.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/core/MessagesTable.h"
#include "game/app/Localize.h"
#include "game/data/LoadParamsHost.h"
#include "game/data/LoadParamsScript.h"
#include "game/data/OfferBox.h"
#include "game/data/PackBox.h"
#include "game/platform/PlatformLinks.h"
#include "game/platform/mobile/PlatformTesting.h"
#include "game/platform/mobile/UserConsentDialog.h"
#include "game/platform/mobile/WebCustomModule.h"
#include "sdk/store/DeviceStore.h"
#include "servers/backend/BackendServer.h"
#include "servers/backend/FormBody.h"
#include "servers/webstore/WebStoreServer.h"

#include <httplib.h>

namespace vexel {
namespace {

using sdk::store::DeviceStore;

// The start-up's payments go to the platform, as in the assembled client.
struct PlatformHost : LoadParamsHost {
  std::string web;  // the payment script when web payments are on
  void EnableWebPayment(const std::optional<std::string>&) override {}
  LoginIdentity Identity() override { return Vexel::SN ? PlatformIdentity(*Vexel::SN) : LoginIdentity{}; }
  void InitPayments() override {
    auto* phone = dynamic_cast<PlatformMobile*>(Vexel::SN.get());
    if (phone && !web.empty()) {
      phone->EnableWebPaymentHack();
      phone->set_WebPaymentAddress(web);
    }
    if (IPlatform* store = Vexel::SN.get()) store->InitPayments();
  }
  bool isPriceReady() override { return Vexel::SN && Vexel::SN->isPriceReady(); }
  void LoadScene(std::string_view) override {}
  int DeviceRAM() override { return 6000; }
  void OpenTutorialRoom() override {}
};

// A receiver of the currency and VIP answers.
class Answers : public engine::Behaviour {
 public:
  std::vector<std::string> got;
  void PaymentDone() { got.push_back("PaymentDone"); }
  void VipDone() { got.push_back("VipDone"); }
  ENGINE_MESSAGES(Answers)
};
ENGINE_MESSAGES_TABLE(Answers, PaymentDone, VipDone)

class Purchases : public testing::PhoneFixture {
 protected:
  std::unique_ptr<servers::backend::BackendServer> local;
  PlatformHost host;
  PlatformMobile* platform = nullptr;

  // `more` are packs the back end sells besides pack 40.
  explicit Purchases(const nlohmann::json& more = nlohmann::json::array()) {
    // The back end sells pack 40: weapon 3 and three of item 1.
    std::ifstream in(servers::backend::FixtureFile("start.json"));
    auto fixture = engine::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, {.comments = true});
    (*fixture)["service"]["pcs"] = nlohmann::json::array({{{"id", 40}, {"type", 0}, {"price", 0}, {"value", "w3;1;i1;3"}}});
    for (const auto& pack : more) (*fixture)["service"]["pcs"].push_back(pack);
    // The bank rows as the store sells them without an offer (a bank offer makes a row another product).
    auto& offers = (*fixture)["service"]["offer"];
    if (offers.is_array())
      offers.erase(
          std::remove_if(offers.begin(), offers.end(), [](const nlohmann::json& o) { return o.value("type", 0) == 2; }),
          offers.end());
    std::ofstream((dir / "start.json").string()) << fixture->dump();
    servers::backend::BackendConfig config;
    config.signingSeed = std::string(ServerScript::kDevelopmentSeed);
    config.dbPath = (dir / "players.sqlite").string();
    config.fixturePath = (dir / "start.json").string();
    local = std::make_unique<servers::backend::BackendServer>(std::move(config));
    if (!local->Start()) ADD_FAILURE() << "the back end did not start";
    DeviceStore::Reset();
    DeviceStore::Open((dir / "store.json").string());
    DeviceStore::prices = {{"40.pack", {"$4.99", 4.99, "USD"}}, {"220.gold.coins", {"$1.99", 1.99, "USD"}},
                           {"1.vip", {"$2.49", 2.49, "USD"}}};
    OfferBox::bank.clear();
    InstallPlatformLinks();
  }
  ~Purchases() override {
    sdk::store::Purchasing::Shutdown();
    DeviceStore::Reset();
  }

  // One start of the app up to the loaded profile, the store answered.
  bool Start(bool firstStart) {
    auto& lps = world.Spawn("Loading").AddComponent<LoadParamsScript>();
    lps.host = &host;
    platform = &MakePlatform(true);
    platform->phpServer = local->Url();
    if (firstStart) {
      if (!RunUntil([] { return UserConsentManager::Instance().dialog() != nullptr; })) return false;
      UserConsentManager::Instance().dialog()->_acceptButton->Click();
    }
    if (!RunUntil([&] { return LoginShown(); })) return false;
    platform->InitAsGuest();
    return RunUntil([&] { return lps.finished() && platform->isPriceReady(); });
  }
  int Item1() const { return gps->inventarItems.size() > 1 ? gps->inventarItems[1] : -1; }
  bool Settled() { return RunUntil([] { return false; }, 200), true; }
};

TEST_F(Purchases, TheCatalogueListsGoldRowsPacksAndVipInOrderWithTheStoresPrices) {
  ASSERT_TRUE(Start(true));
  ASSERT_NE(platform->m_Controller, nullptr);
  std::vector<std::string> ids;
  for (const auto& p : platform->m_Controller->products()) ids.push_back(p.definition.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"100.gold.coins", "220.gold.coins", "600.gold.coins", "1300.gold.coins",
                                           "2800.gold.coins", "7500.gold.coins", "40.pack", "0.vip", "1.vip", "2.vip"}));
  EXPECT_EQ(platform->GetContentId("220.gold.coins", true), "240.gold.coins") << "the amount with bonus";
  EXPECT_EQ(platform->GetContentType("40.pack"), "offers");
  EXPECT_EQ(platform->GetInapptType("0.vip"), "vip");
  EXPECT_EQ(platform->GetContentType("9.pack"), "Unknown");

  const PackInfo& pack = *PackBox::FindPack(40);
  EXPECT_EQ(platform->MoneyValueStr(1), "$1.99");
  EXPECT_EQ(platform->MoneyValueStr(0), "?") << "no price in the store";
  EXPECT_EQ(platform->MoneyNameForPack(pack), "$4.99");
  EXPECT_EQ(platform->MoneyNameFor("vip", 1), "$2.49");
  EXPECT_EQ(platform->MoneyNameFor("vip", 0), "0 USD");
  EXPECT_EQ(platform->MoneyNameFor("gold", 1), "0 USD");
  EXPECT_EQ(platform->MoneyNameItem(FastInventar(InventarType::weapons, 3)), "?") << "no hidden pack of it";

  // A row that the bank offers is another product.
  OfferBox::bank.Set(1, 0.5f);
  EXPECT_EQ(PlatformMobile::GoldProductId(1), "220.gold.offer");
  EXPECT_EQ(PlatformMobile::GoldProductId(6), "");
}

TEST_F(Purchases, PricesBeforeTheStoreAnswers) {
  auto& object = world.Spawn("Platform");
  auto& p = object.AddComponent<PlatformMobile>();
  PackInfo pack;
  pack.id = 40;
  EXPECT_EQ(p.MoneyNameForPack(pack), std::nullopt);
  EXPECT_EQ(p.MoneyValueStr(1), "?");
  EXPECT_EQ(p.MoneyNameFor("vip", 1), "0 USD");
  EXPECT_FALSE(p.isPriceReady());
}

TEST_F(Purchases, APackBoughtReachesTheCatalogueAndItsItemsComeOnce) {
  ASSERT_TRUE(Start(true));
  const int items = Item1();
  platform->BuyPack(*PackBox::FindPack(40));
  ASSERT_TRUE(RunUntil([&] { return log.Contains("InventoryScript PackAnswer") && Item1() == items + 3; }));
  EXPECT_TRUE(DeviceStore::unconfirmed().empty()) << "confirmed once answered";
  EXPECT_EQ(gps->playerVoices, 1);
  const auto& events = sdk::Analytics::events();
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const auto& e) { return e.name == "af_purchase"; }));
  EXPECT_FALSE(log.Contains("\"sig\"")) << "the receipt stays out of the log";
}

TEST_F(Purchases, EachPurchaseAnswersItsOwnReceiver) {
  ASSERT_TRUE(Start(true));
  auto& answers = world.Spawn("Answers").AddComponent<Answers>();
  platform->ShowPayment(1, &answers.gameObject(), "PaymentDone");
  platform->BuyVIP(1, &answers.gameObject(), "VipDone");
  ASSERT_TRUE(RunUntil([&] { return answers.got.size() == 2; }));
  EXPECT_EQ(std::count(answers.got.begin(), answers.got.end(), "PaymentDone"), 1);
  EXPECT_EQ(std::count(answers.got.begin(), answers.got.end(), "VipDone"), 1);
}

TEST_F(Purchases, ARefusedPurchaseCallsNoReceiverAndSaysSo) {
  ASSERT_TRUE(Start(true));
  DeviceStore::signingKey = "a key the back end does not know";
  const int items = Item1();
  platform->BuyPack(*PackBox::FindPack(40));
  ASSERT_TRUE(RunUntil([&] { return log.Contains("Purchase answer: 0"); }));
  Settled();
  EXPECT_FALSE(log.Contains("InventoryScript PackAnswer"));
  EXPECT_EQ(Item1(), items);
  EXPECT_EQ(gps->playerVoices, 0) << "no purchase counted";
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(DeviceStore::unconfirmed().empty()) << "answered, so the store forgets it";
}

TEST_F(Purchases, APurchaseWhoseAnswerIsLostIsGrantedOnceAfterARestart) {
  ASSERT_TRUE(Start(true));
  const int items = Item1();
  platform->BuyPack(*PackBox::FindPack(40));
  EndApp();  // before the answer comes
  ASSERT_EQ(DeviceStore::unconfirmed().size(), 1u);
  Settled();
  ASSERT_TRUE(Start(false));
  ASSERT_TRUE(RunUntil([&] { return log.Contains("InventoryScript PackAnswer") && Item1() == items + 3; }));
  Settled();
  EXPECT_EQ(Item1(), items + 3) << "granted once";
  EXPECT_TRUE(DeviceStore::unconfirmed().empty());
  const auto lines = log.entries();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& e) { return e.message.find("Purchase OK: 40.pack") != std::string::npos; }), 2)
      << "reported again at the start";
}

// The store also sells the battle pass with three levels of experience (pack 41).
class PassPurchases : public Purchases {
 protected:
  PassPurchases() : Purchases(nlohmann::json::array({{{"id", 41}, {"type", 3}, {"price", 0}, {"value", "s1;1;e0;300"}}})) {
    DeviceStore::prices["41.pack"] = {"$9.99", 9.99, "USD"};
  }
};

TEST_F(PassPurchases, APassPackMakesThePassOwnedWithItsExperienceUntilTheSeasonEnds) {
  ASSERT_TRUE(Start(true));
  ASSERT_FALSE(gps->IsBattlepassBought());
  const PackBox::Pack pass = PackBox::FindPack(41);
  ASSERT_TRUE(pass);
  EXPECT_EQ(platform->MoneyNameForPack(*pass), "$9.99");
  platform->BuyPack(*pass);
  ASSERT_TRUE(RunUntil([&] { return gps->IsBattlepassBought(); }));
  EXPECT_EQ(gps->battlepassExp, 300);
  EXPECT_NE(std::find(messages.begin(), messages.end(), Localize::T("ui_battlepassunlocked")), messages.end());
  EXPECT_LE(gps->SpecItem(1), gps->nextBP) << "held to the season's end, not past it";

  // The stored profile keeps both.
  EndApp();
  Settled();
  ASSERT_TRUE(Start(false));
  EXPECT_TRUE(gps->IsBattlepassBought());
  EXPECT_EQ(gps->battlepassExp, 300);
}

// The same purchases through the web payment script on 127.0.0.1.
class WebPurchases : public Purchases {
 protected:
  std::unique_ptr<servers::webstore::WebStoreServer> web;
  std::vector<std::string> emails{"  a @b.c "};  // the prompt's answers, one per poll
  int polls = 0;

  WebPurchases() {
    servers::webstore::WebStoreConfig config;
    config.secret = servers::backend::Md5Hex(ServerScript::kDevelopmentSeed);  // the client's request secret
    config.backendUrl = local->Url();
    config.products = {{"40.pack", {{"price", 49}, {"desc", "A pack"}}}};
    web = std::make_unique<servers::webstore::WebStoreServer>(std::move(config));
    if (!web->Start()) ADD_FAILURE() << "the web store did not start";
    auto& d = PlatformMobile::emailDialog();
    d.exists = [] { return true; };
    d.isOpen = [] { return false; };
    d.modalResult = [this] { return polls < static_cast<int>(emails.size()) ? 1 : -1; };
    d.setModalResult = [](int) {};
    d.text = [this] { return emails[static_cast<size_t>(std::min<int>(polls++, static_cast<int>(emails.size()) - 1))]; };
    d.open = [] {};
  }
  ~WebPurchases() override { PlatformMobile::emailDialog() = {}; }

  bool StartOnTheWebStore() {
    host.web = web->ScriptUrl();
    return Start(true);
  }
  // The player pays on the page the game opened, away from the game.
  void PayInTheBrowser() {
    ASSERT_FALSE(engine::Application::openedUrls.empty());
    const std::string url = engine::Application::openedUrls.back();
    httplib::Client browser("127.0.0.1", web->port());
    const auto page = browser.Get(url.substr(url.find('/', 8)));
    ASSERT_TRUE(page && page->status == 200);
  }
};

TEST_F(WebPurchases, APackIsPaidOnThePaymentPageAndGrantedThroughTheBackEnd) {
  ASSERT_TRUE(StartOnTheWebStore());
  const auto* pack = platform->m_Controller->WithID("40.pack");
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->metadata.localizedPriceString, "49руб");
  EXPECT_DOUBLE_EQ(pack->metadata.localizedPrice, 49);
  const auto* row = platform->m_Controller->WithID("220.gold.coins");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->metadata.localizedPriceString, "1.0 yuan") << "the script does not sell it";
  EXPECT_EQ(row->metadata.isoCurrencyCode, "CNY");

  const int items = Item1();
  platform->BuyPack(*PackBox::FindPack(40));
  ASSERT_TRUE(RunUntil([] { return !engine::Application::openedUrls.empty(); }));
  world.world().SendApplicationFocus(false);
  PayInTheBrowser();
  RunUntil([] { return false; }, 400);  // 8 s in the browser
  EXPECT_FALSE(log.Contains("Purchase OK")) << "the game waits for the player";
  world.world().SendApplicationFocus(true);
  ASSERT_TRUE(RunUntil([&] { return Item1() == items + 3; }));
  EXPECT_EQ(polls, 1) << "the address is asked once";
}

TEST_F(WebPurchases, AnUnpaidOrderIsNoPurchase) {
  ASSERT_TRUE(StartOnTheWebStore());
  platform->BuyPack(*PackBox::FindPack(40));
  ASSERT_TRUE(RunUntil([] { return !engine::Application::openedUrls.empty(); }));
  ASSERT_TRUE(RunUntil([&] { return log.Contains("is not paid"); }));
  EXPECT_FALSE(log.Contains("Purchase OK"));
  EXPECT_FALSE(log.Contains("request 903"));
}

TEST(WebStoreAnswers, OrdersOpenOnlyTheScriptsOwnHostAndOnlyAPaidStateCounts) {
  const std::string script = "http://127.0.0.1:8000/payment.php";
  const struct {
    const char* answer;
    bool taken;
  } orders[] = {
      {R"({"url": "http://127.0.0.1:8000/pay/W1", "order_id": "W1"})", true},
      {R"({"url": "http://127.0.0.1:8000", "order_id": 7})", true},
      {R"({"url": "http://127.0.0.1:8001/pay/W1", "order_id": "W1"})", false},
      {R"({"url": "https://127.0.0.1:8000/pay/W1", "order_id": "W1"})", false},
      {R"({"url": "http://127.0.0.1:8000.evil/pay", "order_id": "W1"})", false},
      {R"({"url": "http://127.0.0.1:8000@evil/pay", "order_id": "W1"})", false},
      {R"({"url": "ftp://127.0.0.1:8000/pay/W1", "order_id": "W1"})", false},
      {R"({"url": "http://127.0.0.1:8000/pay/W1"})", false},
      {R"({"order_id": "W1"})", false},
      {R"([1])", false},
  };
  for (const auto& o : orders) {
    const auto j = MyWebStore::ParseAnswer(o.answer);
    ASSERT_TRUE(j) << o.answer;
    EXPECT_EQ(MyWebStore::ReadOrder(*j, script).has_value(), o.taken) << o.answer;
  }
  EXPECT_TRUE(MyWebStore::OrderPaid(*MyWebStore::ParseAnswer(R"({"state": "paid"})")));
  for (const char* state : {R"({"state": "unpaid"})", R"({"state": 1})", R"({})", R"("paid")"})
    EXPECT_FALSE(MyWebStore::OrderPaid(*MyWebStore::ParseAnswer(state))) << state;
  EXPECT_EQ(MyWebStore::ParseAnswer("{"), nullptr);
  EXPECT_EQ(MyWebStore::ParseAnswer(std::string(MyWebStore::kMaxAnswer + 1, ' ')), nullptr);
}

TEST(WebStoreAnswers, ProductsMissingFromTheListGetThePlaceholder) {
  const auto ans = MyWebStore::ParseAnswer(R"({"40.pack": {"price": 49, "desc": "A pack"}, "1.vip": {"price": "2.5"}, "0.vip": 3})");
  const auto products = MyWebStore::ReadProducts(*ans, {{"40.pack", "40.pack"}, {"1.vip", "1.vip"}, {"0.vip", "0.vip"}});
  ASSERT_EQ(products.size(), 3u);
  EXPECT_EQ(products[0].metadata.localizedPriceString, "49руб");
  EXPECT_EQ(products[0].metadata.localizedDescription, "A pack");
  EXPECT_EQ(products[0].metadata.isoCurrencyCode, "RUB");
  EXPECT_DOUBLE_EQ(products[1].metadata.localizedPrice, 2.5);
  EXPECT_EQ(products[2].metadata.localizedPriceString, "1.0 yuan");
  EXPECT_EQ(products[2].metadata.localizedDescription, "0.vip desc");
  EXPECT_DOUBLE_EQ(products[2].metadata.localizedPrice, 1);
}

TEST_F(Purchases, TheEmailPromptTakesAnAddressOnceItLooksValid) {
  auto& object = world.Spawn("Platform");
  auto& p = object.AddComponent<PlatformMobile>();
  bool exists = true, open = false;
  int result = 0, opened = 0;
  std::string text;
  auto& d = PlatformMobile::emailDialog();
  d.exists = [&] { return exists; };
  d.isOpen = [&] { return open; };
  d.modalResult = [&] { return result; };
  d.setModalResult = [&](int r) { result = r; };
  d.text = [&] { return text; };
  d.open = [&] { ++opened; };
  EXPECT_EQ(p.storeEmailRequest(), std::nullopt);
  EXPECT_EQ(opened, 1) << "not yet asked: opened";
  open = true;
  EXPECT_EQ(p.storeEmailRequest(), std::nullopt);
  open = false;
  result = 1;
  text = " player @ mail.ru ";
  EXPECT_EQ(p.storeEmailRequest(), "player@mail.ru");
  text = "no at sign";
  EXPECT_EQ(p.storeEmailRequest(), "cancel");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(messages.size(), 1u);
  result = -1;
  EXPECT_EQ(p.storeEmailRequest(), "cancel");
  EXPECT_EQ(result, 0);
  exists = false;
  EXPECT_EQ(p.storeEmailRequest(), "cancel");
  PlatformMobile::emailDialog() = {};
}

}  // namespace
}  // namespace vexel
