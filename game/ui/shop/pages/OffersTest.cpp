// Offer cells, offer dialogs and the offers popup, without a back end.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/ProfileItemDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/shop/pages/BigOfferShop.h"
#include "game/ui/shop/pages/BigPackShop.h"
#include "game/ui/shop/pages/BundleCells.h"
#include "game/ui/shop/pages/CaseKeys.h"
#include "game/ui/shop/pages/CaseStock.h"
#include "game/ui/shop/pages/OfferPopups.h"
#include "game/ui/shop/pages/ShopTesting.h"
#include "game/ui/shop/pages/UIPackItem.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {
namespace {

long long Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The world shared by the tests with a menu. It starts with two bundles and nothing else for sale;
// tests that need other packs parse their own list.
struct Offers : ::testing::Test, testing::ShopWorld {
  Offers() {
    // Each pack's price is made from its id, so an expected price tells which pack a cell is
    // showing.
    PackBox::moneyNameForPack = [](int id) { return std::optional<std::string>("$" + std::to_string(id)); };
    // Two character bundles (skins 2 and 3), no starter pack, no case packs.
    PackBox::parse(nlohmann::json::array({{{"id", 50}, {"type", 6}, {"price", 0}, {"value", "k2;1"}},
                                          {{"id", 51}, {"type", 6}, {"price", 0}, {"value", "k3;1"}}}));
  }
  // Dereferences the lookups unchecked, so it may be called only in a world that has the popup
  // built in.
  OffersPopupDialog& Popup() { return *Plex2UI::FindObject(OffersPopupDialog::kName)->GetComponent<OffersPopupDialog>(); }
  // The product on show, by name.
  std::string ShownProduct() {
    // Joins the names of all active products, so two shown at once would give a run-together name
    // and fail the comparison.
    std::string out;
    for (const auto& p : Popup()._productsItems)
      if (p && p->activeSelf()) out += p->name();
    return out;
  }
};

TEST(OfferCountdown, FormatsUnderADayAsHoursAndOtherwiseInDays) {
  using std::chrono::seconds;
  // 3723 is 3600 + 2 * 60 + 3. The hours carry no leading zero here, unlike on the home-screen
  // cell.
  EXPECT_EQ(BigOfferShop::FormatExpire(seconds(3723)), "1:02:03");
  EXPECT_EQ(BigOfferShop::FormatExpire(seconds(-5)), "0:00:00");
  // 240 seconds are the 4 minutes passed as the last argument.
  const std::string days = BigOfferShop::FormatExpire(seconds(2 * 86400 + 3 * 3600 + 240));
  EXPECT_EQ(days, Localize::Format("ui_timerformatdays", 2, 3, 4));
  // 51 hours is 2 * 24 + 3, the text that would appear if the switch to days were missed.
  EXPECT_NE(days, "51:04:00");
}

TEST(PackCountdown, CountsTheLocalTimeLeftToMidnight) {
  struct Case {
    int hour, minute, second;
    const char* shown;
  } cases[] = {{23, 59, 30, "0:00:30"}, {0, 0, 0, "24:00:00"}, {12, 0, 1, "11:59:59"}};
  // At midnight itself a full day is left, so the text is "24:00:00" and not zero; half a minute
  // before it, "0:00:30".
  for (const Case& c : cases) {
    std::tm local{};
    // The year counts from 1900 and the month from 0, so this is a day in June.
    local.tm_year = 2027 - 1900, local.tm_mon = 5, local.tm_mday = 15;
    // With -1 mktime works out for itself whether summer time applies, which keeps the hour as
    // written.
    local.tm_hour = c.hour, local.tm_min = c.minute, local.tm_sec = c.second, local.tm_isdst = -1;
    EXPECT_EQ(BigPackShop::FormatLeft(BigPackShop::SecondsToMidnight(std::mktime(&local))), c.shown) << c.shown;
  }
}

// Both rows have the same 3723 seconds left. Only expireSeconds differs, and at 172799 the cell
// must leave its label alone.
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
    // The offer has to be complete by now: the first step runs Start, which draws the countdown
    // without waiting a second.
    w.world.Step();
    EXPECT_EQ(cell.label->text(), c.shown) << c.expireSeconds;
  }
}

