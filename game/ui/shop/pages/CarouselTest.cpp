// The shop's product carousel: its tiles, the automatic steps and the dots.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/SpringPanel.h"
#include "game/app/Localize.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/shop/pages/BlackMarket.h"
#include "game/ui/shop/pages/PresentationWidget.h"
#include "game/ui/shop/pages/ShopTesting.h"
#include "game/ui/shop/pages/UIBlackMarketItem.h"

namespace vexel {
namespace {

// Fixture with a starter pack, two character bundles and a case pack, each priced "$<id>" by the
// hook. No strip exists until Make() is called, so a test can set the black-market hook and prefs
// first.
struct Carousel : ::testing::Test, testing::ShopWorld {
  UIShopItemsPresentationWidget* strip = nullptr;
  Carousel() {
    PackBox::moneyNameForPack = [](int id) { return std::optional<std::string>("$" + std::to_string(id)); };
    // The starter pack (weapon 5), two character bundles (skins 2 and 3), a case pack.
    PackBox::parse(nlohmann::json::array({{{"id", 128}, {"type", 128}, {"price", 0}, {"value", "w5;1"}},
                                          {{"id", 50}, {"type", 6}, {"price", 0}, {"value", "k2;1"}},
                                          {{"id", 51}, {"type", 6}, {"price", 0}, {"value", "k3;1"}},
                                          {{"id", 60}, {"type", 5}, {"price", 20}, {"value", "i5;5"}}}));
    // Registered one hour ago, the player still has about 47 of the starter offer's 48 hours. That
    // keeps the starter tile in the strip and leaves more than a day on its timer.
    w.gps->registerTime = static_cast<double>(PackBox::now() - 3600);
  }
  // The hook outlives the fixture, and the tests give it lambdas that hold references to their
  // locals, so it is cleared before another test can call it.
  ~Carousel() override { UIShopItemsPresentationWidget::todaysBlackMarketSkins() = nullptr; }
  void Make() {
    strip = &UIShopItemsPresentationWidget::Build(*w.cells);
    w.world.Step();
  }
  // Counts dots that exist and are switched on, because the list may hold empty references or
  // hidden dots.
  int ActiveDots() {
    int n = 0;
    for (const auto& d : strip->_togglesSprites) n += d && d->gameObject().activeSelf() ? 1 : 0;
    return n;
  }
  // The tile the strip has sprung to, by its place in the strip.
  int TileInView() {
    // The panel moves left as the strip advances, so its negated x is the distance scrolled. With
    // cells 300 wide, x = -600 gives tile 2; rounding absorbs the small remainder a spring may
    // leave.
    const float x = -strip->_scrollPanel->transform().localPosition().x;
    return static_cast<int>(std::lround(x / strip->_grid->cellWidth));
  }
};

TEST_F(Carousel, HoldsATilePerProductAndAsManyBlackMarketTilesAsThereAreSkins) {
  struct Case {
    const char* name;
    std::vector<FastInventar> skins;
    // Expected total: four product tiles plus the black-market ones. Three skins give 6, not 7, so
    // the strip stops at two black-market tiles; one skin gives 5 and none gives 4.
    size_t tiles;
  } cases[] = {
      {"two skins of today's case", {FastInventar(InventarType::weaponSkin, 4), FastInventar(InventarType::weaponSkin, 7),
                                     FastInventar(InventarType::weaponSkin, 9)}, 6},
      {"one skin", {FastInventar(InventarType::weaponSkin, 4)}, 5},
      {"none", {}, 4},
  };
  for (const Case& c : cases) {
    UIShopItemsPresentationWidget::todaysBlackMarketSkins() = [&c] { return std::optional(c.skins); };
    Make();
    EXPECT_EQ(strip->_productsItems.size(), c.tiles) << c.name;
    EXPECT_EQ(ActiveDots(), static_cast<int>(c.tiles)) << c.name;
    EXPECT_EQ(strip->_blackMarketItems.size(), c.tiles - 4) << c.name;
    // A second refresh reuses the tiles it has.
    strip->RefreshBlackMarketAssortment();
    EXPECT_EQ(strip->_productsItems.size(), c.tiles) << c.name;
    // The old strip goes and the world steps once before the next case builds its own strip under
    // the same parent.
    engine::Object::Destroy(&strip->gameObject());
    w.world.Step();
  }
}

TEST_F(Carousel, StepsEveryFiveSecondsWrapsAndDropsTheDotOfABoughtPack) {
  Make();
  ASSERT_EQ(strip->_productsItems.size(), 4u);
  // Takes an absolute engine time and steps the world by what remains, so the waits below don't
  // add up rounding from earlier ones.
  const auto until = [&](double t) { w.world.StepSeconds(t - engine::Time::time()); };
  // In spite of its name, this holds the moment the first step is due, which still lies ahead
  // here.
  const double first = strip->_lastScrollTime;  // 5 s after the strip was made
  until(first - 0.1);
  EXPECT_EQ(TileInView(), 0) << "no step before 5 seconds";
  std::vector<int> seen;
  // Steps fall due at first + 0, 5, 10, 15 and 20, and the samples are taken 2.5 seconds after
  // each. From tile 0 of four, that reads 1, 2, 3, 0, 1.
  for (int step = 0; step < 5; ++step) {
    until(first + 5 * step + 2.5);  // half-way to the next step: the spring has settled
    seen.push_back(TileInView());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1})) << "wraps from the last tile to the first";
  EXPECT_EQ(strip->_currentToggle, 1);

