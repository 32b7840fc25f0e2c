// The arsenal tab, clicked against the local back end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/ui/arsenal/progress/ArsenalProgressInstall.h"
#include "game/ui/arsenal/progress/ArsenalTesting.h"
#include "game/ui/arsenal/progress/WeaponsMenu.h"
#include "game/data/WeaponUpgrade.h"
#include "game/ui/arsenal/cells/WeaponInfo.h"
#include "game/ui/arsenal/cells/WeaponItem.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/widgets/AdsWatchTimeTracker.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

// Ties the arsenal's links to the life of one test: the constructor installs them, and the
// destructor empties the registrations and the cell hooks, which would otherwise outlive the test
// and reach the next one.
struct Installed {
  Installed() { InstallArsenalProgressLinks(); }
  ~Installed() {
    UIRootBuilder::ClearRegistrations();
    Cells::links() = {};
  }
};

constexpr int kViper = 3;  // a submachine gun (slot 0) from level 4, 1750 money here

// Members are built in the order written and destroyed in reverse. The links therefore go in
// before the world and come out after it, and `a` must stand above `w`, which is only a reference
// into it.
struct Arsenal : ::testing::Test {
  Installed installed;
  testing::ArsenalWorld a;
  testing::CellWorld& w = a.w;
  // The back end gets the same price and money that SetUp writes into the client's state. Both
  // sides must agree, or the balance checked after a purchase would not match.
  servers::backend::testing::EditedBackend local{[](nlohmann::json& f) {
                                                   f["price"]["weapon3"] = "w3;1750;0;0;0;0;0";
                                                   f["profile"]["money"] = 5000;
                                                 },
                                                 "arsenal-weapons"};
  WeaponsMenu* menu = nullptr;

  void SetUp() override {
    ASSERT_TRUE(local.started());
    ASSERT_TRUE(a.Connect(local.backend().server().Url(), servers::backend::testing::kSecret,
                          local.Login("mob@arsenal", "secret-arsenal")));
    InstallArsenalProgressLinks();  // the cell world starts without cell hooks
    w.gps->playerLevelIndex = 5;
    w.gps->playerMoney = 5000;
    w.gps->weaponsPrice1[kViper] = PriceValue(1750, false);
    menu = Plex2Menu::instance()->OpenTab<WeaponsMenu>(WeaponsMenu::kName, true);
    ASSERT_NE(menu, nullptr);
    w.world.Step();
  }
  // Logs the same player in again and returns the fresh login data, so a test can check what the
  // back end has stored instead of what the client remembers. A login without data gives an empty
  // object.
  nlohmann::json Relogin() {
    const auto params = local.Login("mob@arsenal", "secret-arsenal");
    EXPECT_TRUE(a.Connect(local.backend().server().Url(), servers::backend::testing::kSecret, params));
    return params.value_or(nlohmann::json::object());
  }
};

TEST_F(Arsenal, AWeaponIsBoughtAndEquippedIntoTheSlot) {
  EXPECT_TRUE(Plex2Menu::instance()->OpenTab<WeaponsMenu>(WeaponsMenu::kHubName, true)) << "both names reach it";
  menu = Plex2Menu::instance()->OpenTab<WeaponsMenu>(WeaponsMenu::kName, true);
  w.world.Step();
  ASSERT_TRUE(a.Click(menu->gameObject(), "w3"));
  ASSERT_EQ(menu->selectedWeapon->weaponId, kViper);
  // 100 is below the price of 1750, so the click has to be stopped in the client, before anything
  // is queued.
  w.gps->playerMoney = 100;
  ASSERT_TRUE(a.Click(menu->gameObject(), "buy"));
  EXPECT_EQ(a.ss->queuedCount(), 0u) << "too little money sends nothing";
  EXPECT_TRUE(Plex2UI::FindObject("Shop_menu_ZR2")->activeSelf()) << "the shop opens instead";
  // The failed purchase left the shop open, so the arsenal is opened again before the next click.
  Plex2Menu::instance()->OpenTab(WeaponsMenu::kName, true);
  w.world.Step();
  w.gps->playerMoney = 5000;
  ASSERT_TRUE(a.Click(menu->gameObject(), "buy"));
  a.Settle();
  EXPECT_GT(w.gps->inventarWeaponsExpireTime[kViper], 0);
  // 5000 - 1750 = 3250.
  EXPECT_EQ(w.gps->playerMoney, 3250);
  ASSERT_TRUE(a.Click(menu->gameObject(), "use"));
  // The slot is checked before Settle, so the client must fill it at once. The Settle that follows
  // lets the back end catch up before the new login reads it.
  EXPECT_EQ(w.gps->fastInventar()[0], (FastInventar{InventarType::weapons, kViper}));
  a.Settle();
  const nlohmann::json p = Relogin();
  EXPECT_EQ(p["r"][7].get<std::string>().substr(0, 8), "1;0;0;1;") << "weapon 3 held for good";
  EXPECT_EQ(p["r"][2].get<std::string>().substr(0, 4), "$0u3") << "weapon 3 in the first slot";
}