TEST_F(Offers, TheDiscountDialogWorksOutItsWeaponPerOfferAndShowsNothingForOtherOffers) {
  engine::LogCapture log;
  engine::SceneObject& o = w.world.Spawn("dialog_offer_1");
  // Kept inactive while it is built, so that OfferInit does not run before an offer is set.
  o.SetActive(false);
  auto& dialog = OfferDialogDiscount::Build(o);
  auto weapons = std::make_shared<OfferDiscount>();
  weapons->list = {FastInventar(InventarType::weapons, 3), FastInventar(InventarType::items, 1)};
  auto items = std::make_shared<OfferDiscount>();
  items->list = {FastInventar(InventarType::items, 2)};
  // One dialog takes these in turn. The weapon offer comes first, so a flag or icons carried over
  // would show up in the second row; the third is no discount and must leave the row empty.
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
    // Has to be switched off between rows, because only a new activation fills the dialog again.
    o.SetActive(false);
    w.world.Step();
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is no discount"));
}

TEST_F(Offers, TheBankOfferShowsItsFirstTierAndLeadsToTheBank) {
  // The dialog shows the fourth column, hence the 1200 expected below.
  w.gps->exchangeSpec[1] = {99, 1000, 200, 1200};
  // The key 1 is the tier the dialog should pick; its default of 0 would show "$0" instead.
  OfferBox::bank.Set(1, 0.5f);
  Shop::links().moneyValueStr = [](int row) { return "$" + std::to_string(row); };
  Shop::links().hasMoneyIcon = [] { return false; };
  engine::SceneObject* dialog = Plex2UI::FindObject(OfferDialogBank::kName);
  ASSERT_NE(dialog, nullptr);
  auto* bank = dialog->GetComponent<OfferDialogBank>();
  ASSERT_NE(bank, nullptr);
  ASSERT_TRUE(MenuHooks::hooks().setDialogOffer);
  // The offer is handed over before the dialog is activated, in the order OfferInit relies on.
  MenuHooks::hooks().setDialogOffer(*dialog, std::make_shared<OfferBank>());
  dialog->SetActive(true);
  w.world.Step();
  EXPECT_EQ(bank->_first_item, 1);
  EXPECT_EQ(bank->snValue->text(), "$1");
  EXPECT_EQ(bank->goldValue->text(), "1200");
  EXPECT_FALSE(bank->snIcon->gameObject().activeSelf()) << "no platform icon";
  // Without an icon the price takes over its place, moving from x = -40 to x = -120.
  EXPECT_EQ(bank->snValue->transform().localPosition(), bank->snIcon->transform().localPosition());
  ASSERT_TRUE(engine::ui::testing::Click(w.world, *dialog, "btnBank"));
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_TRUE(Shop().gameObject().activeInHierarchy());
  EXPECT_EQ(Shop()._currentPage, EpicShopMenu::Page::Stocks);
  // The bank list is static and would otherwise carry this tier into other tests.
  OfferBox::bank.clear();
}

