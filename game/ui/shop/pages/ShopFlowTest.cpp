// Offers and the free currency portion bought through the shop's widgets
// against the local back end.
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/shop/pages/BigOfferShop.h"
#include "game/ui/shop/pages/CurrencyPages.h"
#include "game/ui/shop/pages/ShopTesting.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

// The back end sells pack 40 (weapon 3, three of item 1) by offer 1 for 6
// gold and by offer 2 for real money. A new player holds 1000 money and 10 gold.
void ShopTables(nlohmann::json& f) {
  f["service"]["pcs"] = nlohmann::json::array({{{"id", 40}, {"type", 0}, {"price", 0}, {"value", "w3;1;i1;3"}}});
  f["service"]["offer"] = nlohmann::json::array(
      {{{"type", 4}, {"id", 1}, {"expire", "2030-01-01 00:00:00"}, {"params", "40;6;12"}},
       {{"type", 4}, {"id", 2}, {"expire", "2030-01-01 00:00:00"}, {"params", "40;0;0"}}});
}

struct ShopFlow : ::testing::Test, testing::ShopWorld {
  servers::backend::testing::EditedBackend local{ShopTables, "shop-client"};
  std::vector<std::string> bought;  // packs handed to the platform's store
  nlohmann::json Login() { return local.Login("mob@shop", "secret-shop").value_or(nlohmann::json()); }
  void SetUp() override {
    ASSERT_TRUE(local.started());
    ASSERT_TRUE(Start(local.backend().server().Url(), servers::backend::testing::kSecret, Login()));
    Shop::links().buyPack = [this](const PackInfo& p) { bought.push_back(std::to_string(p.id)); };
    Shop::links().moneyNameForPack = [](const PackInfo& p) { return std::optional<std::string>("$" + std::to_string(p.id)); };
  }
};

TEST_F(ShopFlow, AnInGamePackOfferIsPaidInGoldAtTheBackEndAndLosesItsButtons) {
  MainMenu::ShowBank();
  w.world.Step();
  // Offer 1 has a gold price, offer 2 is sold for real money.
  EXPECT_TRUE(Shown("offer1/btnKey"));
  EXPECT_FALSE(Shown("offer1/btnBuy"));
  EXPECT_FALSE(Shown("offer2/btnKey"));
  EXPECT_TRUE(Shown("offer2/btnBuy"));
  for (const char* n : {"offer1", "offer2"}) {
    auto* o = Find(n);
    std::printf("%s at %f %f world %f %f\n", n, o->transform().localPosition().x, o->transform().localPosition().y, o->transform().position().x, o->transform().position().y);
  }
  auto* b = Find("toggleCurrency");
  auto at = engine::ui::testing::ScreenPointOf(*b);
  std::printf("btn at %d %f %f\n", bool(at), at ? at->x : 0, at ? at->y : 0);
  if (at) { auto* hit = engine::ui::EventCamera::Raycast(*at); std::printf("hit %s parent %s\n", hit ? hit->name().c_str() : "-", hit && hit->transform().parent() ? hit->transform().parent()->gameObject().name().c_str() : "-"); }
  ASSERT_TRUE(Click("offer2/btnBuy"));
  EXPECT_EQ(bought, std::vector<std::string>{"40"});

  ASSERT_TRUE(Click("offer1/btnKey"));
  Settle();
  EXPECT_EQ(w.gps->inventarWeapons[3], 1);
  EXPECT_EQ(w.gps->inventarItems[1], 3);
  for (const char* button : {"offer1/btnKey", "offer2/btnBuy"}) EXPECT_FALSE(Shown(button)) << button;
  const nlohmann::json again = Login();
  EXPECT_EQ(again["r"][39], "4") << "6 gold taken";
  EXPECT_EQ(again["r"][4], "0;3;0;2");
}

TEST_F(ShopFlow, AWatchedVideoGivesOneFreeGoldAndStartsASixHourWaitTheBackEndKeepsToo) {
  MainMenu::ShowGold();
  w.world.Step();
  auto& gold = *Find("gold")->GetComponent<GoldCurrencyPage>();
  auto& silver = *Find("silver")->GetComponent<SilverCurrencyPage>();
  gold.AdvertisementCallback(false);  // skipped: nothing
  Settle();
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 10);
  EXPECT_EQ(gold.nextOpenTime(), AdsWatchTimeTracker::MinValue());

  gold.AdvertisementCallback(true);
  Settle();
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 11);
  EXPECT_EQ(gold.nextOpenTime() - ss->getUTC(), std::chrono::hours(6));
  EXPECT_EQ(engine::Prefs::GetString("Next_free_gold_watch_time"), AdsWatchTimeTracker::ToText(gold.nextOpenTime()));
  EXPECT_TRUE(Shown("gold/timer"));
  EXPECT_FALSE(Shown("gold/btnWatch"));
  EXPECT_FALSE(Find("gold/freeCell")->GetComponent<engine::ui::BoxCollider>()->enabled());
  EXPECT_EQ(silver.nextOpenTime(), AdsWatchTimeTracker::MinValue()) << "the silver page has its own wait";

  // A client that forgot its wait is refused by the back end.
  gold.set_nextOpenTime(AdsWatchTimeTracker::MinValue());
  gold.AdvertisementCallback(true);
  Settle();
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 11);
  EXPECT_EQ(Login()["r"][39], "11");
}

}  // namespace
}  // namespace vexel
