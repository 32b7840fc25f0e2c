// The shop tab's pages as the main menu's shortcuts and the page toggles open them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITesting.h"
#include "game/ui/arsenal/market/BuyItemDialog.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/PlexLocalize.h"
#include "game/ui/shop/pages/ShopTesting.h"
#include "game/ui/shop/pages/WeaponExpShop.h"
#include "game/ui/shop/widgets/VIPDialog30.h"

namespace vexel {
namespace {

using Page = EpicShopMenu::Page;

// Each test gets a ShopWorld of its own, so prices, balances and markers set in one test do not
// reach the next. ShopInstalled is the first member of that world: it registers the pages before
// the rest is built and undoes the registration last.
struct ShopPages : ::testing::Test, testing::ShopWorld {
  // The page objects on show, by name.
  std::vector<std::string> ShownPages() {
    // Names come out in kPageNames order and only while the whole chain of parents is active, so
    // the list is empty when another tab is open. Comparing it with a one-name vector checks both
    // that the page shows and that the others are hidden.
    std::vector<std::string> out;
    for (const char* name : EpicShopMenu::kPageNames)
      if (Shown(name)) out.emplace_back(name);
    return out;
  }
};

// The table pairs each shortcut with the page it must reach. The pairs are not all name for name:
// ShowCases leads to Cases, while ShowShopPage(ShopPage::Cases) leads to Stocks, as ShowBank does.
TEST_F(ShopPages, EveryShortcutOpensTheShopTabOnItsPage) {
  struct Shortcut {
    const char* name;
    std::function<void()> open;
    const char* page;
  } shortcuts[] = {
      {"ShowBundles", MainMenu::ShowBundles, "Bundles"},
      {"ShowBank", MainMenu::ShowBank, "Stocks"},
      {"ShowCases", MainMenu::ShowCases, "Cases"},
      {"ShowStocks", MainMenu::ShowStocks, "Stocks"},
      {"ShowBlackMarket", MainMenu::ShowBlackMarket, "BlackMarket"},
      {"ShowBoostX2", MainMenu::ShowBoostX2, "WeaponExp"},
      {"ShowGold", MainMenu::ShowGold, "Currency"},
      {"ShowBucks", MainMenu::ShowBucks, "Currency"},
      {"ShowShopPage(Bundles)", [] { MainMenu::ShowShopPage(ShopPage::Bundles); }, "Bundles"},
      {"ShowShopPage(Cases) opens the bank", [] { MainMenu::ShowShopPage(ShopPage::Cases); }, "Stocks"},
      {"ShowShopPage(BlackMarket)", [] { MainMenu::ShowShopPage(ShopPage::BlackMarket); }, "BlackMarket"},
  };
  for (const Shortcut& s : shortcuts) {
    // Going to another tab first makes each shortcut open the shop tab by itself. Without this, a
    // shortcut that only switched pages would pass on the tab the previous row left open.
    Plex2Menu::instance()->OpenTab("ARSENAL_ZR", false);
    w.world.Step();
    s.open();
    w.world.Step();
    EXPECT_TRUE(Shop().gameObject().activeInHierarchy()) << s.name;
    EXPECT_EQ(ShownPages(), std::vector<std::string>{s.page}) << s.name;
    // The page and its toggle are separate objects, so a page opened from code must also move the
    // toggle bar along.
    EXPECT_TRUE(Find(std::string("toggle") + s.page)->GetComponent<engine::ui::Toggle>()->value()) << s.name;
  }
}

TEST_F(ShopPages, TheBoostPageShowsTheBoostIndicatorAndTheVipOffer) {
  // The price is in place before the page opens. With 150 set, the gold button is the one
  // expected, and its label reads the number back.
  w.gps->vipPrice[VIPDialog30::kTariff][0] = 150;
  MainMenu::ShowBoostX2();
  w.world.Step();
  EXPECT_TRUE(Shown("WeaponExp/boostX2/inactive"));
  EXPECT_FALSE(Shown("WeaponExp/boostX2/active"));
  EXPECT_TRUE(Shown("WeaponExp/VIPDialog30/buy/buy_gold"));
  EXPECT_FALSE(Shown("WeaponExp/VIPDialog30/buy/buy_real"));
  EXPECT_EQ(Find("WeaponExp/VIPDialog30/buy/buy_gold/price")->GetComponent<engine::ui::Label>()->text(), "150");
}

// The boost page sells the catalogue's experience cards, each through the buy
// dialog, and the doubler for a period: short of its gold, the currency page.
TEST_F(ShopPages, TheBoostPageSellsTheExperienceCardsAndTheDoubler) {
  const auto& cards = w.is->expCards();
  ASSERT_FALSE(cards.empty()) << "the catalogue has no experience card";
  const ExpCardObj& card = *cards[0];
  // The resize makes card.id a valid index. Entries it adds are zero, which is where the "x0"
  // expected below comes from.
  w.gps->inventarItems.resize(static_cast<size_t>(card.id) + 1);
  w.gps->specItemsPrice1.resize(WeaponExpShop::kDoubler + 1);
  // The digit in the names x2_1 and x2_2 is the index into these prices: x2_1 costs 100 and x2_2
  // costs 300.
  w.gps->specItemsPrice1[WeaponExpShop::kDoubler] = {PriceValue(20, true), PriceValue(100, true),
                                                     PriceValue(300, true)};
  w.gps->playerMoney3 = 50;
  MainMenu::ShowBoostX2();
  w.world.Step();
  const std::string slot = "WeaponExp/weaponExpShop/expCard";
  auto text = [&](const std::string& path) { return Find(path)->GetComponent<engine::ui::Label>()->text(); };
  EXPECT_EQ(text(slot + "/exp"), "+" + std::to_string(card.ExpAmount) + " EXP");
  EXPECT_EQ(text(slot + "/count"), "x0");
  EXPECT_EQ(text("WeaponExp/weaponExpShop/x2_2/price"), "300");
  // Owned counts follow the items' broadcast.
  w.gps->inventarItems[static_cast<size_t>(card.id)] = 3;
  // No step is taken between the message and the check, so the count has to change from x0 to x3
  // inside this call and not on a later frame.
  Vexel::SendMonoMessage("ItemsCubesUpdate");
  EXPECT_EQ(text(slot + "/count"), "x3");

  // Buying a card does not spend anything here: the click only opens the buy dialog, which must
  // already carry the card's id when it shows.
  ASSERT_TRUE(Click(slot + "/buy"));
  auto* dialog = Plex2UI::FindDialog<BuyItemDialog>(BuyItemDialog::kName);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->gameObject().activeInHierarchy());
  EXPECT_EQ(dialog->itemId, card.id);
  // Closed by hand because the next click goes through the UI camera to the page, and the dialog
  // should not be open then.
  dialog->gameObject().SetActive(false);

