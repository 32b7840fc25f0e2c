// Purchases on the phone against the local back end on 127.0.0.1: the device
// store's stand-in signs each receipt, 903 records it, and the catalogue gets
// "PackAnswer" and the pack's items through 1001.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/core/MessagesTable.h"
#include "game/data/LoadParamsHost.h"
#include "game/data/LoadParamsScript.h"
#include "game/data/OfferBox.h"
#include "game/data/PackBox.h"
#include "game/platform/PlatformLinks.h"
#include "game/platform/mobile/PlatformTesting.h"
#include "game/platform/mobile/UserConsentDialog.h"
#include "sdk/store/DeviceStore.h"
#include "servers/backend/BackendServer.h"

namespace vexel {
namespace {

using sdk::store::DeviceStore;

// The start-up's payments go to the platform, as in the assembled client.
struct PlatformHost : LoadParamsHost {
  LoginIdentity Identity() override { return Vexel::SN ? PlatformIdentity(*Vexel::SN) : LoginIdentity{}; }
  void InitPayments() override {
    if (auto* store = dynamic_cast<IPlatformPayments*>(Vexel::SN.get())) store->InitPayments();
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

  Purchases() {
    // The back end sells pack 40: weapon 3 and three of item 1.
    std::ifstream in(VEXEL_BACKEND_FIXTURE);
    auto fixture = engine::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, {.comments = true});
    (*fixture)["service"]["pcs"] = nlohmann::json::array({{{"id", 40}, {"type", 0}, {"price", 0}, {"value", "w3;1;i1;3"}}});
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

}  // namespace
}  // namespace vexel
