// The home screen's offer and pack cells of the assembled client as a player
// sees them: one cell per offer and pack the back end sends, each tappable and
// opening its dialog, and the dialogs leading on to their shop pages.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/app/Localize.h"
#include "game/data/InventarType.h"
#include "game/platform/mobile/PlatformMobile.h"
#include "game/ui/arsenal/cells/BonusBox.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/pages/OfferPopups.h"
#include "game/ui/shop/pages/PresentationWidget.h"
#include "game/ui/shop/pages/SpecialItemsMenu.h"
#include "game/ui/shop/pages/UIPackItem.h"
#include "game/ui/shop/widgets/PriceButton.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

class ShopOffers : public testing::MenuClient {
 protected:
  bool BackHome() {
    if (!Tap(InUi("HomeButton")) || !RunUntil([] { return Shown("home"); }, 10)) return false;
    Wait(0.5);
    DismissDialogs();
    return Shown("home");
  }
};

// Without a starter pack on offer the home screen's column offers the day of all guns.
TEST_F(ShopOffers, TheHomeScreensOfferAndPackCellsOpenTheirDialogsAndPages) {
  ASSERT_TRUE(StartUp(false, false, FixtureWithoutStarterPack()));
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(RunUntil([] { return Shown("home/pack70") && Shown("home/offer3"); }, 10));
  auto* pack = InUi("home/pack70")->GetComponent<UIPackItem>();
  ASSERT_TRUE(pack && pack->info);
  EXPECT_EQ(pack->info->id, 70);
  auto* offer = InUi("home/offer3")->GetComponent<UIOfferItem>();
  ASSERT_TRUE(offer && offer->offer);
  EXPECT_EQ(offer->offer->id, 3);

  // The discount on armour plates: its item in the dialog, then the items shop with its boxes.
  ASSERT_TRUE(Tap(InUi("home/offer3")));
  ASSERT_TRUE(RunUntil([] { return Shown("dialog_offer_1"); }, 10));
  engine::SceneObject* icon = InUi("dialog_offer_1/icon0");
  ASSERT_TRUE(icon && icon->GetComponent<ItemDescIcon>());
  EXPECT_EQ(icon->GetComponent<ItemDescIcon>()->fi(), FastInventar(InventarType::items, 1));
  EXPECT_EQ(InUi("dialog_offer_1/icon1"), nullptr);
  ASSERT_TRUE(Tap(InUi("dialog_offer_1/btnOk")));
  ASSERT_TRUE(RunUntil([] { return Shown("items_menu"); }, 10));
  EXPECT_FALSE(Shown("dialog_offer_1"));
  ASSERT_TRUE(Tap(InUi("items_menu/filter2")));
  ASSERT_TRUE(RunUntil([] { return Shown("items_menu/item6"); }, 10));
  EXPECT_NE(InUi("items_menu/item6")->GetComponent<BoxSpecItem>(), nullptr) << "a box's cell";
  EXPECT_EQ(InUi("items_menu/item5")->GetComponent<BoxSpecItem>(), nullptr) << "a case's cell";
  EXPECT_NE(InUi("items_menu/item5")->GetComponent<SpecItem>(), nullptr);
  // A box's cell opens the box dialog with a cell per record of what it may hold.
  ASSERT_TRUE(Tap(InUi("items_menu/item6")));
  ASSERT_TRUE(RunUntil([] { return Shown("dialog_box"); }, 10));
  engine::SceneObject* record = InUi("dialog_box/cell2");
  EXPECT_TRUE(record && record->activeInHierarchy() && record->GetComponent<ItemBox>());
  EXPECT_EQ(InUi("dialog_box/cell3"), nullptr);
  DismissDialogs();

  // The day of all guns opens the bank, where the pack offer sells at a sale price.
  ASSERT_TRUE(BackHome());
  ASSERT_TRUE(Tap(InUi("home/pack70")));
  ASSERT_TRUE(RunUntil([] { return Shown("Stocks"); }, 10));
  Wait(0.5);
  engine::SceneObject* key = InUi("offer2/btnKey");
  auto* sale = key ? key->GetComponent<SaleKeyButton>() : nullptr;
  ASSERT_TRUE(sale && sale->textLabel() && sale->oldPriceLabel);
  EXPECT_EQ(sale->textLabel()->text(), "50");
  EXPECT_EQ(sale->oldPriceLabel->text(), "100");
}

// The bank offer on currency row 1: its cell opens its dialog with the store's price
// of the row's offer product and the row's amount, and the dialog leads to the bank.
TEST_F(ShopOffers, TheBankOfferOpensItsDialogWithTheOfferProductsPriceAndLeadsToTheBank) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(RunUntil([] { return Shown("home/offer4"); }, 10));
  auto* cell = InUi("home/offer4")->GetComponent<UIOfferItem>();
  ASSERT_TRUE(cell && cell->offer);
  EXPECT_EQ(cell->offer->type, 2);

  ASSERT_TRUE(Tap(InUi("home/offer4")));
  ASSERT_TRUE(RunUntil([] { return Shown("dialog_offer_2"); }, 10));
  auto* bank = InUi("dialog_offer_2")->GetComponent<OfferDialogBank>();
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(bank->_first_item, 1);
  ASSERT_TRUE(bank->snValue && bank->goldValue);
  EXPECT_EQ(bank->snValue->text(), "$0.99") << "the store lists the offer product";
  EXPECT_EQ(bank->goldValue->text(), "240");
  ASSERT_TRUE(Tap(InUi("dialog_offer_2/btnBank")));
  ASSERT_TRUE(RunUntil([] { return Shown("Stocks"); }, 10));
  EXPECT_FALSE(Shown("dialog_offer_2"));
}