TEST_F(Offers, ThePopupPagesAroundAndStepsAsideForATabUntilClosed) {
  engine::LogCapture log;
  Plex2UI::FindAndOpenDialog(OffersPopupDialog::kName);
  w.world.Step();
  ASSERT_TRUE(Popup().gameObject().activeInHierarchy());
  // The fixture has no case pack. That is logged as an error, but the popup still opens with the
  // two bundles.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Incorrect cases stock info"));
  ASSERT_EQ(Popup()._productsItems.size(), 2u);
  // Each product is the bundle's own cell, which sells its pack.
  for (const auto& product : Popup()._productsItems) {
    // The second product is inactive at this point, so the search is asked to include hidden
    // objects.
    auto* cell = product->GetComponentInChildren<CharacterBundleItem>(true);
    ASSERT_NE(cell, nullptr) << product->name();
    EXPECT_EQ("product" + std::to_string(cell->_packId), product->name());
  }
  // The products are shuffled, so the names are read from the list; a fixed 50 or 51 would hold on
  // some runs only.
  const std::string first = ShownProduct(), second = Popup()._productsItems[1]->name();
  EXPECT_EQ(first, Popup()._productsItems[0]->name());
  // The index goes from 0 to -1 and wraps to 1; the click to the right then goes to 2 and wraps
  // back to 0.
  ASSERT_TRUE(engine::ui::testing::Click(w.world, Popup().gameObject(), "btnLeft"));
  EXPECT_EQ(ShownProduct(), second) << "left of the first is the last";
  ASSERT_TRUE(engine::ui::testing::Click(w.world, Popup().gameObject(), "btnRight"));
  EXPECT_EQ(ShownProduct(), first);
  EXPECT_EQ(Popup()._currentToggle, 0);

  // A tab change sends it away and the next one brings it back.
  Plex2Menu::instance()->OpenTab("ARSENAL_ZR", true);
  // The tab change ran HiddeDialog, and the OnDisable that followed armed ReturnShow for the next
  // change.
  w.world.Step();
  EXPECT_FALSE(Popup().gameObject().activeSelf());
  Plex2Menu::instance()->OpenTab("OPTIONS_ZR", true);
  w.world.Step();
  EXPECT_TRUE(Popup().gameObject().activeSelf());
  // Closed by the player, it stays away.
  ASSERT_TRUE(engine::ui::testing::Click(w.world, Popup().gameObject(), "btnClose"));
  // If closing had left the return armed, the first of these tab changes would bring the popup
  // back.
  for (const char* tab : {"ARSENAL_ZR", "OPTIONS_ZR"}) {
    Plex2Menu::instance()->OpenTab(tab, true);
    w.world.Step();
    EXPECT_FALSE(Popup().gameObject().activeSelf()) << tab;
  }
}

TEST_F(Offers, ThePopupWithNothingToOfferClosesAsSoonAsShown) {
  // Both bundles drop out once their skins are owned. With no starter or case pack either, the
  // product list is empty and the popup switches itself off.
  w.gps->playerHasSkins[2] = 1;
  w.gps->playerHasSkins[3] = 1;
  Plex2UI::FindAndOpenDialog(OffersPopupDialog::kName);
  w.world.Step();
  EXPECT_FALSE(Popup().gameObject().activeSelf());
}

// In each row the code is the day divided by the number of packs and the index is the remainder:
// day 31 with 4 packs gives 7 and 3, day 1 with 3 packs gives 0 and 1.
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
  // Two calls with the same list and day must agree, so the shuffle may depend on nothing but its
  // code.
  EXPECT_EQ(CasesStockItem::PackOfTheDay(packs, 10), CasesStockItem::PackOfTheDay(packs, 10));
  // An empty list has no pack to pick and gives null.
  EXPECT_EQ(CasesStockItem::PackOfTheDay({}, 10), nullptr);
}

