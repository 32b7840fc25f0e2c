// The shop's cases page: its tiles as the catalogue and the held copies give
// them, the free and time-limited tiles' timers, the highlight of the cases
// that drop a skin, and a tile's click that opens the case screen.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Localize.h"
#include "game/data/CaseBox.h"
#include "game/data/PackBox.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/market/MarketDialogLinks.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/shop/cases/CaseMenu.h"
#include "game/ui/shop/cases/MarketCaseItem.h"
#include "game/ui/shop/pages/CasesPage.h"
#include "game/ui/shop/pages/ShopTesting.h"

namespace vexel {
namespace {

using std::chrono::seconds;
// The shipped catalogue: 6 a box for silver, 8 the hidden kit box, 5 a case
// without a price, 9 sold until 2035-01-01, 10 silver, 11 gold, 18 the free case.
constexpr int kSupplyBox = 6, kKitBox = 8, kUnpriced = 5, kWinter = 9, kSilver = 10, kGold = 11, kFree = 18;
constexpr std::int64_t kWinterEnd = 2051222400;  // the catalogue's winter case ends on 1 January 2035

// The fixture swaps the global PackBox::now for a clock the tests can move. The lambda holds a
// pointer to the fixture, so TearDown has to put a real clock back before the fixture goes.
// FreeCaseItem and CasesPage::Instance hold static state too, which would otherwise carry over
// into the next test.
struct CasesPageTest : ::testing::Test {
  testing::ShopWorld shop;
  // 26 hours before the end, so the winter tile starts out showing 1 day and 2 hours.
  std::int64_t clock = kWinterEnd - 26 * 3600;
  void SetUp() override {
    PackBox::now = [this] { return clock; };
    FreeCaseItem::Reset();
  }
  void TearDown() override {
    PackBox::now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    FreeCaseItem::Reset();
    CasesPage::Instance = nullptr;
  }
  // Opens the cases page and steps the world once, so that the page has started and its tiles
  // exist before a test reads them.
  CasesPage& Page() {
    MainMenu::ShowCases();
    shop.w.world.Step();
    return *shop.Shop().GetTabByPage(EpicShopMenu::Page::Cases)->GetComponent<CasesPage>();
  }
  // Lists case ids in child order. Switched-off children are skipped because the page turns a
  // dropped tile off before destroying it, and it may still be among the children for a while.
  std::vector<int> Tiles(engine::ui::Grid& grid) {
    std::vector<int> out;
    for (engine::Transform* t : grid.transform().children())
      if (auto* tile = t->gameObject().GetComponent<MarketCaseItem>(); tile && t->gameObject().activeSelf())
        out.push_back(tile->CaseId());
    return out;
  }
  // Finds a tile by the object name the page gives it, "case" plus the id. The tile must exist:
  // the result of Find is used unchecked.
  MarketCaseItem& Tile(int id) {
    return *shop.Find("casesGrid/case" + std::to_string(id))->GetComponent<MarketCaseItem>();
  }
};

TEST_F(CasesPageTest, PricedCasesGetTilesInOrderAndHeldUnpricedOnesFollowWhileHeld) {
  CasesPage& page = Page();
  // The free case sorts first by its order; the time-limited case has its own grid.
  EXPECT_EQ(Tiles(*page.grid), (std::vector<int>{kFree, kSupplyBox, kSilver, kGold}));
  EXPECT_NE(dynamic_cast<FreeCaseItem*>(&Tile(kFree)), nullptr);
  EXPECT_EQ(Tiles(*page._specialCasesGrid), std::vector<int>{kWinter});

  MarketCaseItem& silver = Tile(kSilver);
  EXPECT_EQ(silver.priceLabel->text(), "300");
  EXPECT_EQ(silver._coinSprite->spriteName(), "silver_coin");
  EXPECT_EQ(silver._backgroundSprite->spriteName(), "rare_color_001");
  EXPECT_FALSE(silver.countLabel->gameObject().activeSelf());
  EXPECT_EQ(Tile(kGold)._coinSprite->spriteName(), "gold_coin");
  EXPECT_EQ(Tile(kGold).priceLabel->text(), "4");

  // Two copies of the silver case and one of the unpriced case (and the hidden kit box, no case of the page).
  shop.w.gps->inventarItems[kSilver] = 2;
  shop.w.gps->inventarItems[kUnpriced] = 1;
  shop.w.gps->inventarItems[kKitBox] = 1;
  // Going to another tab and back switches the page off and on, which makes OnEnable read the held
  // copies again; Start does not run a second time.
  Plex2Menu::instance()->OpenTab("ARSENAL_ZR", false);
  shop.w.world.Step();
  Page();
  EXPECT_EQ(Tiles(*page.grid), (std::vector<int>{kFree, kSupplyBox, kSilver, kGold, kUnpriced}));
  // The reference taken before the tab change still serves, since priced tiles are kept across
  // showings and only the held ones are remade.
  EXPECT_TRUE(silver.countLabel->gameObject().activeSelf());
  EXPECT_EQ(silver.countLabel->text(), Localize::T("ui_casecount") + " 2");
  // While copies are held the count takes the place of the price.
  EXPECT_FALSE(silver.priceLabel->gameObject().activeSelf());

  // With no copy left the unpriced case must lose its tile, while the silver case, still held,
  // keeps its single priced one.
  shop.w.gps->inventarItems[kUnpriced] = 0;
  Plex2Menu::instance()->OpenTab("ARSENAL_ZR", false);
  shop.w.world.Step();
  Page();
  shop.w.world.Step();
  EXPECT_EQ(Tiles(*page.grid), (std::vector<int>{kFree, kSupplyBox, kSilver, kGold}));
}

TEST_F(CasesPageTest, ANonCaseIsNotBoundAndATileClickOpensTheCaseScreen) {
  CasesPage& page = Page();
  engine::LogCapture log;
  MarketCaseItem& probe = MarketCaseItem::Make<MarketCaseItem>(page.gameObject(), "probe");
  probe.Bind(0);  // a medkit
  EXPECT_EQ(probe.CaseId(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "MarketCaseItem: item 0 is no case"));

  // The click goes to the tile by its scene path, and the screen that opens must carry the case as
  // an item of the inventory.
  ASSERT_TRUE(shop.Click("casesGrid/case10"));
  shop.w.world.Step();
  CaseMenu* screen = CaseMenu::Find();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->gameObject().activeInHierarchy());
  EXPECT_EQ(screen->fi, FastInventar(InventarType::items, kSilver));
  EXPECT_EQ(screen->caseType, 3);
}

// The two timers differ at their end: the free case gives an empty text for zero or less, the
// time-limited one gives no value at all. 61 seconds read as 1 and 1, 93600 as 1 day 2 hours, and
// 11100 as 3 and 5.
TEST_F(CasesPageTest, TimersOfTheFreeAndTheTimeLimitedCase) {
  struct Free {
    long long left;
    std::string text;
  } frees[] = {{61, Localize::Format("ui_timerformatMinutes", 1, 1)}, {0, ""}, {-5, ""}};
  for (const Free& f : frees) EXPECT_EQ(FreeCaseItem::TimerText(seconds(f.left)), f.text) << f.left;
  struct Special {
    long long left;
    std::optional<std::string> text;
  } specials[] = {{26 * 3600, Localize::Format("ui_timeformatdaysandhours", 1, 2)},
                  {3 * 3600 + 5 * 60, Localize::Format("ui_timerformathours", 3, 5)},
                  {0, std::nullopt}};
  for (const Special& s : specials) EXPECT_EQ(SpecialCaseItem::TimerText(seconds(s.left)), s.text) << s.left;

  CasesPage& page = Page();
  shop.w.world.Step();
  auto* winter = shop.Find("specialCasesGrid/case9")->GetComponent<SpecialCaseItem>();
  EXPECT_EQ(winter->_timerLabel->text(), Localize::Format("ui_timeformatdaysandhours", 1, 2));
  EXPECT_EQ(winter->priceLabel->text(), "40");
  // Past its end the page drops it.
  clock = kWinterEnd + 1;
  // The page is not reopened here, so the ended case has to go while the page stays on screen.
  shop.w.world.Step();
  shop.w.world.Step();
  EXPECT_TRUE(Tiles(*page._specialCasesGrid).empty());
}

TEST_F(CasesPageTest, TheFreeCaseWaitIsStoredAndAnUnreadableStoredTimeReadsAsTheMinimum) {
  // Cut to whole seconds, so that the time read back from the preferences can be compared for
  // equality.
  const auto now = std::chrono::time_point_cast<seconds>(std::chrono::system_clock::now());
  FreeCaseItem::SetNextOpenTime(now + seconds(600));
  EXPECT_FALSE(FreeCaseItem::FreeCaseAvailable());
  // Reset forgets only the time held in memory; the next read has to fetch it from the
  // preferences.
  FreeCaseItem::Reset();
  EXPECT_EQ(FreeCaseItem::NextOpenTime(), now + seconds(600));  // from the preferences

  Page();
  shop.w.world.Step();
  auto* tile = dynamic_cast<FreeCaseItem*>(&Tile(kFree));
  EXPECT_FALSE(tile->countLabel->gameObject().activeSelf());
  EXPECT_FALSE(tile->priceLabel->text().empty());
  // The time has come, but no video is ready.
  FreeCaseItem::SetNextOpenTime(now - seconds(1));
  shop.w.world.Step();
  EXPECT_EQ(tile->priceLabel->text(), "");
  EXPECT_FALSE(FreeCaseItem::FreeCaseAvailable());

  engine::LogCapture log;
  // A stored text that cannot be parsed must log an error and count as the earliest time, so it
  // does not leave the player waiting.
  engine::Prefs::SetString(FreeCaseItem::OPEN_TIME_KEY, "the day after tomorrow");
  FreeCaseItem::Reset();
  EXPECT_EQ(FreeCaseItem::NextOpenTime(), AdsWatchTimeTracker::MinValue());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is no date-time"));
}

TEST_F(CasesPageTest, TheCasesThatDropASkinAreHighlighted) {
  CasesPage& page = Page();
  // The skin is taken from the silver case's own contents, so the test does not depend on a
  // particular skin id. The list must not be empty, as front() is used on it below.
  const CaseDescObj* silver = dynamic_cast<const CaseDescObj*>(shop.w.is->Item(kSilver));
  const std::vector<FastInventar> skins = data::CaseBox::SelectCaseItems(*silver);
  ASSERT_FALSE(skins.empty());
  ASSERT_TRUE(MarketDialogLinks::links().showHighlightedSkinCases);
  // The page is left first, so the link itself has to bring it back and then highlight.
  Plex2Menu::instance()->OpenTab("ARSENAL_ZR", false);
  shop.w.world.Step();
  MarketDialogLinks::links().showHighlightedSkinCases(skins.front().Num);
  shop.w.world.Step();
  const std::vector<FastInventar> holders = data::CaseBox::FindAllCasesForFI(skins.front());
  // The expected cases come from the same search the page uses, so this checks that the result
  // reaches the right tiles, not the search itself.
  for (auto& tile : page._items) {
    const bool holds = std::any_of(holders.begin(), holders.end(), [&](FastInventar f) { return f.Num == tile->CaseId(); });
    EXPECT_EQ(tile->highlighted(), holds) << tile->CaseId();
  }
  // Makes sure at least one tile is lit; with an empty result the loop above would pass with every
  // tile dark.
  EXPECT_TRUE(Tile(kSilver).highlighted());
  // Shown again, the highlights are gone.
  Plex2Menu::instance()->OpenTab("ARSENAL_ZR", false);
  shop.w.world.Step();
  Page();
  EXPECT_FALSE(Tile(kSilver).highlighted());
}

}  // namespace
}  // namespace vexel