// The shipped back end offers a new player the starter pack: the stocks page's
// carousel carries its tile, which counts down the offer's two days, and each
// tile shows its product's name and price (the packs here ship no item pictures).
TEST_F(ShopOffers, TheCarouselsTilesShowTheirProductsAndTheStarterTileCountsDown) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("home_stocks")));
  ASSERT_TRUE(RunUntil([] { return Shown("Stocks"); }, 10));
  ASSERT_TRUE(RunUntil([] { return Shown("presentation/starter"); }, 10));
  auto* starter = InUi("presentation/starter")->GetComponent<UIPresentationItemWithTimer>();
  ASSERT_TRUE(starter && starter->_timerLabel);
  Wait(0.5);
  EXPECT_TRUE(starter->_timerLabel->gameObject().activeInHierarchy());
  // Two days from the registration a moment ago: one day and 23 whole hours left (two
  // whole days while the offer's clock still reads the registration's second).
  const std::string left = starter->_timerLabel->text();
  EXPECT_TRUE(left == Localize::Format("ui_timeformatdaysandhours", 1, 23) ||
              left == Localize::Format("ui_timeformatdaysandhours", 2, 0))
      << left;

  const auto label = [](engine::SceneObject* scope, std::string_view name) {
    engine::SceneObject* o = scope != nullptr ? FirstOf(*scope, name) : nullptr;
    auto* l = o != nullptr ? o->GetComponent<engine::ui::Label>() : nullptr;
    return l != nullptr && o->activeInHierarchy() ? l->text() : std::string("<hidden>");
  };
  // The stocks page's own starter cell sells the same pack at the same price.
  const std::string price = label(InUi("starterBundle"), "price");
  ASSERT_FALSE(price.empty());
  const struct {
    std::string tile, name, price;
  } tiles[] = {
      {"starter", Localize::At(Localize::skinName, 4), price},
      {"bundle61", Localize::T("ui_bundle") + " \"" + Localize::At(Localize::skinName, 3) + "\"", price},
      {"cases", Localize::T("ui_btn_cases"), price},
  };
  for (const auto& t : tiles) {
    SCOPED_TRACE(t.tile);
    engine::SceneObject* tile = InUi("presentation/" + t.tile);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(label(tile, "name"), t.name);
    EXPECT_EQ(label(tile, "price"), t.price);
    EXPECT_NE(FirstOf(*tile, "icon")->GetComponent<engine::ui::TextureWidget>(), nullptr) << "the product's picture";
  }
}

// Once the pack of pictures is there, a tile shows the picture of its pack's first
// item: a starter pack led by gold (the pack has pictures of money, not of skins).
TEST_F(ShopOffers, TheCarouselsStarterTileShowsThePictureOfItsFirstItem) {
  ASSERT_TRUE(StartUp(false, false, EditedFixture([](nlohmann::json& f) {
                        for (nlohmann::json& pack : f["service"]["pcs"])
                          if (pack["id"] == 128) pack["value"] = "*0;25;k4;1";
                      })));
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("home_stocks")));
  ASSERT_TRUE(RunUntil([] { return Shown("Stocks"); }, 10));
  ASSERT_TRUE(RunUntil([] { return Shown("presentation/starter"); }, 10));
  ASSERT_TRUE(RunUntil([] { return Vexel::RM && Vexel::RM->minASS2; }, 30));
  const auto gold = Vexel::RM->getTextureByFI(static_cast<int>(InventarType::coin), 0, 0);
  ASSERT_NE(gold, nullptr);
  auto* icon = FirstOf(*InUi("presentation/starter"), "icon")->GetComponent<engine::ui::TextureWidget>();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(RunUntil([icon, gold] { return icon->mainTexture() == gold; }, 5));
}

// With the phone's web payment on, leaving the shop the first time tells the
// player once, never again.
TEST_F(ShopOffers, LeavingTheShopAnnouncesTheWebPaymentOnce) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  // The switch the profile's "payment" sets (its web store is not part of this test).
  auto* phone = dynamic_cast<PlatformMobile*>(Vexel::SN.get());
  ASSERT_NE(phone, nullptr);
  phone->EnableWebPayment = true;
  const auto notice = [] {
    auto* box = Plex2UI::FindDialog<MessageBox>("dialog_message");
    return box != nullptr && box->gameObject().activeInHierarchy() && box->label &&
           box->label->text() == Localize::T("ru_storeactive");
  };
  ASSERT_FALSE(Localize::T("ru_storeactive").empty());
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    ASSERT_TRUE(Tap(InUi("home_stocks")));
    ASSERT_TRUE(RunUntil([] { return Shown("Stocks"); }, 10));
    EXPECT_FALSE(notice()) << "not while the shop is shown";
    ASSERT_TRUE(Tap(InUi("HomeButton")));
    ASSERT_TRUE(RunUntil([] { return Shown("home"); }, 10));
    Wait(0.5);
    EXPECT_EQ(notice(), visit == 0);
    DismissDialogs();
  }
}

}  // namespace
}  // namespace vexel
