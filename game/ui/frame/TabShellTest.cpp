/*
 * Drives the menu's tab shell through a FrameWorld: the tests open and close tabs by name or by
 * clicking header buttons, then compare the tab shown with the header's history. They cover going
 * back, second names, forced pushes, the tab order, the currency counters and hiding the menu.
 * Expected strings are the tabs' object names, so renaming an object means changing them here too.
 */
#include <gtest/gtest.h>

#include "engine/ui/UITesting.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/ui/frame/FrameTesting.h"
#include "game/ui/frame/HeadTab.h"

namespace vexel {
namespace {

// gtest builds a new fixture for each test, so each one starts with its own FrameWorld, and tabs
// opened in one test do not carry over to the next.
class TabShell : public ::testing::Test {
 protected:
  std::vector<std::string> History() {
    std::vector<std::string> out;
    // An empty reference is spelled out instead of followed, so it shows up as a failed comparison
    // and not as a crash.
    for (auto& t : f.head()._history) out.push_back(t ? t->name() : "(gone)");
    return out;
  }
  // "home" stands for having no current tab; it is not looked up as a tab.
  std::string Shown() { return f.head().currentTab ? f.head().currentTab->name() : "home"; }
  // Back one tab with the header's close button.
  std::string Back() {
    // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(f.Click("close"));
    return Shown();
  }

