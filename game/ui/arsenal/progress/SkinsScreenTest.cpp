// The weapon-skins tab, clicked against the local back end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/ui/arsenal/progress/ArsenalTesting.h"
#include "game/ui/arsenal/view/ArsenalViewInstall.h"
#include "game/ui/arsenal/view/WSkinsMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

struct Installed {
  Installed() { InstallArsenalViewLinks(); }
  ~Installed() {
    UIRootBuilder::ClearRegistrations();
    Cells::links() = {};
  }
};

constexpr int kViper = 3;
constexpr int kSight = 20;   // from weapon level 2, 300 money
constexpr int kMuzzle = 21;  // from weapon level 3, 5 gold here

struct Skins : ::testing::Test {
  Installed installed;
  testing::ArsenalWorld a;
  testing::CellWorld& w = a.w;
  servers::backend::testing::EditedBackend local{[](nlohmann::json& f) {
                                                   f["price"]["wpu3"] = "21:x:5";
                                                   f["profile"]["weapons"] = {1, 0, 0, 1};
                                                 },
                                                 "arsenal-skins"};
  WSkinsMenu* menu = nullptr;

  void SetUp() override {
    ASSERT_TRUE(local.started());
    ASSERT_TRUE(a.Connect(local.backend().server().Url(), servers::backend::testing::kSecret,
                          local.Login("mob@skins", "secret-skins")));
    InstallArsenalViewLinks();  // the cell world starts without cell hooks
    w.gps->playerMoney = 1000;
    w.gps->playerMoney3 = 10;
    w.gps->inventarWeaponsExpireTime[kViper] = 1;
    w.gps->weaponExp.weaponExp[kViper] = 1000;  // level index 2: both upgrades may be worn
    w.gps->upgradePrice[kViper].Set(kSight, PriceValue(300, false));
    w.gps->upgradePrice[kViper].Set(kMuzzle, PriceValue(5, true));
    a.room->onSelectWeapon(kViper);
    menu = Plex2Menu::instance()->OpenTab<WSkinsMenu>(WSkinsMenu::kName, true);
    ASSERT_NE(menu, nullptr);
    w.world.Step();
  }
  void Group(int g) {
    menu->filters.at(static_cast<size_t>(g))->set_value(true);
    w.world.Step();
  }
};

TEST_F(Skins, UpgradesAreBoughtInTheirOwnCurrencyAndEquippedAsASetup) {
  Group(2);
  w.gps->playerMoney3 = 4;  // silver enough, gold not
  ASSERT_TRUE(a.Click(menu->gameObject(), "u21"));
  ASSERT_TRUE(a.Click(menu->gameObject(), "buy"));
  EXPECT_EQ(a.ss->queuedCount(), 0u) << "the gold price is held against the gold";
  EXPECT_TRUE(Plex2UI::FindObject("Shop_menu_ZR2")->activeSelf());
  Plex2Menu::instance()->OpenTab(WSkinsMenu::kName, true);
  w.world.Step();
  w.gps->playerMoney3 = 10;
  Group(2);
  ASSERT_TRUE(a.Click(menu->gameObject(), "u21"));
  ASSERT_TRUE(a.Click(menu->gameObject(), "buy"));
  a.Settle();
  EXPECT_FLOAT_EQ(w.gps->playerMoney3, 5);
  Group(1);
  ASSERT_TRUE(a.Click(menu->gameObject(), "u20"));
  ASSERT_TRUE(a.Click(menu->gameObject(), "buy"));
  a.Settle();
  EXPECT_EQ(w.gps->playerMoney, 700);
  EXPECT_EQ(w.gps->WeaponsSkinsCount(kSight, kViper), 1);
  ASSERT_TRUE(a.Click(menu->gameObject(), "u20"));  // tried on
  ASSERT_TRUE(menu->useButton->activeSelf());
  ASSERT_TRUE(a.Click(menu->gameObject(), "use"));
  a.Settle();
  const auto p = local.Login("mob@skins", "secret-skins");
  ASSERT_TRUE(p);
  EXPECT_EQ((*p)["wpu"].value("s20:3", nlohmann::json()), 1);
  EXPECT_EQ((*p)["wpu"].value("s21:3", nlohmann::json()), 1);
  EXPECT_EQ((*p)["wpu"].value("w3", std::string()), "-1;20;-1;-1;-1;-1;-1");
  EXPECT_EQ((*p)["r"][39], "5");
}

TEST_F(Skins, TheCellOrderIsAStrictWeakOrder) {
  std::vector<WSkinItem*> cells{menu->_defaultItem.get()};
  for (auto& [id, cell] : menu->_items) cells.push_back(cell.get());
  ASSERT_GE(cells.size(), 4u);
  for (WSkinItem* x : cells) {
    EXPECT_EQ(WSkinsMenu::CustomSort(*x, *x, kViper), 0) << x->skinId;
    for (WSkinItem* y : cells)
      EXPECT_EQ(WSkinsMenu::CustomSort(*x, *y, kViper), -WSkinsMenu::CustomSort(*y, *x, kViper))
          << x->skinId << " " << y->skinId;
  }
  for (WSkinItem* x : cells)
    if (x->skinId >= 0) {
      EXPECT_LT(WSkinsMenu::CustomSort(*menu->_defaultItem, *x, kViper), 0) << "the cancel cell first";
    }
  // Two modifications needing the same level rank alike.
  w.weapon(kViper).upgrades[3].needLvl = 2;
  EXPECT_EQ(WSkinsMenu::CustomSort(*menu->_items.at(kSight), *menu->_items.at(kMuzzle), kViper), 0);
}


TEST_F(Skins, FiltersFollowTheGroupsAndUnownedHiddenUpgradesGetNoCell) {
  std::vector<bool> shown;
  for (const auto& f : menu->filters) shown.push_back(f->gameObject().activeSelf());
  // Viper: skins, a sight, a muzzle, a magazine and a StatTrak counter (group 6, never a filter).
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false, true, false, false, false}));
  EXPECT_EQ(menu->_selectedSlot, 0);
  const int stattrak = WeaponSkins::GetStattrackSkinId(18);
  if (stattrak >= 0) {
    EXPECT_FALSE(menu->_items.contains(stattrak)) << "an unowned StatTrak copy";
  }
  EXPECT_TRUE(menu->_items.contains(18)) << "the Viper's own skin";
}

}  // namespace
}  // namespace vexel
