// Offers and the free currency portion bought through the shop's widgets
// against the local back end.
#include <gtest/gtest.h>

#include <set>

#include "engine/prefs/Prefs.h"
#include "engine/ui/ScrollView.h"
#include "game/ui/arsenal/market/RentItemDialog.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/RandomExtensions.h"
#include "game/ui/shop/cases/CaseMenu.h"
#include "game/ui/shop/pages/BigOfferShop.h"
#include "game/ui/shop/pages/BlackMarket.h"
#include "game/ui/shop/pages/BundleCells.h"
#include "game/ui/shop/pages/CurrencyPages.h"
#include "game/ui/shop/pages/PackDialog.h"
#include "game/ui/shop/pages/SpecialItemsMenu.h"
#include "game/ui/shop/cases/CasesDialog.h"
#include "game/ui/shop/pages/ShopTesting.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/platform/XADS.h"
#include "game/ui/frame/MenuTesting.h"
#include "game/ui/shop/cases/CaseGiftDialog.h"
#include "game/ui/shop/cases/RevardedOrFreeStaff.h"
#include "game/ui/shop/cases/RewardedBoxesDialog.h"
#include "sdk/ads/Ads.h"
#include "servers/backend/BackendTesting.h"
#include "servers/backend/StoreReceipt.h"