// The pack's price field picks the deal: 20 stands for five cases at the price of three with a
// factor of 2, and 10 for three at the price of two with a factor of 1.5.
TEST_F(Offers, TheCaseStockSellsFiveForThreeAtTwiceAndThreeForTwoAtOneAndAHalf) {
  std::vector<std::string> bought;
  Shop::links().buyPack = [&](const PackInfo& p) { bought.push_back(std::to_string(p.id)); };
  // The two texts cover a decimal comma with zeros to drop, "4,00" to "4", and a currency sign
  // after the number, which has to survive: 3 times 1.5 becomes "4,50 $".
  Shop::links().moneyNameForPack = [](const PackInfo& p) { return std::optional<std::string>(p.id == 60 ? "4,00" : "3 $"); };
  struct Case {
    int price;
    const char* description;
    const char* price_;
    const char* sale;
  } cases[] = {{20, "ui_5casesforprice3", "4", "8"}, {10, "ui_3casesforprice2", "3 $", "4,50 $"}};
  for (const Case& c : cases) {
    // The id follows the price, so pack 60 gets "4,00" and pack 61 gets "3 $" from the hook above.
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
  // Each pass buys once, and the ids show that the cell sold the pack of its own pass.
  EXPECT_EQ(bought, (std::vector<std::string>{"60", "61"}));
}

TEST(StarterOffer, EndsTwoDaysAfterRegistrationOrAfterTheFirstDayForEarlierPlayers) {
  // The 48 hours run from registration or from this moment, whichever is later. Someone registered
  // a second before it still ends at first + 48 h, while five days after it gives first + 7 days.
  const std::int64_t first = PackBox::STARTER_MINTIME;
  struct Case {
    std::int64_t registered, end;
  } cases[] = {{first - 10 * 86400, first + 48 * 3600}, {first - 1, first + 48 * 3600},
               {first + 3600, first + 3600 + 48 * 3600}, {first + 5 * 86400, first + 7 * 86400}};
  for (const Case& c : cases) EXPECT_EQ(PackBox::StarterExpire(static_cast<double>(c.registered)), c.end) << c.registered;
  using std::chrono::seconds;
  // From a day up the text has days and hours and drops the odd minute; one second less than a day
  // switches to 23 hours and 59 minutes.
  EXPECT_EQ(StartepackBundle::CountdownText(seconds(86400 + 5 * 3600 + 60)), Localize::Format("ui_timeformatdaysandhours", 1, 5));
  EXPECT_EQ(StartepackBundle::CountdownText(seconds(86399)), Localize::Format("ui_timerformathours", 23, 59));
}

TEST_F(Offers, TheStocksPageSellsTheStarterPackInPlaceOfTheCaseStockUntilItIsOwned) {
  std::vector<int> bought;
  Shop::links().buyPack = [&](const PackInfo& p) { bought.push_back(p.id); };
  Shop::links().moneyNameForPack = [](const PackInfo& p) { return std::optional<std::string>("$" + std::to_string(p.id) + ".00"); };
  // The case pack is listed as well, so its absence from the page is due to the starter pack and
  // not to missing data.
  PackBox::parse(nlohmann::json::array({{{"id", 128}, {"type", 128}, {"price", 0}, {"value", "k4;1;i2;3"}},
                                        {{"id", 60}, {"type", 5}, {"price", 20}, {"value", "i5;5"}}}));
  // Registered half an hour ago, 47.5 of the 48 hours remain, which the timer shows as 1 day and
  // 23 hours.
  w.gps->registerTime = static_cast<double>(PackBox::now() - 1800);
  // The end time is static, so a value left by another test has to be cleared before the cell
  // works out its own.
  StartepackBundle::_expire = {};
  MainMenu::ShowBank();
  w.world.Step();
  ASSERT_TRUE(Shown("Stocks/starterBundle"));
  EXPECT_FALSE(Shown("Stocks/casesStock"));
  auto& cell = *Find("Stocks/starterBundle")->GetComponent<StartepackBundle>();
  // The zeros of "$128.00" are dropped, and the sale label shows twice the price.
  EXPECT_EQ(cell._priceLabel->text(), "$128");
  EXPECT_EQ(cell._saleLabel->text(), "$256");
  EXPECT_EQ(cell._timerLabel->text(), Localize::Format("ui_timeformatdaysandhours", 1, 23));
  ASSERT_TRUE(Click("Stocks/starterBundle/btnBuy"));
  EXPECT_EQ(bought, std::vector<int>{128});
  // Once its skin is owned the cell goes and the case pack of the day comes.
  w.gps->playerHasSkins[4] = 1;
  // Owning the skin changes nothing on screen by itself; this message makes the page look at its
  // offers again.
  Vexel::SendMonoMessage("NotifyUpdate");
  w.world.Step();
  EXPECT_FALSE(Shown("Stocks/starterBundle"));
  EXPECT_TRUE(Shown("Stocks/casesStock"));
  // A starter offer whose two days are over hides itself.
  StartepackBundle::_expire = std::chrono::sys_seconds(std::chrono::seconds(PackBox::now() - 1));
  // The skin is taken away again, so that only the expired time can be the reason for hiding.
  w.gps->playerHasSkins[4] = 0;
  cell.gameObject().SetActive(true);
  w.world.Step();
  EXPECT_FALSE(cell.gameObject().activeSelf());
  StartepackBundle::_expire = {};
}

TEST_F(Offers, BundleCellsShowTheirSkinAvatarAndContentsAndATimedOneGoesAtItsEnd) {
  std::int64_t clock = PackBox::now();
  const auto realClock = PackBox::now;
  // The test moves time by hand through this hook. It refers to a local variable, so the real
  // clock is put back at the end.
  PackBox::now = [&clock] { return clock; };
  Shop::links().moneyNameForPack = [](const PackInfo& p) { return std::optional<std::string>("$" + std::to_string(p.id)); };
  w.gps->set_playerName("Ann");
  // Eight entries are needed for index 7, the avatar in the pack below, to exist.
  w.is->avatars.resize(8);
  w.is->avatars[7] = std::make_shared<AvatarObj>();
  // The contents are pairs of item and count: a skin, an avatar, five gold, a weapon and an item,
  // at places 0 to 4.
  PackBox::parse(nlohmann::json::array({{{"id", 50}, {"type", 6}, {"price", 0}, {"value", "k2;1;a7;1;*;5;w3;1;i4;1"}},
                                        {{"id", 52}, {"type", 6}, {"price", 0}, {"value", "k3;1"}}}));
  // Set after parsing and before the page opens. Only this bundle gets an end, and the one without
  // it must outlive it.
  PackBox::FindPack(52)->ExpireTime = clock + 3723;
  MainMenu::ShowBundles();
  w.world.Step();
  auto& kit = *Find("Bundles/bundle50")->GetComponent<CharacterBundleItem>();
  EXPECT_EQ(kit._bundleNameLabel->text(), Localize::T("ui_bundle") + " \"" + Localize::At(Localize::skinName, 2) + "\"");
  EXPECT_EQ(kit._playerNameLabel->text(), "Ann");
  EXPECT_EQ(kit._avatarSprite->spriteName(), "7");
  EXPECT_EQ(kit._saleLabel->text(), "$100");
  // The avatar and the weapon get no content cell.
  std::vector<std::string> cells;
  for (engine::Transform* t : kit._contentPreviewGrid->transform().children()) cells.push_back(t->gameObject().name());
  // Cells are named by the item's place in the pack, so the avatar at 1 and the weapon at 3 leave
  // gaps.
  EXPECT_EQ(cells, (std::vector<std::string>{"content0", "content2", "content4"}));
  // A count label appears for five pieces but not for a single one, and only the skin can be
  // viewed.
  struct Content {
    const char* cell;
    const char* picture;
    RareType rare;
    const char* count;
    bool view;
  } contents[] = {{"content2", "gold", RareType::legendary, "x5", false},
                  {"content4", "item", RareType::standart, "", false},
                  {"content0", "skin", w.is->Skin(2) ? w.is->Skin(2)->rareType : RareType::standart, "", true}};
  for (const Content& c : contents) {
    auto& cell = *Find(std::string("Bundles/bundle50/") + c.cell)->GetComponent<ShopBundleContentPreview>();
    std::string pictures;
    for (const char* name : {"skin", "weaponSkin", "item", "gold", "silver"})
      if (engine::ui::testing::FindByName(cell.gameObject(), name)->activeSelf()) pictures += name;
    // All active pictures are joined, so a cell showing two of them, or none, fails as well.
    EXPECT_EQ(pictures, c.picture) << c.cell;
    EXPECT_EQ(cell.rareType, c.rare) << c.cell;
    EXPECT_EQ(cell._countLabel->gameObject().activeSelf() ? cell._countLabel->text() : "", c.count) << c.cell;
    EXPECT_EQ(cell._viewSprite->activeSelf(), c.view) << c.cell;
  }
  EXPECT_EQ(Find("Bundles/bundle50/content2/name")->GetComponent<engine::ui::Label>()->text(), Localize::zr_gold.value_or(""));
  ASSERT_TRUE(Click("Bundles/bundle50/content0"));
  EXPECT_TRUE(Plex2UI::FindObject("CharacterPreviewRoom")->activeInHierarchy());
  // The click opened the preview room, so the bundles page has to be brought back for the timed
  // cell.
  MainMenu::ShowBundles();
  w.world.Step();

  auto* timed = Find("Bundles/bundle52")->GetComponent<SpecialShopBundle>();
  ASSERT_NE(timed, nullptr);
  // 3723 seconds are 1 hour, 2 minutes and 3 seconds; the seconds are not shown.
  EXPECT_EQ(timed->_timerLabel->text(), Localize::Format("ui_timerformathours", 1, 2));
  // The clock moves to the exact end, so no time at all left must already count as over.
  clock += 3723;
  // More than a second of steps, so that a check made once a second gets its turn.
  w.world.StepSeconds(1.5);
  EXPECT_FALSE(timed->gameObject().activeSelf());
  EXPECT_TRUE(kit.gameObject().activeSelf());
  PackBox::now = realClock;
}

TEST_F(Offers, TheCaseBundleListsItsCaseSkinsRarestFirstAndOpensTheCaseAndASkinsView) {
  ASSERT_GT(w.is->weaponSkins.size(), 6u);
  // Clears the other skins out of every case, so that the cell can list only the three set up
  // below.
  for (const auto& skin : w.is->weaponSkins)
    if (skin) skin->marketCaseType = MarketCaseType::none;
  // The order of the ids is deliberately not that of rarity: legendary 4, epic 5 and rare 3 must
  // come out in that order.
  const std::pair<int, RareType> skins[] = {{3, RareType::rare}, {4, RareType::legendary}, {5, RareType::epic}};
  for (const auto& [id, rare] : skins) {
    w.skin(id).marketCaseType = MarketCaseType::VardoCollection;
    w.skin(id).rareType = rare;
  }
  // Six entries make room for index 5, the case that the pack's "i5" refers to.
  w.is->itemDesc.resize(6);
  auto box = std::make_shared<CaseDescObj>();
  box->marketCaseType = MarketCaseType::VardoCollection;
  box->FillType = CaseDescObj::CaseFillType::All;
  w.is->itemDesc[5] = box;
  std::vector<std::pair<int, int>> opened;
  MenuHooks::hooks().openCase = [&](int num, int kind) { opened.emplace_back(num, kind); };
  PackBox::parse(nlohmann::json::array({{{"id", 60}, {"type", 5}, {"price", 20}, {"value", "i5;5"}}}));
  MainMenu::ShowBank();
  w.world.Step();
  ASSERT_TRUE(Shown("Stocks/casesStock"));
  auto& cell = *Find("Stocks/casesStock")->GetComponent<CasesBundleItem>();
  std::vector<std::string> shown;
  // The children are read in their order in the grid, so this checks the sorting as well as the
  // contents.
  for (engine::Transform* t : cell._grid->transform().children()) shown.push_back(t->gameObject().name());
  EXPECT_EQ(shown, (std::vector<std::string>{"skin4", "skin5", "skin3"}));
  ASSERT_TRUE(Click("Stocks/casesStock/case"));
  // The hook receives the case's item number together with its kind.
  EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{5, static_cast<int>(MarketCaseType::VardoCollection)}}));
  ASSERT_TRUE(Click("Stocks/casesStock/skin5"));
  EXPECT_TRUE(Plex2UI::FindObject(ViewWeaponMenu::kName)->activeInHierarchy());
}