  // 50 gold pays for a day (20) but not for seven (100).
  ASSERT_TRUE(Click("WeaponExp/weaponExpShop/x2_1"));
  w.world.Step();
  EXPECT_EQ(ShownPages(), std::vector<std::string>{"Currency"});
}

// The tab bar opens the tab by its name alone: the first page shows, under page
// toggles that carry their captions.
TEST_F(ShopPages, TheTabOpenedByItsNameShowsTheFirstPageUnderCaptionedToggles) {
  Plex2Menu::instance()->OpenTab("Shop_menu_ZR2", true);
  w.world.Step();
  EXPECT_EQ(ShownPages(), std::vector<std::string>{"Stocks"});
  EXPECT_TRUE(Find("toggleStocks")->GetComponent<engine::ui::Toggle>()->value());
  for (size_t i = 0; i < EpicShopMenu::kPageNames.size(); ++i) {
    engine::SceneObject* toggle = Find(std::string("toggle") + EpicShopMenu::kPageNames[i]);
    ASSERT_NE(toggle, nullptr) << EpicShopMenu::kPageNames[i];
    engine::SceneObject* caption = engine::ui::testing::FindByName(*toggle, "caption");
    ASSERT_NE(caption, nullptr) << EpicShopMenu::kPageNames[i];
    ASSERT_NE(caption->GetComponent<PlexLocalize>(), nullptr);
    // The key is compared and not the text on screen, so the result does not depend on the
    // language in use.
    EXPECT_EQ(caption->GetComponent<PlexLocalize>()->key, EpicShopMenu::kPageCaptions[i]);
  }
  // Another page chosen on this visit stays the one shown when the tab comes back.
  ASSERT_TRUE(Click("toggleCases"));
  Plex2Menu::instance()->OpenTab("ARSENAL_ZR", false);
  w.world.Step();
  Plex2Menu::instance()->OpenTab("Shop_menu_ZR2", true);
  w.world.Step();
  EXPECT_EQ(ShownPages(), std::vector<std::string>{"Cases"});
}

TEST_F(ShopPages, TogglesSwitchPagesAndAPageOutsideThePagesChangesNothing) {
  // The capture has to exist before the bad ShowPage calls below, since their error lines are what
  // it is asked for at the end.
  engine::LogCapture log;
  MainMenu::ShowCases();
  w.world.Step();
  ASSERT_TRUE(Click("toggleCurrency"));
  EXPECT_EQ(ShownPages(), std::vector<std::string>{"Currency"});
  EXPECT_EQ(Shop()._currentPage, Page::Currency);
  // The cast lets in numbers that name no page, from both sides of the range. Currency is on show
  // beforehand, so a fallback to the first page would be noticed as well.
  for (int bad : {6, 9, -1, -7}) {
    Shop().ShowPage(static_cast<Page>(bad));
    EXPECT_EQ(ShownPages(), std::vector<std::string>{"Currency"}) << bad;
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "EpicShopMenu: no page 9"));
  Shop().RepositionTable(static_cast<Page>(12));  // ignored
}