  // The starter pack is bought: its tile and its dot go, the first dot is current.
  w.gps->inventarWeapons.Set(5, 1);
  // Weapon 5 is what the starter pack holds, so owning it makes the pack pointless. The message
  // makes the strip look again; the selection then goes from 1 back to 0 rather than staying where
  // it was.
  Vexel::SendMonoMessage("NotifyUpdate");
  w.world.Step();
  EXPECT_EQ(strip->_productsItems.size(), 3u);
  EXPECT_EQ(ActiveDots(), 3);
  EXPECT_EQ(strip->_currentToggle, 0);
  EXPECT_EQ(strip->_currentTargetIndex, 0);
}

TEST_F(Carousel, TheBlackMarketTileShowsItsSkinAndCountdownAndIsMarkedUntilThePacksFormIsSeenToday) {
  const std::vector<FastInventar> skins = {FastInventar(InventarType::weaponSkin, 4), FastInventar(InventarType::weaponSkin, 7)};
  UIShopItemsPresentationWidget::todaysBlackMarketSkins() = [&skins] { return std::optional(skins); };
  // The stored day and the marker state outlast a strip, so both are cleared before the build; the
  // mark checked below then comes from this tile.
  engine::Prefs::DeleteKey(UIBlackMarketItem::TODAYKEY);
  HotMarker::Reset();
  Make();
  ASSERT_EQ(strip->_blackMarketItems.size(), 2u);
  auto* tile = dynamic_cast<UIBlackMarketItem*>(strip->_blackMarketItems[0].get());
  ASSERT_NE(tile, nullptr);
  // Which of the two skins lands on the first tile is left open, so either number passes.
  const int skin = tile->skin.Num;
  EXPECT_TRUE(skin == 4 || skin == 7) << skin;
  EXPECT_NE(tile->_nameLabel->text().find('"'), std::string::npos) << "weapon \"skin\"";
  EXPECT_EQ(tile->_stattrackLabel->gameObject().activeSelf(), WeaponSkins::IsStattrackSkin(skin));
  w.world.Step();
  EXPECT_EQ(tile->_timerLabel->text(), *BlackMarketCasePage::TimerText(BlackMarket::TimeLeft()));

  // Marked on a server day the packs form has not been shown on, cleared once it has.
  EXPECT_TRUE(HotMarker::IsNeedWarnByMarker("black_market"));
  // The mark depends on comparing the stored day with today's text: equal clears it, a different
  // day sets it again. CheckMark has to run after each change of the pref for the marker to
  // follow.
  engine::Prefs::SetString(UIBlackMarketItem::TODAYKEY, BlackMarket::DayText());
  tile->CheckMark();
  EXPECT_FALSE(HotMarker::IsNeedWarnByMarker("black_market"));
  engine::Prefs::SetString(UIBlackMarketItem::TODAYKEY, "2001-01-01");
  tile->CheckMark();
  EXPECT_TRUE(HotMarker::IsNeedWarnByMarker("black_market"));

  // A click opens the shop on its black-market page.
  tile->OnClick();
  w.world.Step();
  EXPECT_TRUE(Shop().gameObject().activeInHierarchy());
  EXPECT_EQ(Shop()._currentPage, EpicShopMenu::Page::BlackMarket);
  HotMarker::Reset();
}