TEST_F(Offers, TheHomePackTileTakesItsIconByItsFirstItemCountsDownAStarterDayAndHidesOnceOwned) {
  const std::pair<WeaponGroup, const char*> groups[] = {{WeaponGroup::pistol, "ico_pack_1"},
                                                        {WeaponGroup::shotgun, "ico_pack_3"},
                                                        {WeaponGroup::tactical, "ico_pack_5"},
                                                        {WeaponGroup::assault, "ico_pack_0"}};
  for (const auto& [group, icon] : groups) {
    // The same weapon changes its group on each pass, so nothing but the group can account for the
    // icon.
    w.weapon(1).weaponGroup = group;
    PackInfo pack;
    pack.items = {FastInventar(InventarType::weapons, 1)};
    EXPECT_EQ(UIPackItem::DefaultIcon(pack), icon);
  }
  PackInfo items;
  // A first item that is no weapon gets this icon; the starter tile below, which begins with a
  // skin, shows it too.
  items.items = {FastInventar(InventarType::items, 4)};
  EXPECT_EQ(UIPackItem::DefaultIcon(items), "ico_pack_2");

  engine::LogCapture log;
  std::int64_t clock = PackBox::now();
  const auto realClock = PackBox::now;
  PackBox::now = [&clock] { return clock; };
  // An hour has passed since registration, and the tile counts a single day from there, so 23
  // hours are left.
  w.gps->registerTime = static_cast<double>(clock - 3600);
  PackBox::parse(nlohmann::json::array({{{"id", 128}, {"type", 128}, {"price", 0}, {"value", "k4;1"}},
                                        {{"id", 50}, {"type", 6}, {"price", 0}, {"value", "k2;1"}}}));
  engine::SceneObject& column = w.world.Spawn("leftMenuButtons");
  engine::SceneObject& starterTile = engine::ui::Tools::AddChild(column, "starter");
  engine::SceneObject& bundleTile = engine::ui::Tools::AddChild(column, "bundle");
  MenuHooks::hooks().setTilePack(starterTile, PackBox::FindPack(128));
  MenuHooks::hooks().setTilePack(bundleTile, PackBox::FindPack(50));
  w.world.Step();
  // The tile will remove itself, after which the plain reference is dead; the Ref turns null and
  // can still be asked.
  engine::Ref<engine::SceneObject> starterRef(&starterTile);
  auto* starter = starterTile.GetComponent<UIPackItem>();
  EXPECT_EQ(starter->sprite->spriteName(), "ico_pack_2");
  EXPECT_EQ(starter->label->text(), "23:00:00");
  // The bundle tile goes once its skin is owned; a plain object holds no tile.
  w.gps->playerHasSkins[2] = 1;
  // The result tells whether the object is a pack tile, not whether it stays: the owned bundle
  // hides itself and still gives true.
  EXPECT_TRUE(MenuHooks::hooks().validateTile(bundleTile));
  EXPECT_FALSE(bundleTile.activeSelf());
  EXPECT_FALSE(MenuHooks::hooks().validateTile(column));
  // Moves the clock by what was left, to the exact end of the starter's day.
  clock += 23 * 3600;
  w.world.StepSeconds(1.5);
  EXPECT_EQ(starterRef.get(), nullptr) << "the starter tile removes itself after its day";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Starterpack timer expire"));
  PackBox::now = realClock;
}

