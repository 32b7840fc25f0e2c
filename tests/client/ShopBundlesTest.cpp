// The shop's bundles page of the assembled client as a player sees it: one
// cell per character bundle the back end sells, the timed one counting down,
// the contents each in a cell that opens its view when tapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/app/Localize.h"
#include "game/combat/ShaderColorChanger.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/cells/WeaponItem.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/shop/pages/BigOfferShop.h"
#include "game/ui/shop/pages/BlackMarket.h"
#include "game/ui/shop/pages/BundleCells.h"
#include "game/ui/shop/pages/UIBlackMarketItem.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

class ShopBundles : public testing::MenuClient {
 protected:
  bool AtBundles() {
    return Tap(InUi("btn_Shop_menu_ZR2")) && RunUntil([] { return Shown("Shop_menu_ZR2"); }, 10) &&
           Tap(InUi("toggleBundles")) && RunUntil([] { return Shown("Bundles"); }, 10);
  }
};

TEST_F(ShopBundles, TheBundlesPageShowsTheSoldBundlesWhoseContentsOpenTheirViews) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(AtBundles());
  Wait(0.5);

  engine::SceneObject* plain = InUi("Bundles/bundle60");
  engine::SceneObject* timed = InUi("Bundles/bundle61");
  ASSERT_TRUE(plain && plain->activeInHierarchy());
  ASSERT_TRUE(timed && timed->activeInHierarchy());
  EXPECT_FALSE(Shown("Bundles/noPacks"));
  auto* character = plain->GetComponent<CharacterBundleItem>();
  ASSERT_TRUE(character && character->m_packInfo);
  EXPECT_EQ(character->m_packInfo->id, 60);
  EXPECT_EQ(plain->GetComponent<SpecialShopBundle>(), nullptr);
  EXPECT_NE(timed->GetComponent<SpecialShopBundle>(), nullptr);
  EXPECT_EQ(Text("bundle60/bundleName"), Localize::T("ui_bundle") + " \"" + Localize::At(Localize::skinName, 2) + "\"");
  EXPECT_EQ(Text("bundle60/price"), "$0.99");
  EXPECT_EQ(Text("bundle60/sale"), "$1.98");
  // Skin, weapon skin, gold and items get a cell; the avatar and title none.
  for (const char* absent : {"bundle60/content2", "bundle60/content3"}) EXPECT_EQ(InUi(absent), nullptr) << absent;
  EXPECT_EQ(Text("bundle60/content4/count"), "x25");
  engine::SceneObject* gold = At("bundle60/content4/gold");
  EXPECT_TRUE(gold && gold->activeInHierarchy());
  EXPECT_EQ(Text("bundle60/content0/count"), "(hidden)");
  // The bundle on sale until a date counts it down in days and hours.
  EXPECT_NE(Text("bundle61/timer"), "(hidden)");
  EXPECT_FALSE(Text("bundle61/timer").empty());

  ASSERT_TRUE(Tap(InUi("bundle60/content1")));
  EXPECT_TRUE(RunUntil([] { return Shown("ViewWeaponMenu"); }, 10));
  // The weapon skin shown also stands as a display-only cell of that skin: its name, its icon once the
  // textures are there, nothing to tap.
  engine::SceneObject* cell = InUi("ViewWeaponMenu/skinCell");
  ASSERT_TRUE(cell && cell->activeInHierarchy());
  auto* task = cell->GetComponent<WeaponItemTask>();
  ASSERT_NE(task, nullptr);
  const WSkinDescObj* skin = WeaponSkins::Get(task->skinId);
  ASSERT_TRUE(skin && skin->weaponParams) << "skin " << task->skinId;
  EXPECT_EQ(task->weaponId, skin->weaponParams->id);
  EXPECT_EQ(Text("skinCell/title"), Text("ViewWeaponMenu/weaponName"));
  EXPECT_TRUE(RunUntil([&] { return task->loading && !task->loading->activeSelf(); }, 5)) << "the icon is set";
  EXPECT_EQ(cell->GetComponent<engine::ui::Button>(), nullptr);
  // The bundle's gold skin pulses on its showcase, as its colour mode says.
  std::vector<ShaderAccumulatorShowcase*> glows;
  EXPECT_TRUE(RunUntil(
      [&] { return !(glows = engine::World::Get().FindObjectsOfType<ShaderAccumulatorShowcase>()).empty(); }, 5));
  if (!glows.empty()) {
    auto* body = glows.front()->gameObject().GetComponent<engine::Renderer>();
    ASSERT_NE(body, nullptr);
    Wait(0.5);
    const float before = body->material()->GetColor("_Layer1Color").a;
    Wait(0.5);
    EXPECT_NE(body->material()->GetColor("_Layer1Color").a, before);
  }
  ASSERT_TRUE(Tap(InUi("ViewWeaponMenu/close")));
  ASSERT_TRUE(RunUntil([] { return Shown("Bundles"); }, 10));
  ASSERT_TRUE(Tap(InUi("bundle60/content0")));
  EXPECT_TRUE(RunUntil([] { return Shown("CharacterPreviewRoom"); }, 10));
}