namespace vexel {
namespace {

// The back end sells pack 40 (weapon 3, three of item 1) by offer 1 for 6
// gold and by offer 2 for real money, and two character bundles: 50 (skin 2,
// two of item 1) and 51 (skin 3). A new player holds 1000 money and 10 gold.
void ShopTables(nlohmann::json& f) {
  // The value text lists grants as pairs of code and count: w3;1;i1;3 is one of weapon 3 and three
  // of item 1, which is what the purchase tests expect to find held afterwards.
  f["service"]["pcs"] = nlohmann::json::array({{{"id", 40}, {"type", 0}, {"price", 0}, {"value", "w3;1;i1;3"}},
                                              {{"id", 50}, {"type", 6}, {"price", 0}, {"value", "k2;1;i1;2"}},
                                              {{"id", 51}, {"type", 6}, {"price", 0}, {"value", "k3;1"}}});
  // In params the pack id comes first and its gold price second. 40;6;12 therefore gets the gold
  // button, while the zero in 40;0;0 leaves the offer to the real-money button.
  f["service"]["offer"] = nlohmann::json::array(
      {{{"type", 4}, {"id", 1}, {"expire", "2030-01-01 00:00:00"}, {"params", "40;6;12"}},
       {{"type", 4}, {"id", 2}, {"expire", "2030-01-01 00:00:00"}, {"params", "40;0;0"}}});
}

// The same with a starter pack (skin 4) and a case pack (five of item 5).
void StarterTables(nlohmann::json& f) {
  // ShopTables assigns whole arrays, so it has to run first; called after the push_back lines it
  // would drop the packs they add.
  ShopTables(f);
  f["service"]["pcs"].push_back({{"id", 128}, {"type", 128}, {"price", 0}, {"value", "k4;1"}});
  f["service"]["pcs"].push_back({{"id", 60}, {"type", 5}, {"price", 20}, {"value", "i5;5"}});
}

// Three black-market case packs, each of case 5, of which the player holds one
// copy, and two black-market skin packs.
void BlackMarketTables(nlohmann::json& f) {
  ShopTables(f);
  for (int id : {70, 71, 72}) f["service"]["pcs"].push_back({{"id", id}, {"type", 9}, {"price", 0}, {"value", "i5;1"}});
  // Two skin packs for the packs form.
  f["service"]["pcs"].push_back({{"id", 80}, {"type", 1}, {"price", 0}, {"value", "q18;1"}});
  f["service"]["pcs"].push_back({{"id", 81}, {"type", 1}, {"price", 0}, {"value", "q45;1"}});
  // The position in the array is the item number, so the 1 in the sixth place is one copy of item
  // 5.
  f["profile"]["items"] = {0, 0, 0, 0, 0, 1};
}

// The table edit is a template argument, so each alias below is its own test suite with its own
// back end data. The fixture, and with it the back end, is built anew for each test. The leading
// :: on ::testing::Test is needed because a plain testing names the namespace inside vexel here.
template <void (*Tables)(nlohmann::json&)>
struct ShopFlowOf : ::testing::Test, testing::ShopWorld {
  servers::backend::testing::EditedBackend local{Tables, "shop-client"};
  std::vector<std::string> bought;  // packs handed to the platform's store
  // Asks the back end for the player's stored state, so a check on it proves more than the
  // client's own counters do. In the answer's r list, entry 4 holds the item counts, 5 the money,
  // 13 the skins and 39 the gold; in the joined lists the place, counted from zero, is the item or
  // skin number. A refused login gives null JSON, on which those checks fail.
  nlohmann::json Login() { return local.Login("mob@shop", "secret-shop").value_or(nlohmann::json()); }
  // The store completes a purchase: the platform reports its receipt, then
  // the catalogue asks for the pack's items.
  void StoreCompletes(const PackInfo& pack, const std::string& order) {
    // The product name is the pack id with .pack added, so pack 50 is reported as 50.pack, both
    // inside the signed receipt and beside it. The receipt also names the order and the player it
    // belongs to.
    ss->Request(903,
                {{"object", servers::backend::SignStoreReceipt({order, std::to_string(pack.id) + ".pack", ss->playerIdSource()},
                                                               "vexel-local-store")},
                 {"item", std::to_string(pack.id) + ".pack"},
                 {"rp", "Android"}},
                ServerCallback([](const std::string&) {}), false);
    // The receipt must have reached the back end before PackAnswer asks for the items, since a
    // pack answer without a receipt grants nothing.
    Settle();
    w.is->PackAnswer(pack);
    Settle();
  }
  // A failed ASSERT in SetUp keeps the test body from running, so the tests can count on a started
  // back end and a logged-in client. With the store links replaced, a buy click just records the
  // pack id, and nothing is granted until StoreCompletes.
  void SetUp() override {
    ASSERT_TRUE(local.started());
    ASSERT_TRUE(Start(local.backend().server().Url(), servers::backend::testing::kSecret, Login()));
    Shop::links().buyPack = [this](const PackInfo& p) { bought.push_back(std::to_string(p.id)); };
    // The price text is made from the pack id, so a label reading $50 shows that it was filled
    // from pack 50.
    Shop::links().moneyNameForPack = [](const PackInfo& p) { return std::optional<std::string>("$" + std::to_string(p.id)); };
  }
};
using ShopFlow = ShopFlowOf<ShopTables>;
using StarterFlow = ShopFlowOf<StarterTables>;
using BlackMarketFlow = ShopFlowOf<BlackMarketTables>;

// Buys from two cells in turn. The second one appears only once the first pack is held, so the two
// halves cannot be swapped.
TEST_F(StarterFlow, TheStarterPackAndThenTheCaseStockAreBoughtForRealMoneyOnTheStocksPage) {
  w.gps->registerTime = static_cast<double>(PackBox::now() - 3600);  // a player of an hour
  // This is static state that an earlier test in the same process may have set; cleared, it cannot
  // carry an old expiry into this one.
  StartepackBundle::_expire = {};
  MainMenu::ShowBank();
  w.world.Step();
  ASSERT_TRUE(Shown("starterBundle"));
  EXPECT_FALSE(Shown("casesStock"));
  // The player scrolls the page to the cell.
  Find("Stocks/scroll")->GetComponent<engine::ui::ScrollView>()->MoveRelative({-Find("starterBundle")->transform().localPosition().x, 0, 0});
  w.world.Step();
  ASSERT_TRUE(Click("starterBundle/btnBuy"));
  EXPECT_EQ(bought, std::vector<std::string>{"128"});
  StoreCompletes(*PackBox::FindPack(128), "GPA.128");
  w.world.Step();
  EXPECT_EQ(w.gps->playerHasSkins[4], 1);
  EXPECT_FALSE(Shown("starterBundle"));
  ASSERT_TRUE(Shown("casesStock")) << "the case pack of the day takes the starter's place";

  ASSERT_TRUE(Click("casesStock/btnBuy"));
  EXPECT_EQ(bought, (std::vector<std::string>{"128", "60"}));
  StoreCompletes(*PackBox::FindPack(60), "GPA.60");
  EXPECT_EQ(w.gps->inventarItems[5], 5);
  const nlohmann::json again = Login();
  // Skin 0 is the one the player starts with; the 1 in the fifth place is skin 4 from k4;1.
  EXPECT_EQ(again["r"][13], "1;0;0;0;1") << "the starter's skin after a new login";
  // The 2 at item 3 is there without any purchase, as the other tests' logins show too; the 5 at
  // item 5 comes from i5;5.
  EXPECT_EQ(again["r"][4], "0;0;0;2;0;5") << "the five cases after a new login";
}

// Offer 1 is paid through the back end, which takes 6 of the 10 gold. The click on offer 2 only
// hands the pack to the recorded store, so it grants nothing and can come first.
TEST_F(ShopFlow, AnInGamePackOfferIsPaidInGoldAtTheBackEndAndLosesItsButtons) {
  MainMenu::ShowBank();
  w.world.Step();
  // Offer 1 has a gold price, offer 2 is sold for real money.
  EXPECT_TRUE(Shown("offer1/btnKey"));
  EXPECT_FALSE(Shown("offer1/btnBuy"));
  EXPECT_FALSE(Shown("offer2/btnKey"));
  EXPECT_TRUE(Shown("offer2/btnBuy"));
  ASSERT_TRUE(Click("offer2/btnBuy"));
  EXPECT_EQ(bought, std::vector<std::string>{"40"});

  ASSERT_TRUE(Click("offer1/btnKey"));
  Settle();
  EXPECT_EQ(w.gps->inventarWeapons[3], 1);
  EXPECT_EQ(w.gps->inventarItems[1], 3);
  // Both offers sell pack 40, so buying it through one of them takes the buttons from both.
  for (const char* button : {"offer1/btnKey", "offer2/btnBuy"}) EXPECT_FALSE(Shown(button)) << button;
  const nlohmann::json again = Login();
  EXPECT_EQ(again["r"][39], "4") << "6 gold taken";
  EXPECT_EQ(again["r"][4], "0;3;0;2");
}

// Calls the page's video callback directly, so no ad has to be loaded. The wait is kept twice, in
// the client's prefs and at the back end, and the last part clears the client's copy to show that
// the other one still holds.
TEST_F(ShopFlow, AWatchedVideoGivesOneFreeGoldAndStartsASixHourWaitTheBackEndKeepsToo) {
  MainMenu::ShowGold();
  w.world.Step();
  auto& gold = *Find("gold")->GetComponent<GoldCurrencyPage>();
  auto& silver = *Find("silver")->GetComponent<SilverCurrencyPage>();
  gold.AdvertisementCallback(false);  // skipped: nothing
  Settle();
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 10);
  // MinValue stands for no wait, so a skipped video leaves the next one open at once.
  EXPECT_EQ(gold.nextOpenTime(), AdsWatchTimeTracker::MinValue());

  gold.AdvertisementCallback(true);
  Settle();
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 11);
  EXPECT_EQ(gold.nextOpenTime() - ss->getUTC(), std::chrono::hours(6));
  EXPECT_EQ(engine::Prefs::GetString("Next_free_gold_watch_time"), AdsWatchTimeTracker::ToText(gold.nextOpenTime()));
  EXPECT_TRUE(Shown("gold/timer"));
  EXPECT_FALSE(Shown("gold/btnWatch"));
  // With the button hidden, the cell itself must stop taking clicks too, hence the check on its
  // collider.
  EXPECT_FALSE(Find("gold/freeCell")->GetComponent<engine::ui::BoxCollider>()->enabled());
  EXPECT_EQ(silver.nextOpenTime(), AdsWatchTimeTracker::MinValue()) << "the silver page has its own wait";