TEST_F(Offers, TheUnlockGunsCellSellsItsPackUntilTheGunsAreUnlocked) {
  std::vector<int> bought;
  Shop::links().buyPack = [&](const PackInfo& p) { bought.push_back(p.id); };
  Shop::links().moneyNameForPack = [](const PackInfo& p) { return std::optional<std::string>("$" + std::to_string(p.id) + ".00"); };
  // The pack with "s0" comes second on purpose: the cell has to find it by its contents and not
  // take the first of its type.
  PackBox::parse(nlohmann::json::array({{{"id", 71}, {"type", 3}, {"price", 0}, {"value", "s1;1"}},
                                        {{"id", 70}, {"type", 3}, {"price", 0}, {"value", "s0;1"}}}));
  MainMenu::ShowBank();
  w.world.Step();
  ASSERT_TRUE(Shown("Stocks/unlockGuns"));
  auto& cell = *Find("Stocks/unlockGuns")->GetComponent<UnlockGunsOffer>();
  EXPECT_EQ(cell._priceLabel->text(), "$70");
  EXPECT_EQ(cell._saleLabel->text(), "$140");
  ASSERT_TRUE(Click("Stocks/unlockGuns/btnBuy"));
  EXPECT_EQ(bought, std::vector<int>{70});
  // Makes sure that index 0 exists and never shrinks a longer list.
  w.gps->inventarSpecItems.resize(std::max<size_t>(w.gps->inventarSpecItems.size(), 1));
  w.gps->inventarSpecItems[0] = 1;
  // No step follows, so the cell has to hide while the message is being handled.
  Vexel::SendMonoMessage("NotifyUpdate");
  EXPECT_FALSE(Shown("Stocks/unlockGuns"));
}