  testing::FrameWorld f;
};

TEST_F(TabShell, ATabButtonOpensItsTabAndComesBackOff) {
  EXPECT_EQ(Shown(), "home");
  EXPECT_TRUE(f.Shown("home"));
  EXPECT_TRUE(f.Shown("toolbar"));
  EXPECT_TRUE(f.Shown("BurgerButton"));
  EXPECT_FALSE(f.Shown("close"));
  EXPECT_TRUE(f.Click("btn_PLAY_MENU_ZR"));
  EXPECT_EQ(Shown(), "PLAY_MENU_ZR");
  EXPECT_TRUE(f.Shown("PLAY_MENU_ZR"));
  EXPECT_FALSE(f.Shown("home"));
  EXPECT_FALSE(f.head().btn[0]->value());  // the press was consumed
  EXPECT_TRUE(f.Shown("HomeButton"));
  EXPECT_FALSE(f.Shown("BurgerButton"));
  EXPECT_TRUE(f.Shown("currency_gold"));
  EXPECT_FALSE(f.Shown("currency_ruby"));
  EXPECT_FALSE(f.Shown("Money"));
  EXPECT_TRUE(f.Click("HomeButton"));
  EXPECT_EQ(Shown(), "home");
  EXPECT_TRUE(History().empty());
}

TEST_F(TabShell, HistoryGoesBackThroughTheTabsLeftWithAPush) {
  // The `true` pushes the tab being left, not the one being opened. So three opens leave two
  // entries: home adds none, and CaseMenuZR is still the one shown.
  for (auto name : {"Battlepass_menu", "Top_menuZR", "CaseMenuZR"}) ASSERT_NE(f.menu().OpenTab(name, true), nullptr);
  EXPECT_EQ(History(), (std::vector<std::string>{"Battlepass_menu", "Top_menuZR"}));
  EXPECT_EQ(Back(), "Top_menuZR");
  EXPECT_EQ(Back(), "Battlepass_menu");
  EXPECT_EQ(Back(), "home");
  EXPECT_TRUE(History().empty());

  // A, B, A: B is pushed when A comes back, A is already in the history.
  for (auto name : {"Battlepass_menu", "Top_menuZR", "Battlepass_menu"}) f.menu().OpenTab(name, true);
  EXPECT_EQ(History(), (std::vector<std::string>{"Battlepass_menu", "Top_menuZR"}));
  // Battlepass_menu is both the tab shown and the oldest entry, so the way back passes it once
  // more: Top_menuZR, Battlepass_menu, home.
  EXPECT_EQ(Back(), "Top_menuZR");
  EXPECT_EQ(Back(), "Battlepass_menu");
  EXPECT_EQ(Back(), "home");
}

TEST_F(TabShell, ClosingATabOfTheHistoryThatIsNotShownClearsTheHistoryOnly) {
  for (auto name : {"Battlepass_menu", "Top_menuZR", "CaseMenuZR"}) f.menu().OpenTab(name, true);
  f.menu().CloseTab("Battlepass_menu");
  EXPECT_TRUE(History().empty());
  EXPECT_EQ(Shown(), "CaseMenuZR");
  // The shown one closes and goes back: home, with nothing left.
  f.menu().CloseTab("CaseMenuZR");
  EXPECT_EQ(Shown(), "home");
  // An unknown name changes nothing: closing it is ignored, opening it returns null, and home
  // stays.
  f.menu().CloseTab("no such tab");
  EXPECT_EQ(f.menu().OpenTab("no such tab", true), nullptr);
  EXPECT_EQ(Shown(), "home");
}

// A screen's second name opens its one object: no object is built under the second name.
TEST_F(TabShell, ASecondNameOpensTheScreensOneTab) {
  const struct {
    const char* alias;
    const char* tab;
  } cases[] = {{"Arsenal_menu", "ARSENAL_ZR"}, {"customizechar_menu", "CUSTOMIZECHAR_ZR"},
               {"tasks_menu", "Tasks_menuZR"}, {"MARKET_ZR", "marketplace_menu"},
               {"options_menu", "OPTIONS_ZR"}, {"lobby_menu", "LOBBY_MENU_ZR"},
               {"daily_menu", "Tasks_menuZR"}, {"career_menu", "Top_menuZR"}};
  // Each round closes its tab through the second name and must be back home before the next one
  // starts. The streamed alias tells which row failed.
  for (const auto& c : cases) {
    engine::SceneObject* opened = f.menu().OpenTab(c.alias, true);
    ASSERT_NE(opened, nullptr) << c.alias;
    EXPECT_EQ(opened->name(), c.tab) << c.alias;
    EXPECT_EQ(Shown(), c.tab) << c.alias;
    EXPECT_EQ(f.head().FindTabObject(c.alias), opened) << c.alias;
    EXPECT_EQ(engine::ui::testing::FindByName(f.menu().gameObject(), c.alias), nullptr) << c.alias;
    f.menu().CloseTab(c.alias);
    EXPECT_EQ(Shown(), "home") << c.alias;
  }
}

TEST_F(TabShell, ATabWithAButtonIsAlwaysPushed) {
  f.menu().OpenTab("Battlepass_menu", true);
  f.menu().OpenTab("Top_menuZR", false);  // no button: push false is kept
  EXPECT_TRUE(History().empty());
  f.menu().OpenTab("ARSENAL_ZR", false);   // a button: pushed all the same
  // Leaving Top_menuZR was pushed although `false` was passed, since ARSENAL_ZR has a button.
  // Battlepass_menu is absent because the tab opened after it has none.
  EXPECT_EQ(History(), (std::vector<std::string>{"Top_menuZR"}));
  EXPECT_EQ(Shown(), "ARSENAL_ZR");
}

TEST_F(TabShell, EverySiblingOfHomeIsATabListedOnesFirst) {
  const auto& names = UIRootBuilder::TabNames();
  // Asserted before the loop, which uses the index of a name to read the tab list.
  ASSERT_EQ(f.head().tab.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(f.head().tab[i]->name(), names[i]);
  EXPECT_NE(f.head().FindTab<HeadTab>("OPTIONS_GYRO_ZR "), nullptr);  // with its trailing blank
  EXPECT_EQ(f.head().FindTab<HeadTab>("OPTIONS_GYRO_ZR"), nullptr);
}

TEST_F(TabShell, TheRubyCounterShowsForItsTabAndMayBeMissing) {
  f.menu().OpenTab("Shop_menu_ZR2", true);
  EXPECT_TRUE(f.Shown("currency_ruby"));
  // Only the first counter is left, so the header has no ruby counter to switch. Opening the shop
  // must still work and show the gold.
  f.head().currency.resize(1);
  f.menu().OpenTab("Friends_menuZR", true);
  f.menu().OpenTab("Shop_menu_ZR2", true);
  EXPECT_EQ(Shown(), "Shop_menu_ZR2");
  EXPECT_TRUE(f.Shown("currency_gold"));
}

TEST_F(TabShell, TheMoneyPanelStaysHiddenInABattle) {
  EXPECT_TRUE(f.Shown("Money"));
  auto& bcs = f.world.Spawn("BattleController").AddComponent<BattleControllerScript>();
  // The registered battle controller is what makes the shell treat this as a battle; without it
  // the panel would be back on home, as at the start of the test.
  Vexel::Register(Vexel::BCS, &bcs);
  f.menu().OpenTab("Friends_menuZR", true);
  f.menu().CloseAndPopTab();
  EXPECT_EQ(Shown(), "home");
  EXPECT_FALSE(f.Shown("Money"));
  // Vexel::BCS outlives the fixture, so it must be cleared before the controller it refers to goes
  // away with this test's world.
  Vexel::Unregister(Vexel::BCS, &bcs);
}

TEST_F(TabShell, HidingTheMenuGoesHomeAndKeepsTheTabInTheHistory) {
  f.menu().OpenTab("Friends_menuZR", true);
  f.menu().gameObject().SetActive(false);
  // Unlike HomeButton in the first test, which leaves the history empty, deactivating the menu
  // keeps the tab as an entry.
  EXPECT_EQ(Shown(), "home");
  EXPECT_EQ(History(), (std::vector<std::string>{"Friends_menuZR"}));
}

}  // namespace
}  // namespace vexel