  // A client that forgot its wait is refused by the back end.
  gold.set_nextOpenTime(AdsWatchTimeTracker::MinValue());
  gold.AdvertisementCallback(true);
  Settle();
  // 10 gold plus the one accepted claim is 11; a second accepted claim would make it 12 here and
  // in the login below.
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 11);
  EXPECT_EQ(Login()["r"][39], "11");
}

// The test plays the store itself: the link keeps the row, the object to answer and the name of
// the method to call, and the answer is sent only after the receipt has been recorded.
TEST_F(ShopFlow, ASilverTierPaidInTheStoreIsCreditedByTheBackEndAndReloadsTheBalance) {
  int row = -1;
  std::string method;
  engine::Ref<engine::SceneObject> answer;
  Shop::links().showPayment = [&](int r, engine::SceneObject& a, const std::string& m) {
    row = r;
    // Kept in a Ref because the object is needed after the callback has returned; it is checked
    // before the message is sent.
    answer = &a;
    method = m;
  };
  MainMenu::ShowBucks();
  w.world.Step();
  ASSERT_TRUE(Click("silver/product1"));
  ASSERT_EQ(row, 1);
  EXPECT_EQ(method, "PaymentAnswer");
  const int before = w.gps->playerMoney;
  // The store completes the payment: the platform reports the receipt, then answers.
  bool recorded = false;
  // The callback accepts just the answer 1 as a recorded receipt. Anything else leaves recorded
  // false, and the test stops before the payment answer is sent.
  ss->Request(903,
              {{"object", servers::backend::SignStoreReceipt({"GPA.9", "220.gold.coins", ss->playerIdSource()}, "vexel-local-store")},
               {"item", "220.gold.coins"},
               {"rp", "Android"}},
              ServerCallback([&](const std::string& a) { recorded = a == "1"; }), false);
  Settle();
  ASSERT_TRUE(recorded);
  ASSERT_TRUE(answer);
  // SendMessage finds the method by its name, so this text must be the one that showPayment was
  // given.
  answer->SendMessage("PaymentAnswer", engine::Value{});
  Settle();
  EXPECT_EQ(w.gps->playerMoney, before + 240) << "the tier's 220 and its 20 extra, as the back end holds them";
  EXPECT_EQ(Login()["r"][5], std::to_string(before + 240));
}

// Takes one purchase through three pack answers: without a receipt, with a fresh one, and with the
// same one again. Only the second may grant the pack.
TEST_F(ShopFlow, APackBoughtForRealMoneyIsGrantedOnceForItsReportedReceipt) {
  ModalChild* dialog = Plex2UI::FindModal(PackDialog::kName);
  ASSERT_NE(dialog, nullptr);
  const auto pack = PackBox::FindPack(40);
  // The pack has to be set before the dialog is activated, because activation lays the dialog out
  // from it. The hook puts it into the dialog's info field.
  MenuHooks::Call(MenuHooks::hooks().setDialogPack, "setDialogPack", dialog->gameObject(), pack);
  dialog->gameObject().SetActive(true);
  w.world.Step();
  ASSERT_TRUE(engine::ui::testing::Click(w.world, dialog->gameObject(), "btnBuy"));
  EXPECT_EQ(bought, std::vector<std::string>{"40"});
  // The click closes the dialog at once, without waiting for the store.
  EXPECT_FALSE(dialog->gameObject().activeSelf());

  // A cancelled purchase reports nothing, so the pack answer finds no receipt.
  w.is->PackAnswer(*pack);
  Settle();
  EXPECT_EQ(w.gps->inventarWeapons[3], 0);
  // The store completes it: the platform reports the receipt, then asks for the pack.
  const int id = ss->playerIdSource();
  bool recorded = false;
  ss->Request(903,
              {{"object", servers::backend::SignStoreReceipt({"GPA.7", "40.pack", id}, "vexel-local-store")},
               {"item", "40.pack"},
               {"rp", "Android"}},
              ServerCallback([&](const std::string& answer) { recorded = answer == "1"; }), false);
  Settle();
  ASSERT_TRUE(recorded);
  // Two grants would give two of weapon 3 and six of item 1; the checks after the loop allow one
  // and three.
  for (int i = 0; i < 2; ++i) {  // the second answer finds the receipt used
    w.is->PackAnswer(*pack);
    Settle();
  }
  EXPECT_EQ(w.gps->inventarWeapons[3], 1);
  EXPECT_EQ(w.gps->inventarItems[1], 3);
  const nlohmann::json again = Login();
  EXPECT_EQ(again["r"][4], "0;3;0;2") << "granted once, kept after a new login";
}