// The back end's pack offer and the case pack of the day sell on the stocks
// page, whose case opens its case screen (the case pack shows where no starter pack is offered).
TEST_F(ShopBundles, ThePackOfferAndTheCaseStockSellOnTheStocksPage) {
  ASSERT_TRUE(StartUp(false, false, FixtureWithoutStarterPack()));
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("home_stocks")));
  ASSERT_TRUE(RunUntil([] { return Shown("Stocks"); }, 10));
  Wait(0.5);
  engine::SceneObject* pack = InUi("Stocks/offer2");
  ASSERT_TRUE(pack && pack->activeInHierarchy() && pack->GetComponent<BigOfferShop>());
  // The pack offer sells for gold: the key button with its price, the old price beside.
  EXPECT_TRUE(Shown("offer2/btnKey"));
  EXPECT_FALSE(Shown("offer2/btnBuy"));
  EXPECT_EQ(Text("offer2/btnKey/price"), "50");
  EXPECT_EQ(Text("offer2/oldPrice"), "100");
  EXPECT_EQ(Text("offer2/title"), Localize::T("ui_packshopitemtitleday"));

  // The page opens at its first offer; the case stock lies further on, a
  // drag over the cells away.
  const auto tappable = [](engine::SceneObject* o) {
    const auto at = o ? engine::ui::testing::ScreenPointOf(*o) : std::nullopt;
    return at && engine::ui::testing::HitsAt(*o, *at);
  };
  DismissDialogs();  // an offer the menu opened by itself
  EXPECT_TRUE(tappable(At("offer2/btnKey")));
  engine::SceneObject* stock = At("Stocks/casesStock/case");
  ASSERT_NE(stock, nullptr);
  const auto from = engine::ui::testing::ScreenPointOf(*At("offer2/btnKey"));
  ASSERT_TRUE(from.has_value());
  for (int i = 0; i < 4 && !tappable(stock); ++i) DragFrom(*from + engine::Vector2(0, 100), {-500, 0});
  ASSERT_TRUE(Tap(stock));
  EXPECT_TRUE(RunUntil([] { return Shown("CaseMenuZR"); }, 10));
}

// The stocks page's carousel shows two skins of today's black-market case,
// each tile with its name.
TEST_F(ShopBundles, TheStocksCarouselShowsTodaysBlackMarketSkins) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("home_stocks")));
  ASSERT_TRUE(RunUntil([] { return Shown("Stocks"); }, 10));
  Wait(0.5);
  DismissDialogs();
  const auto today = BlackMarketCasePage::TodaysSkins();
  ASSERT_TRUE(today && today->size() >= 2) << "the back end sells a black-market case of the day";
  for (const char* name : {"blackMarket0", "blackMarket1"}) {
    engine::SceneObject* tile = At(std::string("Stocks/presentation/") + name);
    ASSERT_NE(tile, nullptr) << name;
    auto* item = tile->GetComponent<UIBlackMarketItem>();
    ASSERT_NE(item, nullptr) << name;
    EXPECT_NE(std::find(today->begin(), today->end(), item->skin), today->end()) << name << " shows a skin of the case";
    EXPECT_NE(Text(std::string("Stocks/presentation/") + name + "/name").find('"'), std::string::npos) << name;
  }
  EXPECT_EQ(At("Stocks/presentation/blackMarket2"), nullptr) << "two skins at most";
}

}  // namespace
}  // namespace vexel
