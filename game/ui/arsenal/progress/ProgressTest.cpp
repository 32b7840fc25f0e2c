// The modification timeline and the level-up dialog, clicked against the local back end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/ui/arsenal/progress/ArsenalProgressInstall.h"
#include "game/ui/arsenal/cells/WeaponUpgradeItem.h"
#include "game/ui/arsenal/progress/ArsenalTesting.h"
#include "game/ui/arsenal/progress/WModsProgressMenu.h"
#include "game/ui/arsenal/progress/WeaponLvlupDialog.h"
#include "game/ui/frame/Plex2Menu.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

// Runs the weapon modification timeline and the card-spending dialog through real clicks, with a
// local back end answering the purchases. The fixture logs a test player in, gives the client the
// same three cards as the profile, and opens the menu on a chosen weapon. World steps let the
// screens lay themselves out, and Settle must follow a click that sends something before its
// result is checked. The UI registrations are global, so they are made and cleared around each
// test.
struct Installed {
  Installed() { InstallArsenalProgressLinks(); }
  ~Installed() { UIRootBuilder::ClearRegistrations(); }
};

constexpr int kP9 = 0;     // modifications at weapon levels 2, 3 and 4
constexpr int kKnife = 16; // no modifications
constexpr int kCard = 7;   // the experience card of 500

// A player holding three experience cards.
struct Progress : ::testing::Test {
  // Declared first so that the registrations exist before the world is built and are cleared after
  // it is destroyed.
  Installed installed;
  testing::ArsenalWorld a;
  testing::CellWorld& w = a.w;
  servers::backend::testing::EditedBackend local{
      [](nlohmann::json& f) { f["profile"]["items"] = {0, 0, 0, 2, 0, 0, 0, 3}; }, "arsenal-progress"};

  void SetUp() override {
    ASSERT_TRUE(local.started());
    ASSERT_TRUE(a.Connect(local.backend().server().Url(), servers::backend::testing::kSecret,
                          local.Login("mob@progress", "secret-progress")));
    w.gps->inventarItems[kCard] = 3;
  }
  // The weapon must be selected in the room before the menu opens, since the menu is given no
  // weapon of its own.
  WModsProgressMenu& Open(int weapon) {
    a.room->onSelectWeapon(weapon);
    WModsProgressMenu* menu = WModsProgressMenu::Open();
    EXPECT_NE(menu, nullptr);
    w.world.Step();
    w.world.Step();
    return *menu;
  }
  // Hidden children of the grid are left out, so the count is that of the cells on show, in child
  // order.
  std::vector<WeaponUpgradeItem*> Levels(WModsProgressMenu& m) {
    std::vector<WeaponUpgradeItem*> out;
    for (engine::Transform* t : m._grid->transform().children())
      if (t->gameObject().activeSelf()) out.push_back(t->gameObject().GetComponent<WeaponUpgradeItem>());
    return out;
  }
};

TEST_F(Progress, TheTimelineShowsOneCellPerLevelWithItsModification) {
  WModsProgressMenu& knife = Open(kKnife);
  ASSERT_EQ(Levels(knife).size(), 2u) << "level 0 without modifications: two levels";
  EXPECT_EQ(Levels(knife)[0]->itemId, -1);
  // At experience 0 the fill ends in the middle of the first cell.
  EXPECT_EQ(knife._fillSprite->width(), static_cast<int>(knife._grid->cellWidth / 2));
  EXPECT_EQ(knife._expLabel->text(), "0/500 EXP");

  // Two records at level 3: only the first is shown, and the level-4 record after it is not.
  w.weapon(kP9).upgrades[4].needLvl = 3;
  // The magazine's record now also needs level 3, so no level 4 remains and the timeline ends
  // after three cells.
  WModsProgressMenu& p9 = Open(kP9);
  const auto cells = Levels(p9);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0]->itemId, -1);
  EXPECT_EQ(cells[1]->itemId, 2) << "the sight at level 2";
  EXPECT_EQ(cells[2]->itemId, 3) << "the muzzle at level 3; the magazine, also 3, not at all";
  EXPECT_EQ(cells[2]->requiredLvl, 3);
  EXPECT_EQ(p9._expCardsLabels.at(0)->text(), "x3");
}

TEST_F(Progress, CardsAreSpentOnceAndOnlyAWholeNumberApplies) {
  Open(kP9);
  ASSERT_TRUE(a.Click(w.frame->gameObject(), "use_card"));
  auto* d = Plex2UI::FindDialog<WeaponLvlupDialog>(WeaponLvlupDialog::kName);
  ASSERT_NE(d, nullptr);
  w.world.Step();
  ASSERT_TRUE(a.Click(d->gameObject(), "upgrade"));
  EXPECT_EQ(a.ss->queuedCount(), 0u) << "no cards chosen: nothing sent";
  engine::SceneObject& card = d->_counters.at(0)->gameObject();
  ASSERT_TRUE(a.Click(card, "plus"));
  ASSERT_TRUE(a.Click(card, "plus"));
  // Two cards of 500 make 1000, which the dialog previews as level 3 before anything is sent.
  EXPECT_EQ(d->_additionalExp, 1000);
  EXPECT_EQ(d->_curLvlLabel->text(), "3");
  ASSERT_TRUE(a.Click(d->gameObject(), "upgrade"));
  ASSERT_TRUE(a.Click(d->gameObject(), "upgrade"));  // while the answer is out
  a.Settle();
  EXPECT_EQ(w.gps->weaponExp.GetWeaponExp(kP9), 1000);
  EXPECT_EQ(w.gps->inventarItems[kCard], 1) << "the second click sent nothing";
  EXPECT_EQ(d->_counters[0]->_maxCount, 1);
  // Two cards were chosen and one is left, so the counter's choice drops from 2 to its new maximum
  // of 1.
  EXPECT_EQ(d->_counters[0]->Count(), 1) << "the choice follows the cards left";
  auto* menu = Plex2UI::Find<WModsProgressMenu>(WModsProgressMenu::kName);
  ASSERT_NE(menu, nullptr);
  w.world.Step();
  EXPECT_EQ(menu->_expCardsLabels.at(0)->text(), "x1");
  // A fresh login reads what the back end saved, independently of the client's own copy.
  EXPECT_EQ(local.Login("mob@progress", "secret-progress")->at("unlock"), (nlohmann::json{{"Lw0", 1000}}));

  struct Case {
    const char* answer;
    int exp;
  } cases[] = {{"0", 1000}, {"", 1000}, {"12x", 1000}, {"-5", 1000}, {"1500", 1500}};
  for (const Case& c : cases) {
    // The answer is the new total, not an amount to add: "1500" turns 1000 into 1500. The cases
    // share one state, so a rejected answer must leave the 1000 for the next.
    WeaponLvlupDialog::ApplyAnswer(c.answer, kP9, {kCard}, {1});
    EXPECT_EQ(w.gps->weaponExp.GetWeaponExp(kP9), c.exp) << '"' << c.answer << '"';
  }
  EXPECT_EQ(w.gps->inventarItems[kCard], 0) << "cards are taken only with the applied answer";
}

}  // namespace
}  // namespace vexel