// Reuses one dialog object for different packs, since icons and layout flags of the previous pack
// must not show through. The second half opens the starter dialog first without and then with a
// pack to sell.
TEST_F(ShopFlow, PackDialogsLayOutEachPackAfreshAndTheStarterDialogNeedsAStarterPack) {
  engine::LogCapture log;
  PackBox::parse(nlohmann::json::array({{{"id", 40}, {"type", 0}, {"price", 0}, {"value", "w3;1;i1;3"}},
                                        {{"id", 42}, {"type", 0}, {"price", 0}, {"value", "i1;5;i2;1"}}}));
  auto& dialog = *Plex2UI::FindModal(PackDialog::kName)->gameObject().GetComponent<PackDialog>();
  // Inside this test the name hides the fixture's Shown helper, so visibility is read from
  // activeSelf instead.
  struct Shown {
    int pack;
    bool weapon;
    // Read just for packs without a weapon; pack 42 starts with i1;5, which gives x5. Pack 40
    // comes both before and after it, so the layout is switched in both directions.
    const char* firstCount;
  } shown[] = {{40, true, ""}, {42, false, "x5"}, {40, true, ""}};
  for (const Shown& s : shown) {
    dialog.info = PackBox::FindPack(s.pack);
    dialog.gameObject().SetActive(true);
    EXPECT_EQ(dialog.isWeapon, s.weapon) << s.pack;
    EXPECT_EQ(dialog.cont->GetComponent<engine::ui::Table>()->enabled(), !s.weapon) << s.pack;
    w.world.Step();  // the old icons go at the frame's end
    // Each of these packs has two entries, so two icons are right; leftovers of the previous pack
    // would make more.
    ASSERT_EQ(dialog.cont->transform().children().size(), 2u) << s.pack;
    const engine::SceneObject* count = engine::ui::testing::FindByName(*dialog.cont, "count");
    ASSERT_NE(count, nullptr);
    if (!s.weapon) {
      EXPECT_EQ(count->GetComponent<engine::ui::Label>()->text(), s.firstCount);
    }
    // Closing the dialog makes the next SetActive(true) a real activation, which is what lays out
    // the next pack.
    dialog.gameObject().SetActive(false);
  }

  auto& starter = *Plex2UI::FindModal(StarterpackDialog::kName)->gameObject().GetComponent<StarterpackDialog>();
  // No pack in the catalogue has type 128 yet, so the dialog opens without its buy button and logs
  // a warning, which the capture started at the top of the test picks up.
  starter.gameObject().SetActive(true);
  EXPECT_FALSE(starter.btn->activeSelf()) << "no starter pack to sell";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no starter pack"));
  starter.gameObject().SetActive(false);
  PackBox::parse(nlohmann::json::array({{{"id", 128}, {"type", 128}, {"price", 0}, {"value", "w5;1"}}}));
  w.gps->registerTime = static_cast<double>(PackBox::now() - 3600);
  starter.gameObject().SetActive(true);
  EXPECT_TRUE(starter.btn->activeSelf());
  // The old price is expected to be twice the price on the button: 2 x 128 = 256.
  EXPECT_EQ(starter.oldPriceLabel->text(), "$256");
  EXPECT_EQ(starter.btnLabel->text(), "$128");
}

// Sells both bundles one after the other, so the page is seen with two cells, with one, and with
// none, where the noPacks label takes over.
TEST_F(ShopFlow, ABundleBoughtForRealMoneyHidesItsCellAndTheKitsTableClosesUp) {
  MainMenu::ShowBundles();
  w.world.Step();
  ASSERT_TRUE(Shown("bundle50"));
  ASSERT_TRUE(Shown("bundle51"));
  EXPECT_FALSE(Shown("noPacks"));
  EXPECT_EQ(Find("bundle50/price")->GetComponent<engine::ui::Label>()->text(), "$50");
  EXPECT_EQ(Find("bundle50/sale")->GetComponent<engine::ui::Label>()->text(), "$100");
  EXPECT_TRUE(Shown("bundle50/content1/count")) << "x2 of item 1";
  EXPECT_FALSE(Shown("bundle51/content0/count")) << "one skin shows no count";
  const float secondX = Find("bundle51")->transform().localPosition().x;

  ASSERT_TRUE(Click("bundle50/btnBuy"));
  EXPECT_EQ(bought, std::vector<std::string>{"50"});
  w.world.Step();
  EXPECT_TRUE(Shown("bundle50")) << "nothing changes before the store completes";
  StoreCompletes(*PackBox::FindPack(50), "GPA.50");
  w.world.Step();
  EXPECT_EQ(w.gps->playerHasSkins[2], 1);
  EXPECT_FALSE(Shown("bundle50"));
  // The remaining cell must move left by more than 250, so a hidden cell that still kept its place
  // in the table would fail here.
  EXPECT_LT(Find("bundle51")->transform().localPosition().x, secondX - 250) << "the table closed up";

  // The kits page scrolls to a pack's cell.
  auto& kits = *Find("Bundles")->GetComponent<PageKits>();
  kits.ScrollToBundle(*PackBox::FindPack(51));
  // The scroll runs over frames, so the world is stepped until it has come to rest.
  for (int i = 0; i < 200; ++i) w.world.Step();
  // The cell's position is turned into the panel's own space, where it does not depend on how far
  // the panel has scrolled. A cell at 300 there should bring the panel to 80 - 300 = -220.
  const engine::Vector3 at = kits._scrollPanel->transform().InverseTransformPoint(Find("bundle51")->transform().position());
  EXPECT_NEAR(kits._scrollPanel->transform().localPosition().x, 80 - at.x, 1);

  StoreCompletes(*PackBox::FindPack(51), "GPA.51");
  w.world.Step();
  EXPECT_FALSE(Shown("bundle51"));
  EXPECT_TRUE(Shown("noPacks"));
  // Skin 0 was there from the start, skin 2 came with bundle 50 and skin 3 with bundle 51.
  EXPECT_EQ(Login()["r"][13], "1;0;1;1") << "both skins are the player's after a new login";
}

