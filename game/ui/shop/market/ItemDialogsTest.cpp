// The buy and rent dialogs of the arsenal, clicked against the local back end.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/ui/UITesting.h"
#include "engine/render/Material.h"
#include "game/app/AssetHolders.h"
#include "game/app/ResourceManager.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/ui/arsenal/market/BuyItemDialog.h"
#include "game/ui/arsenal/market/RentItemDialog.h"
#include "game/ui/shop/market/MarketTesting.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

// Item 3 costs 50 money a piece; special item 0 costs 50, 250 and 800 money by
// the day, week and for good, item 2 3 gold a day. A new player holds 1000
// money, 10 gold and two pieces of item 3.
struct ItemDialogs : ::testing::Test, testing::MarketWorld {
  // The back end's price for special item 2 is edited to agree with the gold price that SetUp
  // gives the client; the rental is paid by the back end's figures.
  servers::backend::testing::EditedBackend local{
      [](nlohmann::json& f) { f["price"]["specitem2"] = "s2;*3;0;0"; }, "item-dialogs"};

  // Logs a new player in and hands its id and token to the client. Balances, items and prices are
  // set by hand to the values the back end holds, so that expected results can be worked out from
  // either side.
  void SetUp() override {
    ASSERT_TRUE(local.started());
    ss->phpSecret = servers::backend::testing::kSecret;
    ss->phpServer = local.backend().server().Url();
    const auto params = local.Login("mob@dialogs", "secret-dialogs");
    ASSERT_TRUE(params);
    const int id = std::stoi((*params)["id"].get<std::string>());
    ss->playerIdSource = [id] { return id; };
    ss->secret_token = (*params)["token"].get<std::string>();
    w.gps->playerId = id;
    w.gps->playerMoney = 1000;
    w.gps->playerMoney3 = 10;
    w.gps->inventarItems[3] = 2;
    w.gps->inventarItemPrice1[3] = PriceValue(50, false);
    w.gps->specItemsPrice1[0] = {PriceValue(50, false), PriceValue(250, false), PriceValue(800, false)};
    // Just the day term has a price, which leaves the week and unlimited terms without one.
    w.gps->specItemsPrice1[2] = {PriceValue(3, true)};
  }
  // Opens a dialog for an item. The object is switched off first so that itemId is in place when
  // it is enabled again, even if the dialog was already open. Each call returns the same
  // component, so earlier references stay usable.
  template <class T>
  T& Show(int item) {
    engine::SceneObject& o = Object(T::kName);
    o.SetActive(false);
    T& d = *o.GetComponent<T>();
    d.itemId = item;
    o.SetActive(true);
    w.world.Step();
    return d;
  }
};

// The steps build on each other, each starting from the count the last one left. The slider's
// range runs from 1 to 101, while typed text may go beyond it. The upper limit keeps the total
// within 32 bits: INT32_MAX / 50 is 42949672, which costs 2147483600.
TEST_F(ItemDialogs, TheCountFollowsSliderTextAndButtons) {
  BuyItemDialog& d = Show<BuyItemDialog>(3);
  struct Step {
    const char* name;
    std::function<void()> act;
    int count;
  } steps[] = {
      {"shown", [] {}, 1},
      {"minus at 1", [&] { ASSERT_TRUE(Click(d.gameObject(), "dec")); }, 1},
      {"plus", [&] { ASSERT_TRUE(Click(d.gameObject(), "inc")); }, 2},
      {"the slider's end", [&] { d.slider->set_value(1); }, 101},
      {"typed past the slider", [&] { d.cnt->set_value("150"); }, 150},
      {"typed 0", [&] { d.cnt->set_value("0"); }, 1},
      {"typed negative", [&] { d.cnt->set_value("-5"); }, 1},
      {"typed letters", [&] { d.cnt->set_value("abc"); }, 1},
      {"typed past 32 bits of price", [&] { d.cnt->set_value("99999999999"); }, INT32_MAX / 50},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(d.itemCount, s.count) << s.name;
    EXPECT_EQ(d.btn->text->text(), std::to_string(int64_t{s.count} * 50)) << s.name;
  }
  // The last step left the count at 42949672, far beyond the slider's range.
  EXPECT_FLOAT_EQ(d.slider->value(), 1.0f) << "counts past 101 put the slider at its end";
}