TEST_F(Offers, WithoutAKeyItemTheCounterShowsNoneAndTheKeyShopHidesRowsWithoutAPack) {
  engine::SceneObject& o = w.world.Spawn("keys");
  // The counter needs its label before it is enabled, so the object stays off until both are
  // there.
  o.SetActive(false);
  auto& counter = o.AddComponent<KeyCounter>();
  counter.label = &market::PlaceLabel(o, "label", 0, 0);
  o.SetActive(true);
  // No key item was found, so the id stays at -1 and the label falls back to "0".
  EXPECT_EQ(counter.itemId, -1);
  EXPECT_EQ(counter.label->text(), "0");
  counter.itemId = 5;  // a catalogue item held twice
  // The new count reaches the label only with the message below.
  w.gps->inventarItems[5] = 2;
  Vexel::SendMonoMessage("ItemsCubesUpdate");
  EXPECT_EQ(counter.label->text(), "2");

  engine::SceneObject& d = w.world.Spawn("dialog_keyshop");
  d.SetActive(false);
  auto& shop = KeyShopDialog::Build(d, 3);
  d.SetActive(true);
  EXPECT_TRUE(shop.packs.empty());
  for (const KeyShopItem& row : shop.keyItems) EXPECT_FALSE(row.row->activeSelf());
  shop.onClickItem(0);  // nothing to buy: the dialog just closes
  EXPECT_FALSE(d.activeSelf());
}