// Walks through the special shop in one session: a rent the player can pay, one that is too dear,
// then the item pages. The first takes the money from 1000 to 200, which is what makes the second
// unaffordable.
TEST_F(ShopFlow, TheSpecialItemsShopBuysFromTheBackEndOrSendsToTheBankAndOpensCases) {
  // The shipped catalogue's special item 0 costs 800 for good; item 1 is given 300 here.
  w.gps->specItemsPrice1.assign(5, {});
  w.gps->specItemsPrice1[0][2] = PriceValue(800);
  w.gps->specItemsPrice1[1][0] = PriceValue(300);
  // Item 4 has to start at zero, because the listing check near the end first expects it to be
  // absent.
  w.gps->inventarItems[4] = 0;
  Plex2Menu::instance()->OpenTab(SpecMenu::kName, true);
  w.world.Step();
  auto& menu = *Plex2UI::Find<SpecMenu>(SpecMenu::kName);
  engine::SceneObject& tab = menu.gameObject();
  ASSERT_NE(engine::ui::testing::FindByName(tab, "item0"), nullptr);
  // A special item is rented for the term chosen in the rent dialog.
  menu.onBuyVexel(FastInventar(InventarType::spec, 0));
  auto* rent = Plex2UI::FindDialog<RentItemDialog>(RentItemDialog::kName);
  ASSERT_NE(rent, nullptr);
  ASSERT_TRUE(rent->gameObject().activeSelf());
  EXPECT_EQ(rent->itemId, 0);
  ASSERT_TRUE(engine::ui::testing::Click(w.world, rent->gameObject(), "term_unlimit"));
  Settle();
  EXPECT_EQ(w.gps->playerMoney, 200);
  EXPECT_GT(w.gps->inventarSpecItems[0], 0);
  EXPECT_EQ(Login()["r"][5], "200");
  // The test's own logins are separate from the client's; the client takes over the token of the
  // newest one before it goes on.
  ss->secret_token = Login()["token"].get<std::string>();

  menu.onBuyVexel(FastInventar(InventarType::spec, 1));  // 300 with 200 left: the bank instead
  ASSERT_TRUE(engine::ui::testing::Click(w.world, rent->gameObject(), "term_day"));
  w.world.Step();
  // The missing money is noticed in the client, so no request is queued for a purchase that cannot
  // be paid.
  EXPECT_EQ(ss->queuedCount(), 0u);
  EXPECT_TRUE(Shop().gameObject().activeInHierarchy());
  EXPECT_EQ(Shop()._currentPage, EpicShopMenu::Page::Stocks);

  // The game-item pages: a hidden item is listed only while held; a case opens its dialog.
  Plex2Menu::instance()->OpenTab(SpecMenu::kName, true);
  w.world.Step();
  ASSERT_TRUE(engine::ui::testing::Click(w.world, tab, "filter1"));
  for (size_t i = 0; i < menu.specificInfo.size(); ++i)
    EXPECT_EQ(menu.specificInfo[i]->activeSelf(), i == 1) << "the information of page " << i;
  EXPECT_EQ(engine::ui::testing::FindByName(tab, "item4"), nullptr);
  w.gps->inventarItems[4] = 1;
  // Selecting the same filter again rebuilds the list with the new count.
  menu.SelectItemsForMenu(menu.filters[1].get());
  EXPECT_NE(engine::ui::testing::FindByName(tab, "item4"), nullptr);
  ASSERT_TRUE(engine::ui::testing::Click(w.world, tab, "filter2"));
  menu.onBuyVexel(FastInventar(InventarType::items, 5));
  w.world.Step();
  auto* dialog = Plex2UI::FindDialog<CasesDialog>(CasesDialog::kName);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->gameObject().activeSelf());
  EXPECT_EQ(dialog->fi, FastInventar(InventarType::items, 5)) << "the dialog is on the case";
  // Closed by hand, so the last check can show that the box opened its own dialog and not this
  // one.
  dialog->gameObject().SetActive(false);
  menu.onBuyVexel(FastInventar(InventarType::items, 6));  // a box: its own dialog
  w.world.Step();
  EXPECT_TRUE(Plex2UI::FindObject(BoxesDialog::kName)->activeSelf());
  EXPECT_FALSE(dialog->gameObject().activeSelf());
}

struct AdsPlatform : testing::FakePlatform {
  bool IsAdsEnabled() const override { return true; }
};

// Rewarded videos that the test watches to the end.
struct RewardedFlow : ShopFlow {
  // Starts at the real time and moves only when a test adds to it, so a day can pass without
  // waiting.
  RewardedBoxesDialog::Clock::time_point clock = RewardedBoxesDialog::Clock::now();
  void SetUp() override {
    ShopFlow::SetUp();
    // The mediation and XADS keep their state outside the fixture, so leftovers of an earlier test
    // are cleared before the unit id and the platform are set.
    sdk::ads::Mediation::Reset();
    XADS::Reset();
    Vexel::OH->adUnitIdRewardedAndroid = "rewarded-unit";
    w.world.Spawn("Platform").AddComponent<AdsPlatform>();
    w.gps->deltaVideoTime = 0;
    RewardedBoxesDialog::now = [this] { return clock; };
    w.world.Step();
  }
  void TearDown() override {
    // The function installed in SetUp reads a member of this fixture, so the real clock has to be
    // back before the fixture goes away.
    RewardedBoxesDialog::now = [] { return RewardedBoxesDialog::Clock::now(); };
    XADS::Reset();
  }
  // Loads a rewarded ad and answers the load as successful by hand. The returned ad is the one the
  // next video uses, so the caller can end that video with Close.
  sdk::ads::Ad& Ready() {
    XADS::LoadAds(XADS::AdvertisementType::Rewarded);
    sdk::ads::Ad& ad = *XADS::RewardedADS()->RewardedAd;
    ad.AnswerLoad(true);
    return ad;
  }
  RewardedBoxesDialog& Dialog() { return *Plex2UI::FindDialog<RewardedBoxesDialog>(RewardedBoxesDialog::kName); }
  // The ad must be ready before Redraw, as the redraw decides whether the reward button is shown.
  // Returns false when the button cannot be clicked; otherwise it closes the ad as watched and
  // waits for the claim to be answered.
  bool Watch() {
    sdk::ads::Ad& ad = Ready();
    Dialog().Redraw();
    if (!engine::ui::testing::Click(w.world, Dialog().gameObject(), "btnReward")) return false;
    ad.Close(true);
    Settle();
    return true;
  }
};