TEST_F(ItemDialogs, BuyingPaysThroughTheBackEndOrOpensTheShop) {
  BuyItemDialog& d = Show<BuyItemDialog>(3);
  d.cnt->set_value("21");  // 1050: more than the money
  ASSERT_TRUE(Click(d.gameObject(), "buy"));
  EXPECT_FALSE(d.gameObject().activeSelf()) << "dialogs close for the shop";
  EXPECT_TRUE(Object("Shop_menu_ZR2").activeSelf());
  EXPECT_EQ(ss->queuedCount(), 0u) << "nothing sent";
  // Three pieces cost 150, so 1000 becomes 850, and the two pieces already held become five.
  Show<BuyItemDialog>(3).cnt->set_value("3");
  ASSERT_TRUE(Click(d.gameObject(), "buy"));
  Settle();
  EXPECT_EQ(w.gps->playerMoney, 850);
  EXPECT_EQ(w.gps->inventarItems[3], 5);
}

TEST_F(ItemDialogs, RentTermsArePaidInTheirOwnCurrency) {
  RentItemDialog& d = Show<RentItemDialog>(2);
  EXPECT_TRUE(d.buttons[0]->activeSelf());
  EXPECT_FALSE(d.buttons[1]->activeSelf()) << "a term without a price is not offered";
  EXPECT_FALSE(d.buttons[2]->activeSelf());
  // Shown three times, one click: one request.
  Show<RentItemDialog>(2);
  Show<RentItemDialog>(2);
  ASSERT_TRUE(Click(d.gameObject(), "term_day"));
  Settle();
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 7) << "a gold price is paid in gold";
  EXPECT_EQ(w.gps->playerMoney, 1000);
  constexpr int kBackendNow = 1735776000;  // the test back end's clock
  // One day is 86400 seconds, counted from the back end's clock and not from the local one.
  EXPECT_EQ(w.gps->inventarSpecItems[2], kBackendNow + 86400);

  // Lowers just the client's balance; the back end still holds 1000. The unlimited term at 800 is
  // now too dear, so the dialog closes without sending a request.
  w.gps->playerMoney = 700;
  Show<RentItemDialog>(0);
  ASSERT_TRUE(Click(d.gameObject(), "term_unlimit"));
  EXPECT_FALSE(d.gameObject().activeSelf());
  EXPECT_EQ(ss->queuedCount(), 0u);
  EXPECT_EQ(w.gps->playerMoney, 700);
  Show<RentItemDialog>(0);
  ASSERT_TRUE(Click(d.gameObject(), "term_week"));
  Settle();
  // Taking 250 from the client's own 700 would give 450; 750 shows that the balance comes from the
  // answer.
  EXPECT_EQ(w.gps->playerMoney, 750) << "the back end's balance: 1000 less 250";
}

TEST_F(ItemDialogs, BothDialogsShowTheItemsPicture) {
  auto item = std::make_shared<engine::Texture>("tx", 1, 1);
  Vexel::RM->gameItemsTex.Preset(3, item);
  EXPECT_EQ(Show<BuyItemDialog>(3).tx->mainTexture(), item);
  // Drops the preset picture so that it does not stay in the shared cache.
  Vexel::RM->gameItemsTex.Clear();

  // The special items' pictures come with the second pack: the dialog waits for it.
  RentItemDialog& d = Show<RentItemDialog>(2);
  EXPECT_EQ(d.tx->mainTexture(), nullptr);
  engine::SceneObject& pack = w.world.Spawn("Assets2");
  // The pack stays inactive until its pictures are set, so that it is enabled with them in place.
  // The picture for special item 2 sits at index 2.
  pack.SetActive(false);
  auto& holder = pack.AddComponent<AssetsScript2>();
  holder.specItemsInvTex = {nullptr, nullptr, std::make_shared<engine::Texture>("tx", 1, 1)};
  pack.SetActive(true);
  // Gives the open dialog time to notice the pack; it is not shown again in between.
  w.world.StepSeconds(2.1);
  EXPECT_EQ(d.tx->mainTexture(), holder.specItemsInvTex[2]);
  // The step lets the destruction take effect before the test ends, so no later test finds this
  // pack.
  engine::Object::Destroy(&pack);
  w.world.Step();
}

}  // namespace
}  // namespace vexel