// Each row but the first and last fails on one point: 1 is no key, 2 is hidden and 3 is not held.
// That leaves item0 and item4.
TEST_F(Offers, TheKeyListShowsHeldVisibleKeyItemsOnceInCatalogueOrder) {
  struct Item {
    ShopItemType type;
    bool hidden;
    int held;
  } items[] = {{ShopItemType::keys, false, 1}, {ShopItemType::cases, false, 3}, {ShopItemType::keys, true, 2},
               {ShopItemType::keys, false, 0}, {ShopItemType::keys, false, 4}};
  w.is->itemDesc.clear();
  // Longer than the catalogue, so that each item's index has a count.
  w.gps->inventarItems.assign(8, 0);
  for (const Item& item : items) {
    auto d = std::make_shared<ItemDescObj>();
    d->itemType = item.type;
    d->Hidden = item.hidden;
    // Before the push the catalogue's size is the index this item is about to get, which ties its
    // held count to it.
    w.gps->inventarItems[w.is->itemDesc.size()] = item.held;
    w.is->itemDesc.push_back(d);
  }
  engine::SceneObject& d = w.world.Spawn("dialog_keyshop");
  d.SetActive(false);
  KeyShopDialog& shop = KeyShopDialog::Build(d, 1);
  engine::SceneObject& rows = *shop.owned->container;
  // A child left in the container beforehand; it must not be among the rows shown.
  engine::ui::Tools::AddChild(rows, "stale");
  d.SetActive(true);
  auto shown = [&] {
    std::vector<std::string> names;
    for (engine::Transform* t : rows.transform().children())
      if (t->gameObject().activeSelf()) names.push_back(t->gameObject().name());
    return names;
  };
  EXPECT_EQ(shown(), (std::vector<std::string>{"item0", "item4"}));
  // The rows are made once: a key bought later shows on the next run.
  w.gps->inventarItems[3] = 1;
  d.SetActive(false);
  // Opening the dialog again does not make the rows anew, so item3 stays out although it is held
  // by now.
  d.SetActive(true);
  EXPECT_EQ(shown(), (std::vector<std::string>{"item0", "item4"}));
}

}  // namespace
}  // namespace vexel