// Follows the ladder over its five steps, a restart and the start of the next day. Client and back
// end are counted apart: the client's boxes are set to zero along the way, while those at the back
// end pile up to 5.
TEST_F(RewardedFlow, TheRentBoxLadderGivesFiveBoxesADayKeptAcrossARestart) {
  constexpr int kRentBox = 13;
  // The special shop's rent box cell leads to the ladder.
  Plex2Menu::instance()->OpenTab(SpecMenu::kName, true);
  w.world.Step();
  engine::SceneObject& tab = *Plex2UI::FindObject(SpecMenu::kName);
  ASSERT_TRUE(engine::ui::testing::Click(w.world, tab, "filter2"));
  w.world.Step();
  engine::SceneObject* cell = engine::ui::testing::FindByName(tab, "item13");
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(engine::ui::testing::FindByName(*cell, "btnAds")->activeSelf()) << "no box held: the video button";
  ASSERT_TRUE(engine::ui::testing::Click(w.world, tab, "btnAds"));
  w.world.Step();
  RewardedBoxesDialog& d = Dialog();
  ASSERT_TRUE(d.gameObject().activeSelf());
  EXPECT_EQ(d.fi, FastInventar(InventarType::items, kRentBox));
  EXPECT_FALSE(Shown("btnKey"));

  // Each watched video gives a box; the dialog's open button shows while one is held.
  for (int step = 0; step < 5; ++step) {
    ASSERT_TRUE(Watch()) << step;
    EXPECT_EQ(w.gps->inventarItems[kRentBox], step + 1) << step;
    EXPECT_EQ(d._bonusStep, step + 1);
    EXPECT_TRUE(d.btn->activeSelf());
    EXPECT_FALSE(d.rewardButton->gameObject().activeSelf()) << "a box held: no video";
    // Only the client's count is cleared, and the back end goes on counting, which the check after
    // the sixth claim relies on. The redraw then brings the video button back for the next step.
    w.gps->inventarItems[kRentBox] = 0;  // as if opened
    d.Redraw();
  }
  EXPECT_FALSE(d.rewardButton->gameObject().activeSelf()) << "five videos: the countdown instead";
  EXPECT_TRUE(d.resetLabel->gameObject().activeSelf());
  // One hour into a window of 24 leaves 23:00:00 on the label.
  clock += std::chrono::hours(1);
  d.ItemsCubesUpdate();
  EXPECT_EQ(d.resetLabel->text(), "23:00:00");

  // A restart keeps step and window.
  d.InternalAwake();
  d.Redraw();
  EXPECT_EQ(d._bonusStep, 5);
  // A sixth claim gives nothing at the back end either.
  w.gps->giveItem(static_cast<GameParamsScript::GiveGoldEnum>(5), FastInventar(InventarType::items, kRentBox), 1, nullptr);
  Settle();
  const std::string held = Login()["r"][4];
  // Finds the count of item 13, the field after 13 separators: each round moves at to just behind
  // the next semicolon. If that field is the last one, find gives npos and substr takes the rest
  // of the text.
  size_t at = 0;
  for (int i = 0; i < kRentBox; ++i) at = held.find(';', at) + 1;
  EXPECT_EQ(held.substr(at, held.find(';', at) - at), "5") << held;
  // A held box hides the video button, so the count must be zero for the last check to find the
  // button.
  w.gps->inventarItems[kRentBox] = 0;

  // A day later the next redraw opens a new window, which a restart keeps.
  clock += std::chrono::hours(24);
  // With the hour added before, 25 hours have passed, so the window of 24 is over.
  d.Redraw();
  EXPECT_EQ(d._bonusStep, 0);
  d.InternalAwake();
  EXPECT_EQ(d._bonusStep, 0);
  EXPECT_TRUE(d.rewardButton->gameObject().activeSelf());
}

// Covers two ways to get no reward: a video that is skipped, where the empty queue shows that no
// claim was even sent, and a ladder with too few entries.
TEST_F(RewardedFlow, ASkippedVideoGivesNothingAndAShortLadderHidesTheVideos) {
  RewardedBoxesDialog::Show();
  RewardedBoxesDialog& d = Dialog();
  Ready();
  d.Redraw();
  ASSERT_TRUE(engine::ui::testing::Click(w.world, d.gameObject(), "btnReward"));
  XADS::RewardedADS()->_showOptions->resultCallback(ShowResult::Skipped);
  Settle();
  EXPECT_EQ(d._bonusStep, 0);
  EXPECT_EQ(ss->queuedCount(), 0u);

  engine::LogCapture log;
  w.gps->rewardConfig.fis = {FastInventarCnt(InventarType::items, 13, 1)};
  d.Redraw();
  EXPECT_FALSE(d.rewardButton->gameObject().activeSelf());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "fewer than 5"));
  w.gps->rewardConfig.fis.clear();
}

