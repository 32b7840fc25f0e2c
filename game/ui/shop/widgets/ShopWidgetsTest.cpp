/*
 * Runs the shop widgets in a small test world with fake platform hooks, a settable clock and a
 * temporary preferences file. The ShopWidgets fixture fills the global link table with fakes, and
 * each test overrides the hooks it needs, steps the world or clicks by object name, then reads
 * labels and recorded calls. The WatchTimes fixture covers the stored ad watch times and reopens
 * the file to imitate a restart. Links, clock, offers and cached times are process-wide, so the
 * fixtures put them back when a test ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Localize.h"
#include "game/data/OfferBox.h"
#include "game/ui/arsenal/cells/CellTesting.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/shop/widgets/AdsWatchTimeTracker.h"
#include "game/ui/shop/widgets/CurrencyShopItem.h"
#include "game/ui/shop/widgets/MoneyCounter.h"
#include "game/ui/shop/widgets/PriceButton.h"
#include "game/ui/shop/widgets/SeasonTimer.h"
#include "game/ui/shop/widgets/ShopLinks.h"

namespace vexel {
namespace {

class ShopWidgets : public ::testing::Test {
 protected:
  ShopWidgets() {
    // Starts from an empty table, so a hook that is not faked below counts as absent.
    Shop::links() = {};
    Shop::links().moneyIconTx = [this] {
      ++iconAsks;
      return icon;
    };
    Shop::links().hasMoneyIcon = [] { return true; };
    Shop::links().moneyNameItem = [](FastInventar fi) { return "$" + std::to_string(fi.Num) + ".99"; };
    Shop::links().showGold = [this] { ++goldPages; };
  }
  // The hooks and the clock may capture the fixture or a test's local variables. They are replaced
  // here, before those captures could be called after their targets are gone.
  ~ShopWidgets() override {
    Shop::links() = {};
    SeasonTimer::now() = [] { return SeasonTimer::Clock::now(); };
    OfferBox::bank.clear();
    Localize::Reset();
  }

  // The object stays inactive until its three parts are assigned, because the button looks for its
  // label when it wakes.
  PriceButton& MakePriceButton() {
    engine::SceneObject& o = w.Hidden("price");
    auto& b = o.AddComponent<PriceButton>();
    b.text = &w.Label(o, "text");
    b.gold = &w.Sprite(o, "gold");
    b.tx = &w.Picture(o, "tx");
    o.SetActive(true);
    return b;
  }

  testing::CellWorld w;
  std::shared_ptr<engine::Texture> icon = testing::CellWorld::Texture("platformMoney");
  int iconAsks = 0;
  int goldPages = 0;
};

TEST_F(ShopWidgets, PriceButtonShowsOnlyWhatItsModeAllows) {
  PriceButton& b = MakePriceButton();
  b.set_isGold(true);
  b.set_value(150);
  // In the in-game mode the item's platform price is ignored, so the label keeps 150.
  b.set_fi(FastInventar(InventarType::items, 7));
  EXPECT_EQ(b.text->text(), "150");
  EXPECT_TRUE(b.gold->gameObject().activeSelf());
  EXPECT_FALSE(b.tx->gameObject().activeSelf());
  EXPECT_TRUE(b.isGold());

  b.set_isGold(false);
  // Now the roles are swapped: item 7 gives "$7.99" through the fake hook, and the 999 that
  // follows must not replace it.
  b.set_fi(FastInventar(InventarType::items, 7));
  b.set_value(999);
  EXPECT_EQ(b.text->text(), "$7.99");
  EXPECT_FALSE(b.gold->gameObject().activeSelf());
  EXPECT_TRUE(b.tx->gameObject().activeSelf());
  EXPECT_EQ(b.tx->mainTexture(), icon);
  // The platform icon is put in again on every switch.
  b.tx->set_mainTexture(nullptr);
  // Setting the mode it already has still counts as a switch and restores the icon that was
  // cleared.
  b.set_isGold(false);
  EXPECT_EQ(b.tx->mainTexture(), icon);
  // Two switches to platform money, two requests; the switch to the in-game mode asked for none.
  EXPECT_EQ(iconAsks, 2);
  // The craft screen's price shows in either mode.
  b.set_nonRealValue(PriceValue(42, true));
  EXPECT_EQ(b.text->text(), "42");

  // Icon first, label second, 8 apart around the centre.
  b.gold->SetDimensions(20, 20);
  b.text->SetDimensions(60, 20);
  b.Reposition();
  // The pair is 20 + 8 + 60 = 88 wide and starts at -44, so the icon's centre is at -44 + 10 = -34
  // and the label's at -44 + 28 + 30 = 14.
  EXPECT_EQ(b.gold->transform().localPosition().x, -34.0f);
  EXPECT_EQ(b.text->transform().localPosition().x, 14.0f);
}

TEST_F(ShopWidgets, ButtonWithoutLabelLogsItAndStaysQuiet) {
  engine::LogCapture log;
  engine::SceneObject& o = w.Hidden("bare");
  auto& b = o.AddComponent<PriceButton>();
  o.SetActive(true);
  // The missing label is reported once the object is switched on, before any price is set.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bare: no text label"));
  // No expectation follows: the calls only have to get through both modes without a label, gold
  // sprite or platform picture.
  b.set_isGold(true);
  b.set_value(5);
  b.set_isGold(false);
  b.set_fi(FastInventar(InventarType::items, 1));
}

TEST_F(ShopWidgets, RealPriceButtonNamesThePlatformMoneyWithoutIcon) {
  Shop::links().hasMoneyIcon = [] { return false; };
  Shop::links().moneyName = [] { return std::string("votes"); };
  engine::SceneObject& o = w.Hidden("real");
  auto& b = o.AddComponent<RealPriceButton>();
  b.text = &w.Label(o, "text");
  b.gold = &w.Picture(o, "gold");
  b.str = "Buy for {0}";
  o.SetActive(true);
  // The first step runs Start, which hides the icon when the platform has none.
  w.world.Step();
  EXPECT_FALSE(b.gold->gameObject().activeSelf());
  b.set_value(30);
  // The number and the currency name together take the place of {0} in `str`.
  EXPECT_EQ(b.text->text(), "Buy for 30 votes");
  // A ready store text is shown as it is, without the "Buy for" pattern.
  b.set_valueStr("4,99 €");
  EXPECT_EQ(b.text->text(), "4,99 €");
  // Centred, label first, every frame while `center` is set.
  b.text->SetDimensions(60, 20);
  b.gold->SetDimensions(20, 20);
  b.center = true;
  w.world.Step();
  // Same 88 wide pair with the label first: -44 + 30 = -14 for the label and -44 + 60 + 8 + 10 =
  // 34 for the icon.
  EXPECT_EQ(b.text->transform().localPosition().x, -14.0f);
  EXPECT_EQ(b.gold->transform().localPosition().x, 34.0f);
}

TEST_F(ShopWidgets, CountersFollowTheBalances) {
  engine::SceneObject& o = w.Hidden("counters");
  auto& silver = o.AddComponent<MoneyCounter>();
  silver.label = &w.Label(o, "silver");
  auto& gold = o.AddComponent<RubyCounter>();
  gold.label = &w.Label(o, "gold");
  engine::ui::Button& plus = w.Button(o, "plusGold");
  plus.onClick.Add(engine::ui::Callback(&gold, "onAddRubyClick", [&gold] { gold.onAddRubyClick(); }));
  // The balances are set before the objects wake, so the first step already shows them.
  w.gps->playerMoney = 300;
  w.gps->playerMoney3 = 125.0f;
  o.SetActive(true);
  w.world.Step();
  EXPECT_EQ(silver.label->text(), "300");
  EXPECT_EQ(gold.label->text(), "125.00");

  w.gps->playerMoney = 1250;
  w.gps->playerMoney3 = 7.5f;
  w.world.Step();
  EXPECT_EQ(silver.label->text(), "1250");  // no broadcast needed
  EXPECT_EQ(gold.label->text(), "125.00");  // gold waits for one
  // The broadcast makes the gold counter read its balance again, with no further step of the
  // world.
  Vexel::SendMonoMessage("ItemsCubesUpdate");
  EXPECT_EQ(gold.label->text(), "7.50");

  EXPECT_TRUE(w.Click("plusGold"));
  // The click travels from the button through onAddRubyClick to the faked showGold hook.
  EXPECT_EQ(goldPages, 1);
}

TEST_F(ShopWidgets, SeasonTimerFormatsAndClosesTheTabOnce) {
  LocalizeUtils::load("key;text\nui_timeformatdaysandhours;{0}d {1}h\nui_timerformathours;{0}h {1}m\n");
  auto clock = SeasonTimer::Clock::now();
  // The clock is captured by reference, so moving the local variable moves the timer's time.
  SeasonTimer::now() = [&clock] { return clock; };
  engine::SceneObject& o = w.Hidden("season");
  auto& timer = o.AddComponent<SeasonTimer>();
  timer.timerLabel = &w.Label(o, "timer");
  o.SetActive(true);
  using namespace std::chrono;

  // The 30 s matter: Update writes the label only when the seconds part differs from the last one,
  // and that starts at 0. The next date uses 31 for the same reason.
  timer.SetUpFixedDate(clock + days{1} + hours{5} + seconds{30} + milliseconds{500});
  w.world.Step();
  EXPECT_EQ(timer.timerLabel->text(), "1d 5h");
  timer.SetUpFixedDate(clock + hours{3} + minutes{7} + seconds{31} + milliseconds{500});
  w.world.Step();
  EXPECT_EQ(timer.timerLabel->text(), "3h 7m");
  // The label changes at most once a second.
  timer.timerLabel->set_text("kept");
  // 31.5 s less 0.4 s still counts as 31, so the replaced text must stay. The further 0.7 s leaves
  // 30.4 s, which counts as 30 and brings the time back.
  clock += milliseconds{400};
  w.world.Step();
  EXPECT_EQ(timer.timerLabel->text(), "kept");
  clock += milliseconds{700};
  w.world.Step();
  EXPECT_EQ(timer.timerLabel->text(), "3h 7m");

  // Past the date: the open tab closes once, the label keeps its text.
  Plex2Menu& shell = *Plex2Menu::instance();
  ASSERT_TRUE(shell.OpenTab("WSKINS_ZR", true));
  engine::SceneObject& tab = *engine::ui::testing::FindByName(w.frame->gameObject(), "WSKINS_ZR");
  ASSERT_TRUE(tab.activeSelf());
  clock += hours{4} + seconds{1};
  // One frame is not enough: the first stores the negative seconds part, and the next one sees it
  // and closes the tab.
  w.world.StepFrames(3);
  EXPECT_FALSE(tab.activeSelf());
  EXPECT_EQ(timer.timerLabel->text(), "3h 7m");
  ASSERT_TRUE(shell.OpenTab("WSKINS_ZR", true));
  // The seconds part changes on each of these frames and the date stays in the past, yet the tab
  // the player opened again must not be closed.
  for (int i = 0; i < 5; ++i) {
    clock += seconds{1};
    w.world.Step();
  }
  EXPECT_TRUE(tab.activeSelf());

  // Without a fixed date: the next local midnight, in hours and minutes.
  engine::SceneObject& o2 = w.Hidden("daily");
  auto& daily = o2.AddComponent<SeasonTimer>();
  daily.timerLabel = &w.Label(o2, "timer");
  o2.SetActive(true);
  const auto midnight = SeasonTimer::NextLocalMidnight(clock);
  // 7805 s before midnight: 7805 / 3600 gives 2 hours and 130 % 60 gives 10 minutes.
  clock = midnight - hours{2} - minutes{10} - seconds{5};
  w.world.Step();
  EXPECT_EQ(daily.timerLabel->text(), "2h 10m");
}

// The home screen's countdown object comes from the menu frame with only a
// label; the installed hook gives it one timer, set again on each call.
TEST_F(ShopWidgets, TheSeasonHookTimesTheHomeScreensCountdownToTheDate) {
  LocalizeUtils::load("key;text\nui_timeformatdaysandhours;{0}d {1}h\nui_timerformathours;{0}h {1}m\n");
  const auto clock = SeasonTimer::Clock::now();
  SeasonTimer::now() = [clock] { return clock; };
  // This overwrites the fixture's fake hooks with the real ones, as the season hook is installed
  // by the same call.
  InstallShopWidgetLinks();
  engine::SceneObject& o = w.Hidden("battlepass_timer");
  engine::ui::Label& label = w.Label(o, "label");
  o.SetActive(true);
  const double now = std::chrono::duration<double>(clock.time_since_epoch()).count();
  // The hook takes Unix seconds as a double. The extra half second keeps a small rounding error
  // from changing the whole seconds that are counted.
  MenuHooks::hooks().seasonTimerSetUp(o, now + 2 * 86400 + 3 * 3600 + 30.5);
  w.world.Step();
  EXPECT_EQ(label.text(), "2d 3h");
  MenuHooks::hooks().seasonTimerSetUp(o, now + 3 * 3600 + 7 * 60 + 31.5);
  w.world.Step();
  EXPECT_EQ(label.text(), "3h 7m");
  // The second call must move the existing timer to the new date and not add another to the
  // object.
  EXPECT_EQ(o.GetComponents<SeasonTimer>().size(), 1u);
  // The fixture does not reset the menu's hooks, so the test removes this one itself.
  MenuHooks::hooks().seasonTimerSetUp = nullptr;
}

TEST_F(ShopWidgets, GoldProductClickedByNameBuysItsPack) {
  std::vector<int> bought;
  std::vector<std::string> stats;
  Shop::links().buyPack = [&](const PackInfo& p) { bought.push_back(p.id); };
  Shop::links().sendStat = [&](const std::string& e, int) { stats.push_back(e); };
  Shop::links().moneyNameForPack = [](const PackInfo& p) -> std::optional<std::string> {
    // Pack 9 stands for a product the store has no price for.
    if (p.id == 9) return std::nullopt;
    return "$" + std::to_string(p.price);
  };
  // The cell is added while its box is inactive, so its labels are in place before it wakes.
  engine::ui::Widget& box = w.ui.Box(*w.cells, "goldPack", 0, 0, 200, 100, 5);
  box.gameObject().SetActive(false);
  auto& cell = box.gameObject().AddComponent<GoldShopitem>();
  cell.CountLabel = &w.Label(box.gameObject(), "count");
  cell.PriceLabel = &w.Label(box.gameObject(), "price");
  cell.SaleLabel = &w.Label(box.gameObject(), "sale");
  box.gameObject().SetActive(true);
  PackInfo pack;
  pack.id = 12;
  pack.price = 5;
  pack.cnt = {500};
  cell.BindPack(pack, 20);
  EXPECT_EQ(cell.CountLabel->text(), "500");
  EXPECT_EQ(cell.PriceLabel->text(), "$5");
  EXPECT_EQ(cell.SaleLabel->text(), "20");
  EXPECT_TRUE(w.Click("goldPack"));
  EXPECT_EQ(bought, std::vector<int>{12});
  // One click both buys the pack and sends its statistics event.
  EXPECT_EQ(stats, std::vector<std::string>{"buyruby"});

  // No store price, no sale, no amount: empty texts, the sale hidden.
  PackInfo bare;
  bare.id = 9;
  cell.BindPack(bare, 0);
  EXPECT_EQ(cell.PriceLabel->text(), "");
  EXPECT_EQ(cell.CountLabel->text(), "");
  EXPECT_FALSE(cell.SaleLabel->gameObject().activeSelf());
}

TEST_F(ShopWidgets, SilverProductPaysItsRowAndRefusesRowsOutsideTheTable) {
  struct Payment {
    int row;
    engine::SceneObject* answer;
    std::string method;
  };
  std::vector<Payment> payments;
  Shop::links().showPayment = [&](int row, engine::SceneObject& o, const std::string& m) {
    payments.push_back({row, &o, m});
  };
  Shop::links().moneyValueStr = [](int row) { return "tier" + std::to_string(row); };
  w.gps->exchangeSpec[2] = {3.0f, 1000.0f, 250.0f, 1250.0f};
  // Row 2 gets an offer of 1.0 and row 1 none. The table below expects 625 as the sale text for
  // row 2, half of its 1250, while row 1 reads 300 in both places.
  OfferBox::bank.Set(2, 1.0f);
  w.gps->exchangeSpec[1] = {1.0f, 300.0f, 0.0f, 300.0f};

  engine::ui::Widget& box = w.ui.Box(*w.cells, "silverPack", 0, 0, 200, 100, 5);
  box.gameObject().SetActive(false);
  auto& cell = box.gameObject().AddComponent<SilverShopItem>();
  cell.CountLabel = &w.Label(box.gameObject(), "count");
  cell.PriceLabel = &w.Label(box.gameObject(), "price");
  cell.SaleLabel = &w.Label(box.gameObject(), "sale");
  box.gameObject().SetActive(true);

  struct Case {
    int row;
    const char *price, *count, *sale;
  };
  const Case cases[] = {{2, "tier2", "1250", "625"}, {1, "tier1", "300", "300"}};
  for (const Case& c : cases) {
    cell.Bind(c.row);
    EXPECT_EQ(cell.PriceLabel->text(), c.price);
    EXPECT_EQ(cell.CountLabel->text(), c.count);
    EXPECT_EQ(cell.SaleLabel->text(), c.sale);
  }
  // The loop ended on row 1, so row 2 is bound again before the click that has to pay for it.
  cell.Bind(2);
  EXPECT_TRUE(w.Click("silverPack"));
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(payments[0].row, 2);
  // The payment's answer goes to the inventory object under the method name "PaymentAnswer", not
  // to the cell that was clicked.
  EXPECT_EQ(payments[0].answer, &w.is->gameObject());
  EXPECT_EQ(payments[0].method, "PaymentAnswer");

  engine::LogCapture log;
  // One row below the table and two above it. The cell clears the texts of the earlier row and
  // still takes the click, but no payment may follow.
  for (int row : {-1, 6, 1000}) {
    cell.Bind(row);
    EXPECT_EQ(cell.PriceLabel->text(), "");
    EXPECT_EQ(cell.CountLabel->text(), "");
    EXPECT_EQ(cell.SaleLabel->text(), "");
    EXPECT_TRUE(w.Click("silverPack"));
  }
  EXPECT_EQ(payments.size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no silver tier 1000"));
}

TEST_F(ShopWidgets, WithoutPlatformHooksPricesAreEmptyAndTheHookIsNamed) {
  Shop::links() = {};
  // The list of missing hooks outlives a test, so it is emptied first; the name found below then
  // comes from this button.
  engine::Log::ClearMissingHooks();
  PriceButton& b = MakePriceButton();
  // The icon hook is absent here as well, and switching the mode has to cope with that.
  b.set_isGold(false);
  b.set_fi(FastInventar(InventarType::items, 1));
  EXPECT_EQ(b.text->text(), "");
  const auto missing = engine::Log::MissingHooks();
  EXPECT_NE(std::find(missing.begin(), missing.end(), "ShopLinks.moneyNameItem"), missing.end());
}

class WatchTimes : public ::testing::Test {
 protected:
  WatchTimes() {
    // One file per test process: ctest runs this fixture's tests side by side.
    path = ::testing::TempDir() + "watch_times-" + std::to_string(getpid()) + ".sqlite";
    // Clears what an interrupted run with the same process id may have left, so the store opens
    // empty.
    Remove();
    engine::Prefs::Open(path);
    AdsWatchTimeTracker::Reset();
  }
  ~WatchTimes() override {
    // The store is closed before its files are removed.
    engine::Prefs::Close();
    AdsWatchTimeTracker::Reset();
    Remove();
  }
  void Remove() {
    std::remove(path.c_str());
    std::remove((path + ".lock").c_str());
  }
  std::string path;
};

TEST_F(WatchTimes, SurviveARestartAndAreReadOncePerKey) {
  using namespace std::chrono;
  const std::string key = "Next_free_items_watch_time17";
  // A key that was never written reads as the earliest time.
  EXPECT_EQ(AdsWatchTimeTracker::GetTime("Next_free_items_watch_time0"), AdsWatchTimeTracker::MinValue());

  const AdsWatchTimeTracker::Time next(sys_days(year{2026} / December / 28).time_since_epoch() + hours{18} +
                                       minutes{5} + seconds{9});
  AdsWatchTimeTracker::SetTime(key, next);
  // The stored text is month/day/year with a 24-hour clock.
  EXPECT_EQ(engine::Prefs::GetString(key), "12/28/2026 18:05:09");
  engine::Prefs::Close();
  // Without this the time would come from memory, and the read below would prove nothing about the
  // file.
  AdsWatchTimeTracker::Reset();

  engine::Prefs::Open(path);  // the next run
  EXPECT_EQ(AdsWatchTimeTracker::GetTime(key), next);
  // Changes the stored text behind the tracker's back; the value already read for this key must
  // win.
  engine::Prefs::SetString(key, "01/02/2030 00:00:00");
  EXPECT_EQ(AdsWatchTimeTracker::GetTime(key), next);  // from memory
}

TEST_F(WatchTimes, TextFormIsFixedAndBadTextAllowsTheVideo) {
  using namespace std::chrono;
  struct Case {
    const char* text;
    bool ok;
  };
  // 2028 is a leap year and 2027 is not, so 29 February passes just once. The other refusals are a
  // wrong order or separator, hour 24, missing seconds and an empty text.
  const Case cases[] = {
      {"01/01/0001 00:00:00", true}, {"02/29/2028 23:59:59", true}, {"02/29/2027 10:00:00", false},
      {"2026-12-28 10:00:00", false}, {"12/28/2026 24:00:00", false}, {"12/28/2026 10:00", false},
      {"28.12.2026 10:00:00", false}, {"", false},
  };
  for (const Case& c : cases) {
    const auto t = AdsWatchTimeTracker::Parse(c.text);
    EXPECT_EQ(t.has_value(), c.ok) << c.text;
    if (t) {
      // Accepted text has to come back unchanged, zero padding included.
      EXPECT_EQ(AdsWatchTimeTracker::ToText(*t), c.text);
    }
  }
  engine::LogCapture log;
  engine::Prefs::SetString("Next_free_items_watch_time1", "tomorrow");
  // Unreadable text is logged and then treated like a key that was never written.
  EXPECT_EQ(AdsWatchTimeTracker::GetTime("Next_free_items_watch_time1"), AdsWatchTimeTracker::MinValue());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unreadable time \"tomorrow\""));
}

}  // namespace
}  // namespace vexel
