// Offer cells, offer dialogs and the offers popup, without a back end.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/base/Log.h"
#include "game/app/Localize.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/shop/pages/BigOfferShop.h"
#include "game/ui/shop/pages/CaseStock.h"
#include "game/ui/shop/pages/OfferPopups.h"
#include "game/ui/shop/pages/ShopTesting.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {
namespace {

long long Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

struct Offers : ::testing::Test, testing::ShopWorld {
  Offers() {
    PackBox::moneyNameForPack = [](int id) { return std::optional<std::string>("$" + std::to_string(id)); };
    // Two character bundles (skins 2 and 3), no starter pack, no case packs.
    PackBox::parse(nlohmann::json::array({{{"id", 50}, {"type", 6}, {"price", 0}, {"value", "k2;1"}},
                                          {{"id", 51}, {"type", 6}, {"price", 0}, {"value", "k3;1"}}}));
  }
  OffersPopupDialog& Popup() { return *Plex2UI::FindObject(OffersPopupDialog::kName)->GetComponent<OffersPopupDialog>(); }
  // The product on show, by name.
  std::string ShownProduct() {
    std::string out;
    for (const auto& p : Popup()._productsItems)
      if (p && p->activeSelf()) out += p->name();
    return out;
  }
};

TEST(OfferCountdown, FormatsUnderADayAsHoursAndOtherwiseInDays) {
  using std::chrono::seconds;
  EXPECT_EQ(BigOfferShop::FormatExpire(seconds(3723)), "1:02:03");
  EXPECT_EQ(BigOfferShop::FormatExpire(seconds(-5)), "0:00:00");
  const std::string days = BigOfferShop::FormatExpire(seconds(2 * 86400 + 3 * 3600 + 240));
  EXPECT_EQ(days, Localize::Format("ui_timerformatdays", 2, 3, 4));
  EXPECT_NE(days, "51:04:00");
}

TEST_F(Offers, TheOfferCellCountsDownOnTheUtcClockUnlessTwoDaysWereLeft) {
  struct Case {
    int expireSeconds;
    long long left;
    const char* shown;
  } cases[] = {{3723, 3723, "01:02:03"}, {172799, 3723, "unchanged"}};
  for (const Case& c : cases) {
    engine::SceneObject& o = w.world.Spawn("offerCell");
    auto& cell = o.AddComponent<UIOfferItem>();
    cell.label = &market::PlaceLabel(o, "label", 0, 0);
    cell.label->set_text("unchanged");
    cell.offer = std::make_shared<Offer>();
    cell.offer->expire = Now() + c.left;
    cell.offer->expireSeconds = c.expireSeconds;
    w.world.Step();
    EXPECT_EQ(cell.label->text(), c.shown) << c.expireSeconds;
  }
}

TEST_F(Offers, TheDiscountDialogWorksOutItsWeaponPerOfferAndShowsNothingForOtherOffers) {
  engine::LogCapture log;
  engine::SceneObject& o = w.world.Spawn("dialog_offer_1");
  o.SetActive(false);
  auto& dialog = OfferDialogDiscount::Build(o);
  auto weapons = std::make_shared<OfferDiscount>();
  weapons->list = {FastInventar(InventarType::weapons, 3), FastInventar(InventarType::items, 1)};
  auto items = std::make_shared<OfferDiscount>();
  items->list = {FastInventar(InventarType::items, 2)};
  struct Shown {
    std::shared_ptr<Offer> offer;
    bool weapon;
    size_t icons;
  } shown[] = {{weapons, true, 2}, {items, false, 1}, {std::make_shared<OfferPack>(), false, 0}};
  for (const Shown& s : shown) {
    dialog.offer = s.offer;
    o.SetActive(true);
    EXPECT_EQ(dialog.isWeapon, s.weapon);
    size_t icons = 0;
    for (engine::Transform* t : dialog.cont->transform().children()) icons += t->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(icons, s.icons);
    o.SetActive(false);
    w.world.Step();
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is no discount"));
}

TEST_F(Offers, ThePopupPagesAroundAndStepsAsideForATabUntilClosed) {
  engine::LogCapture log;
  Plex2UI::FindAndOpenDialog(OffersPopupDialog::kName);
  w.world.Step();
  ASSERT_TRUE(Popup().gameObject().activeInHierarchy());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Incorrect cases stock info"));
  ASSERT_EQ(Popup()._productsItems.size(), 2u);
  const std::string first = ShownProduct(), second = Popup()._productsItems[1]->name();
  EXPECT_EQ(first, Popup()._productsItems[0]->name());
  ASSERT_TRUE(engine::ui::testing::Click(w.world, Popup().gameObject(), "btnLeft"));
  EXPECT_EQ(ShownProduct(), second) << "left of the first is the last";
  ASSERT_TRUE(engine::ui::testing::Click(w.world, Popup().gameObject(), "btnRight"));
  EXPECT_EQ(ShownProduct(), first);
  EXPECT_EQ(Popup()._currentToggle, 0);

  // A tab change sends it away and the next one brings it back.
  Plex2Menu::instance()->OpenTab("ARSENAL_ZR", true);
  w.world.Step();
  EXPECT_FALSE(Popup().gameObject().activeSelf());
  Plex2Menu::instance()->OpenTab("OPTIONS_ZR", true);
  w.world.Step();
  EXPECT_TRUE(Popup().gameObject().activeSelf());
  // Closed by the player, it stays away.
  ASSERT_TRUE(engine::ui::testing::Click(w.world, Popup().gameObject(), "btnClose"));
  for (const char* tab : {"ARSENAL_ZR", "OPTIONS_ZR"}) {
    Plex2Menu::instance()->OpenTab(tab, true);
    w.world.Step();
    EXPECT_FALSE(Popup().gameObject().activeSelf()) << tab;
  }
}

TEST_F(Offers, ThePopupWithNothingToOfferClosesAsSoonAsShown) {
  w.gps->playerHasSkins[2] = 1;
  w.gps->playerHasSkins[3] = 1;
  Plex2UI::FindAndOpenDialog(OffersPopupDialog::kName);
  w.world.Step();
  EXPECT_FALSE(Popup().gameObject().activeSelf());
}

TEST(CaseStockPick, TheDayOfTheMonthGivesTheShuffleCodeAndTheIndex) {
  struct Case {
    int day;
    size_t packs;
    std::uint32_t code;
    size_t index;
  } cases[] = {{10, 4, 2, 2}, {31, 4, 7, 3}, {1, 3, 0, 1}, {5, 1, 5, 0}};
  for (const Case& c : cases) {
    const auto pick = CasesStockItem::PickForDay(c.day, c.packs);
    EXPECT_EQ(pick.code, c.code) << c.day;
    EXPECT_EQ(pick.index, c.index) << c.day;
  }
  // Every player's copy of the list gives the same pack on one day.
  std::vector<PackBox::Pack> packs;
  for (int id = 1; id <= 4; ++id) {
    packs.push_back(std::make_shared<PackInfo>());
    packs.back()->id = id;
  }
  EXPECT_EQ(CasesStockItem::PackOfTheDay(packs, 10), CasesStockItem::PackOfTheDay(packs, 10));
  EXPECT_EQ(CasesStockItem::PackOfTheDay({}, 10), nullptr);
}

TEST_F(Offers, TheCaseStockSellsFiveForThreeAtTwiceAndThreeForTwoAtOneAndAHalf) {
  std::vector<std::string> bought;
  Shop::links().buyPack = [&](const PackInfo& p) { bought.push_back(std::to_string(p.id)); };
  Shop::links().moneyNameForPack = [](const PackInfo& p) { return std::optional<std::string>(p.id == 60 ? "4,00" : "3 $"); };
  struct Case {
    int price;
    const char* description;
    const char* price_;
    const char* sale;
  } cases[] = {{20, "ui_5casesforprice3", "4", "8"}, {10, "ui_3casesforprice2", "3 $", "4,50 $"}};
  for (const Case& c : cases) {
    PackBox::parse(nlohmann::json::array({{{"id", c.price == 20 ? 60 : 61}, {"type", 5}, {"price", c.price}, {"value", "i5;5"}}}));
    engine::SceneObject& parent = w.world.Spawn("stocks");
    auto& cell = CasesStockItem::Build(parent);
    w.world.Step();
    EXPECT_EQ(cell._descriptionLabel->text(), Localize::T(c.description)) << c.price;
    EXPECT_EQ(cell._countLabel->text(), "x5");
    EXPECT_EQ(cell._priceLabel->text(), c.price_) << c.price;
    EXPECT_EQ(cell._saleLabel->text(), c.sale) << c.price;
    cell.OnBuyClick();
  }
  EXPECT_EQ(bought, (std::vector<std::string>{"60", "61"}));
}

}  // namespace
}  // namespace vexel