// Takes both gifts on one server day, then moves to the next. The step decides which gift the
// panel shows, and it goes back to 0 with the new day.
TEST_F(RewardedFlow, TheDailyGiftLadderTakesAStepPerConfirmedClaimAndComesBackTheNextServerDay) {
  // The back end's ladder: one of item 3, then 100 money.
  w.gps->rewardConfig.free = *FastInventar::TryParseMultiple("i3;1;$0;100", true);
  EXPECT_TRUE(RevardedOrFreeStaff::hasFree());
  sdk::ads::Ad& ad = Ready();
  MainMenu::ShowGold();
  w.world.Step();
  auto* panel = Find("freeGift")->GetComponent<RevardedOrFreeStaff>();
  panel->Show(true);
  ASSERT_TRUE(Shown("freeGift/btnVideo"));
  EXPECT_EQ(panel->countLabel->text(), "x1");
  const int items = w.gps->inventarItems[3], money = w.gps->playerMoney;
  ASSERT_TRUE(Click("freeGift/btnVideo"));
  ad.Close(true);
  Settle();
  EXPECT_EQ(w.gps->inventarItems[3], items + 1);
  EXPECT_EQ(panel->_step, 1);
  // hasFree is already false after the first claim of the day, although the second gift is still
  // on the panel.
  EXPECT_FALSE(RevardedOrFreeStaff::hasFree());
  EXPECT_EQ(panel->countLabel->text(), "x100");
  // The gift dialog shows what came.
  auto* gift = Plex2UI::FindDialog<CaseGiftDialog>(CaseGiftDialog::kName);
  ASSERT_TRUE(gift->gameObject().activeSelf());
  EXPECT_EQ(gift->fi, FastInventar(InventarType::items, 3));
  ASSERT_TRUE(engine::ui::testing::Click(w.world, gift->gameObject(), "btnOk"));

  // The first ad has been shown, so the second gift needs a newly loaded one; the test fetches it
  // from XADS again because the earlier reference belongs to the first load.
  Ready();
  panel->Show(true);
  ASSERT_TRUE(Click("freeGift/btnVideo"));
  XADS::RewardedADS()->RewardedAd->Close(true);
  Settle();
  EXPECT_EQ(w.gps->playerMoney, money + 100);
  EXPECT_FALSE(panel->gameObject().activeSelf()) << "today's ladder is done";

  // A restart on the same day keeps it hidden; a later server day starts again at the first gift.
  panel->Awake();
  EXPECT_FALSE(panel->gameObject().activeSelf());
  // Moves the server's time on by 86400 seconds, one day; the second argument ties that time to
  // the present reading of the running clock.
  ss->SetServerTime(static_cast<double>(ss->getUTC().time_since_epoch().count() + 86400), engine::Time::realtimeSinceStartup());
  EXPECT_TRUE(RevardedOrFreeStaff::hasFree());
  panel->Awake();  // the menu built again
  panel->gameObject().SetActive(true);
  EXPECT_TRUE(panel->gameObject().activeSelf());
  EXPECT_EQ(panel->_step, 0);
  EXPECT_EQ(panel->countLabel->text(), "x1");
  // Second login: the back end holds both gifts.
  const nlohmann::json params = Login();
  EXPECT_EQ(params["r"][5], std::to_string(money + 100));
}

// Needs no back end: the date is passed in and m_packs is filled by hand. The pick depends on the
// day of the month, divided by six: the quotient chooses the shuffle and the remainder the place
// in it.
TEST(BlackMarketCase, TheCaseOfTheDayFollowsTheServerDate) {
  using namespace std::chrono;
  std::vector<std::shared_ptr<PackInfo>> six;
  for (int id = 0; id < 6; ++id) {
    auto p = std::make_shared<PackInfo>();
    p->id = 100 + id;
    p->type = 9;
    p->items = {FastInventar(InventarType::items, 5)};
    six.push_back(p);
  }
  BlackMarketCasePage::m_packs = six;
  // Shuffles a copy, so six keeps its order for the next comparison. The expected pack comes from
  // the same shuffle function, so what is tested is the code and the index, not the shuffle.
  const auto order = [&](std::uint32_t code) {
    auto list = six;
    RandomExtensions::ShuffleCode(list, code);
    return list;
  };
  // The 14th of March: code 14 / 6 + 300 = 302, index 14 mod 6 = 2; the 13th: the same code, index 1; the 18th: code 303.
  struct Day {
    year_month_day date;
    std::uint32_t code;
    size_t index;
  } days[] = {{2027y / March / 14, 302, 2}, {2027y / March / 13, 302, 1}, {2027y / March / 18, 303, 0}};
  for (const Day& d : days) {
    EXPECT_EQ(BlackMarketCasePage::GetTodaysPack(d.date)->id, order(d.code)[d.index]->id)
        << static_cast<unsigned>(d.date.day());
  }
  // Within one block of six days every case comes once.
  std::set<int> block;
  // 12 to 17 all give 2 when divided by 6, so they share one shuffle, and their remainders 0 to 5
  // visit each place in it once.
  for (unsigned day = 12; day <= 17; ++day) block.insert(BlackMarketCasePage::GetTodaysPack(2027y / March / day)->id);
  EXPECT_EQ(block.size(), 6u);
  // One candidate is the case of every day; two equal ones pick without a swap.
  BlackMarketCasePage::m_packs = std::vector<std::shared_ptr<PackInfo>>{six[0]};
  EXPECT_EQ(BlackMarketCasePage::GetTodaysPack(2027y / January / 1)->id, 100);
  // Both entries have id 100, so the result is the same whichever of them is picked.
  BlackMarketCasePage::m_packs = std::vector<std::shared_ptr<PackInfo>>{six[0], std::make_shared<PackInfo>(*six[0])};
  EXPECT_EQ(BlackMarketCasePage::GetTodaysPack(2027y / January / 2)->id, 100);
  BlackMarketCasePage::m_packs = std::vector<std::shared_ptr<PackInfo>>{};
  EXPECT_EQ(BlackMarketCasePage::GetTodaysPack(2027y / January / 2), nullptr);
  // Removes the value altogether, unlike the empty list above, so the hand-made packs do not reach
  // later tests through this static member.
  BlackMarketCasePage::m_packs.reset();
}