TEST_F(Carousel, TheStarterTileCountsDownItsOfferTimeAndLeavesTheStripWhenItEnds) {
  // The clock is a replaceable static function, so the real one is kept and put back at the end.
  // The ASSERTs come before the first replacement, so an early exit leaves the real clock in
  // place.
  const auto realNow = PackBox::now;
  const std::int64_t start = realNow();
  Make();
  UIPresentationItemWithTimer* starter = nullptr;
  for (const auto& tile : strip->_productsItems)
    if (auto* t = tile ? tile->GetComponent<UIPresentationItemWithTimer>() : nullptr) starter = t;
  ASSERT_TRUE(starter && starter->_pack && starter->_timerLabel);
  const std::int64_t end = starter->_pack->ExpireTime;
  EXPECT_EQ(starter->_expireTime, end);
  ASSERT_GT(end - start, 86400) << "48 hours from the player's registration an hour ago";
  // The rows sit on both sides of the change of format: 86400 seconds reads 1 day 0 hours, while
  // 86399 reads 23 hours 59 minutes. 5459 seconds reads 1 hour 30 minutes, the odd 59 seconds
  // being dropped.
  const struct {
    std::int64_t left;
    std::string text;
  } times[] = {
      {end - start, Localize::Format("ui_timeformatdaysandhours", (end - start) / 86400, (end - start) / 3600 % 24)},
      {86400, Localize::Format("ui_timeformatdaysandhours", 1, 0)},
      {86399, Localize::Format("ui_timerformathours", 23, 59)},
      {3600 + 30 * 60 + 59, Localize::Format("ui_timerformathours", 1, 30)},
  };
  for (const auto& t : times) {
    // Sets the clock to exactly `left` seconds before the end. Both values are captured by copy,
    // so the function stays valid after this pass of the loop.
    PackBox::now = [end, left = t.left] { return end - left; };
    w.world.Step();
    EXPECT_EQ(starter->_timerLabel->text(), t.text) << t.left << " s left";
  }
  const size_t tiles = strip->_productsItems.size();
  // With the clock on the end itself, zero seconds remain, which already counts as over. Two steps
  // leave room for the tile to hide and the strip to drop it with its dot.
  PackBox::now = [end] { return end; };
  w.world.Step();
  w.world.Step();
  PackBox::now = realNow;
  EXPECT_FALSE(starter->gameObject().activeSelf()) << "its time is over";
  EXPECT_EQ(strip->_productsItems.size(), tiles - 1);
  EXPECT_EQ(ActiveDots(), static_cast<int>(tiles - 1));
}

// With no pack bound, the expiry stays at the smallest 64-bit value, which lies before any clock
// reading, so the first step hides the tile.
TEST(UIPresentationItemWithTimer, AnUnboundTileLeavesAtOnce) {
  testing::ShopWorld shop;
  engine::SceneObject& tile = shop.w.world.Spawn("starter");
  auto& starter = tile.AddComponent<UIPresentationItemWithTimer>();
  shop.w.world.Step();
  EXPECT_FALSE(tile.activeSelf());
  EXPECT_EQ(starter._expireTime, std::numeric_limits<std::int64_t>::min());
}

}  // namespace
}  // namespace vexel