// Hands video results straight to the menu, so no video is played. Only a finished video for an
// item with a reward code may send a request.
TEST_F(Arsenal, FreeItemsComeAfterAWatchedVideoOnceInFiveMinutes) {
  menu->OnAdsResult(ShowResult::Skipped, 0);
  EXPECT_EQ(a.ss->queuedCount(), 0u);
  menu->OnAdsResult(ShowResult::Finished, 5);  // no reward for item 5: logged
  EXPECT_EQ(a.ss->queuedCount(), 0u);
  menu->OnAdsResult(ShowResult::Finished, 0);
  a.Settle();
  EXPECT_EQ(w.gps->inventarItems[0], 10);
  // The key is ADS_WATCHTIME_KEY_PREFIX followed by the item id, here 0. Five minutes are 300
  // seconds, and the tolerance of 2 covers the time the test itself takes.
  const auto wait = AdsWatchTimeTracker::GetTime("Next_free_items_watch_time0") - a.ss->getUTC();
  EXPECT_NEAR(static_cast<double>(wait.count()), 300, 2);
  menu->OnAdsResult(ShowResult::Finished, 0);  // the back end keeps the wait too
  a.Settle();
  // A second grant would make this 20.
  EXPECT_EQ(w.gps->inventarItems[0], 10);
  EXPECT_EQ(Relogin()["r"][4].get<std::string>().substr(0, 3), "10;");
}

TEST_F(Arsenal, WeaponsWithoutOrderComeFirstInIdOrder) {
  for (size_t i = 0; i < w.is->weaponParams.size(); ++i) w.weapon(static_cast<int>(i)).order = 0;
  w.weapon(0).order = 5;
  // The order is read when a screen's grid is built.
  engine::SceneObject& other = w.Hidden("other");
  WeaponsMenu& built = WeaponsMenu::Build(other);
  other.SetActive(true);
  std::vector<int> ids;
  for (const auto& c : built.weaponItems) ids.push_back(c->weaponId);
  // With four cells the expected order is 1, 2, 3, 0: weapon 0 has order 5 and goes last. An empty
  // grid fails too, because 0 is still expected.
  std::vector<int> expected;
  for (int i = 1; i < static_cast<int>(ids.size()); ++i) expected.push_back(i);
  expected.push_back(0);
  EXPECT_EQ(ids, expected);
}

TEST_F(Arsenal, TheParameterPanelShowsTheSelectedWeaponsRows) {
  WeaponItem* viper = nullptr;
  for (const auto& c : menu->weaponItems)
    if (c && c->weaponId == kViper) viper = c.get();
  ASSERT_NE(viper, nullptr);
  menu->onSelectWeapon(viper);
  WeaponInfo& info = *menu->info;
  ASSERT_TRUE(info.gameObject().activeInHierarchy());
  // The expected texts go through the panel's own conversions, so this checks that each value
  // lands in its row, not how it is rounded or scaled.
  const std::vector<float> shown = WeaponInfo::ToScreen(WeaponUpgrade::getUpgradeData(kViper, std::nullopt, -1, -1).upgradeValue);
  for (int i = 0; i < WeaponInfo::kRows; ++i) {
    ASSERT_TRUE(info.prms[static_cast<size_t>(i)]) << i;
    if (info.prms[static_cast<size_t>(i)]->gameObject().activeSelf()) {
      EXPECT_EQ(info.prms[static_cast<size_t>(i)]->label->text(), WeaponInfo::NumberText(shown[static_cast<size_t>(i)])) << i;
    }
  }
  // The loop skips hidden rows and would pass with none shown, so at least the first must be
  // visible.
  EXPECT_TRUE(info.prms[0]->gameObject().activeSelf()) << "a gun shows its damage";
  info.skinBtn->onClick.Execute();
  EXPECT_TRUE(Plex2UI::FindObject("WSKINS_ZR")->activeSelf()) << "its skins";
}

TEST_F(Arsenal, HideButtonsShowsTheKindsFiltersAndSwitchesOnTheHeldWeaponsGroup) {
  const int group = static_cast<int>(w.weapon(kViper).weaponGroup);
  ASSERT_GE(group, 2) << "a fixture weapon of the later filters";
  w.gps->fastInventar()[2] = FastInventar(InventarType::weapons, kViper);
  // These slots hold a consumable, so no held weapon can decide the filter there. Only slot 2 has
  // the weapon.
  for (int slot : {0, 1, 4}) w.gps->fastInventar()[static_cast<size_t>(slot)] = FastInventar(InventarType::items, 1);
  struct Case {
    int kind, slot;
    std::vector<bool> shown;
    int on;
  } cases[] = {
      {1, 0, {true, false, false, false, false}, 0},
      {2, 1, {false, true, false, false, false}, 1},
      {3, 2, {false, false, true, true, true}, group},  // the held weapon's group
      {3, 4, {false, false, true, true, true}, 2},      // nothing held: the first shown
  };
  // The cases run on one menu in turn, so each call must also hide the filters that the one before
  // it showed.
  for (const Case& c : cases) {
    menu->HideButtons(c.kind, c.slot);
    std::vector<bool> shown;
    for (const auto& f : menu->filters) shown.push_back(f->gameObject().activeSelf());
    EXPECT_EQ(shown, c.shown) << c.kind << "/" << c.slot;
    EXPECT_TRUE(menu->filters[static_cast<size_t>(c.on)]->value()) << c.kind << "/" << c.slot;
    // This follows the filter and not the slot passed in: the last case passes slot 4 but ends
    // with 2.
    EXPECT_EQ(menu->selectedSlot, c.on) << "the switched-on filter's slot";
  }
}

}  // namespace
}  // namespace vexel