// Follows one copy of the case through its use. While it is held the page offers to open it, and
// once it is spent the same page offers the pack for money.
TEST_F(BlackMarketFlow, TheCaseOfTheDayOpensFromAnOwnedCopyOrIsBoughtForRealMoney) {
  w.gps->inventarItems[5] = 1;  // the copy the login holds
  MainMenu::ShowBlackMarket();
  w.world.Step();
  ASSERT_TRUE(Shown("casePage"));
  EXPECT_FALSE(Shown("packsPage"));
  auto* page = Find("casePage")->GetComponent<BlackMarketCasePage>();
  ASSERT_TRUE(page->_currentPack);
  EXPECT_EQ(page->_currentPack->items.front(), FastInventar(InventarType::items, 5));
  EXPECT_GT(page->_skinsGrid->transform().children().size(), 0u);
  EXPECT_TRUE(Shown("casePage/btnOpen"));
  EXPECT_FALSE(Shown("casePage/btnBuy"));
  EXPECT_EQ(page->_countLabel->text(), Localize::T("ui_casecount") + "1");
  // The decorative strip drifts left and wraps: no cell is left behind the clip.
  const size_t cells = page->_panel->transform().children().size();
  ASSERT_GE(cells, 6u);
  const float start = page->_panel->transform().localPosition().x;
  for (int i = 0; i < 300; ++i) w.world.Step();
  // 300 frames move the strip by 300 times _spinSpeed; the tolerance of 1 leaves room for rounding
  // in the repeated float steps.
  EXPECT_NEAR(page->_panel->transform().localPosition().x, start - 300 * page->_spinSpeed, 1.0f);
  const float left = page->_panel->localCorners()[0].x;
  for (engine::Transform* t : page->_panel->transform().children())
    EXPECT_GE(t->localPosition().x + 2 * page->_spinnedCellWidth, left) << t->gameObject().name();
  // An unchanged number of cells means that they are moved to the other end, not created or
  // dropped.
  EXPECT_EQ(page->_panel->transform().children().size(), cells);

  ASSERT_TRUE(Click("casePage/btnOpen"));
  // The client takes the copy off at once; the back end's answer comes only with Settle.
  EXPECT_EQ(w.gps->inventarItems[5], 0);
  Settle();
  CaseMenu* screen = CaseMenu::Find();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->gameObject().activeSelf());
  ASSERT_EQ(screen->_gifts.size(), 1u) << "the back end opened the copy";
  const nlohmann::json params = Login();
  // Six one-digit counts with five separators are 11 characters, so the text is cut after item 5
  // and later items do not matter.
  EXPECT_EQ(std::string(params["r"][4]).substr(0, 11), "0;0;0;0;0;0") << "the copy is spent";

  // Without a copy the page sells the pack for real money.
  MainMenu::ShowBlackMarket();
  w.world.Step();
  ASSERT_TRUE(Shown("casePage/btnBuy"));
  EXPECT_EQ(page->_priceLabel->text(), "$" + std::to_string(page->_currentPack->id));
  ASSERT_TRUE(Click("casePage/btnBuy"));
  EXPECT_EQ(bought, std::vector<std::string>{std::to_string(page->_currentPack->id)});
}

// With case mode off, the same menu call shows the packs page instead. Its day runs by the
// server's clock, which the test pushes past the expiry.
TEST_F(BlackMarketFlow, ThePacksFormHidesAnchorsWithoutAPackStoresTheDayAndRenewsAtMidnight) {
  Vexel::OH->BlackMarketCaseMode = false;
  MainMenu::ShowBlackMarket();
  w.world.Step();
  ASSERT_TRUE(Shown("packsPage"));
  EXPECT_FALSE(Shown("casePage"));
  auto* packs = Find("packsPage")->GetComponent<BlackMarket>();
  // Starts at the first index without a pack, so just the spare anchors and their buttons are
  // checked.
  for (size_t i = BlackMarket::Packs().size(); i < packs->_itemsPoints.size(); ++i) {
    EXPECT_FALSE(packs->_itemsPoints[i]->activeSelf()) << i;
    EXPECT_FALSE(packs->_buyButtons[i]->activeSelf()) << i;
  }
  // Buying an offer hands its pack to the store and readies the skin's unlock report.
  ASSERT_FALSE(BlackMarket::Packs().empty());
  const PackInfo& first = *BlackMarket::Packs().front();
  const int skin = first.items.front().Num;
  ASSERT_TRUE(Click("packsPage/btnBuy0"));
  EXPECT_EQ(bought, std::vector<std::string>{std::to_string(first.id)});
  const auto& unlock = w.is->_itemUnlockStruct;
  EXPECT_EQ(unlock.fi, first.items.front());
  EXPECT_EQ(unlock.unlockType, "buy_for_black_market");
  EXPECT_EQ(unlock.cnt, w.gps->WeaponsSkinsCount[skin]);
  const WSkinDescObj* desc = WeaponSkins::Get(skin);
  ASSERT_NE(desc, nullptr);
  // -1 stands for a skin without weapon parameters.
  EXPECT_EQ(unlock.weaponIdForSkin, desc->weaponParams != nullptr ? desc->weaponParams->id : -1);

  const auto day = std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(ss->getUTC())};
  const std::string text = engine::Prefs::GetString(BlackMarket::TODAYKEY);
  // Ten characters fit a date written like 2027-03-14, with the first dash at index 4.
  ASSERT_EQ(text.size(), 10u) << text;
  EXPECT_EQ(text.substr(0, 4), std::to_string(static_cast<int>(day.year())));
  EXPECT_EQ(text[4], '-');
  // A copy, because _expire itself moves on when the day is renewed.
  const auto expire = BlackMarket::_expire;
  EXPECT_LE(BlackMarket::TimeLeft().count(), 86400);
  // Five seconds past the expiry. The new expiry must lie exactly one day after the old one, not
  // one day after this moment.
  ss->SetServerTime(static_cast<double>(expire.time_since_epoch().count() + 5), engine::Time::realtimeSinceStartup());
  w.world.Step();
  EXPECT_EQ(BlackMarket::_expire, expire + std::chrono::days(1)) << "the next server midnight";
  // OH is shared beyond this test, so the mode is set back for tests that expect the case page.
  Vexel::OH->BlackMarketCaseMode = true;
}

}  // namespace
}  // namespace vexel