// One flag per page records that the advert marker was looked at on this visit. The steps follow
// those flags through a visit: marker set on another page, cleared by the currency page, kept
// clear while the visit lasts, and set again on the next one.
TEST_F(ShopPages, TheCurrencyAdvertMarkerIsSetElsewhereAndClearedByTheCurrencyPage) {
  // No stored free-currency time: the advert counts as due.
  MainMenu::ShowBank();
  w.world.Step();
  EXPECT_TRUE(HotMarker::IsNeedWarnByMarker("currencyAd"));
  // The page already on show changes nothing, not even the flags.
  Shop()._adsMarkersChecked.fill(false);
  // The flags were emptied by hand so that repeated work would leave a trace: if the call went
  // through a page change again, entry 0 would not be sure to stay false.
  Shop().ShowPage(Page::Stocks);
  EXPECT_FALSE(Shop()._adsMarkersChecked[0]);

  MainMenu::ShowGold();
  // Checked before any step, so ShowGold itself must clear the marker. The two steps that follow
  // give the per-frame code its chance to set it again.
  EXPECT_FALSE(HotMarker::IsNeedWarnByMarker("currencyAd"));
  w.world.Step(), w.world.Step();
  EXPECT_FALSE(HotMarker::IsNeedWarnByMarker("currencyAd")) << "not set again while the currency page is on show";
  EXPECT_TRUE(Shop()._adsMarkersChecked[static_cast<size_t>(Page::Currency)]);
  // Leaving for another page within the same visit does not set it again either.
  ASSERT_TRUE(Click("toggleCases"));
  w.world.Step();
  EXPECT_FALSE(HotMarker::IsNeedWarnByMarker("currencyAd"));
  // A new visit clears the flags: on another page the marker comes back.
  Plex2Menu::instance()->OpenTab("ARSENAL_ZR", false);
  w.world.Step();
  MainMenu::ShowBundles();
  w.world.Step();
  EXPECT_TRUE(HotMarker::IsNeedWarnByMarker("currencyAd"));
}

TEST_F(ShopPages, EachVisitPutsThePageScrollBackToItsStart) {
  // The currency page, wider than its clip.
  MainMenu::ShowGold();
  w.world.Step(), w.world.Step();
  engine::SceneObject& clip = *Find("Currency/scroll");
  auto* view = clip.GetComponent<engine::ui::ScrollView>();
  auto* panel = clip.GetComponent<engine::ui::Panel>();
  // Both edges are measured so that they can be compared directly. The clip region holds its
  // centre in x and its width in z, so with a centre of 0, a width of 900 and a softness of 10 the
  // left edge is 0 - 450 + 10 = -440.
  const auto contentLeft = [&] { return view->bounds().min().x; };
  const auto clipLeft = [&] {
    const engine::Vector4 r = panel->finalClipRegion();
    return r.x - r.z * 0.5f + panel->clipSoftness.x;
  };
  // A page narrower than its clip would have nothing to scroll, and the checks below would then
  // prove little.
  ASSERT_GT(view->bounds().size().x, panel->finalClipRegion().z) << "the page scrolls";
  EXPECT_NEAR(contentLeft(), clipLeft(), 0.01f) << "the first show opens at the start";
  const float start = clip.transform().localPosition().x;
  view->MoveRelative({-60, 0, 0});
  // Makes sure the scroll really moved. Otherwise the later comparison with the start position
  // would hold even if nothing had been reset.
  ASSERT_NE(clip.transform().localPosition().x, start);
  Plex2Menu::instance()->OpenTab("ARSENAL_ZR", false);
  w.world.Step();
  MainMenu::ShowGold();
  w.world.Step();
  // The reset must bring back the clip object's own position as well as the content's left edge;
  // either one could be right with the other still shifted.
  EXPECT_FLOAT_EQ(clip.transform().localPosition().x, start);
  EXPECT_NEAR(contentLeft(), clipLeft(), 0.01f);
}

TEST_F(ShopPages, TheCasesPageKeyCounterOpensTheKeyShopAndItsPlusTheCurrencyPage) {
  MainMenu::ShowCases();
  w.world.Step();
  EXPECT_EQ(Find("Cases/keys/count")->GetComponent<engine::ui::Label>()->text(), "0");
  // The key shop opens and closes as a dialog inside the Cases page, so the page stays. The plus
  // button instead leaves for another page of the tab.
  ASSERT_TRUE(Click("Cases/keys/btnKeyShop"));
  EXPECT_TRUE(Shown("Cases/dialog_keyshop"));
  ASSERT_TRUE(Click("Cases/dialog_keyshop/btnClose"));
  EXPECT_FALSE(Shown("Cases/dialog_keyshop"));
  ASSERT_TRUE(Click("Cases/keys/btnAdd"));
  w.world.Step();
  EXPECT_EQ(ShownPages(), std::vector<std::string>{"Currency"});
}

}  // namespace
}  // namespace vexel
