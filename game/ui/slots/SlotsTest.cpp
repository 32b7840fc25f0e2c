// The quick-inventory panels, clicked against the local back end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/ui/arsenal/progress/ArsenalTesting.h"
#include "game/ui/slots/ExpireTimer.h"
#include "game/ui/slots/FastInventarPanel.h"
#include "game/ui/shop/widgets/VIPDialog30.h"
#include "game/app/Localize.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

const FastInventar kGrenade{InventarType::items, 3};

// Connects a client world to a back end running in the test, so a click can be followed from the
// panel through the profile to the stored set. The panel covers the first seven slots.
struct Slots : ::testing::Test {
  testing::ArsenalWorld a;
  testing::CellWorld& w = a.w;
  servers::backend::testing::EditedBackend local{[](nlohmann::json&) {}, "arsenal-slots"};
  FastInventarPanel* panel = nullptr;

  void SetUp() override {
    // A fatal failure in SetUp keeps GoogleTest from running the test body, which would otherwise
    // use the null panel.
    ASSERT_TRUE(local.started());
    ASSERT_TRUE(a.Connect(local.backend().server().Url(), servers::backend::testing::kSecret,
                          local.Login("mob@slots", "secret-slots")));
    panel = &FastInventarPanel::Build<FastInventarPanel>(*w.cells, "panel", 7, 0);
    w.world.Step();
  }
  // As if loaded: the set and the copy last sent hold `fi` in `slot`.
  void Loaded(size_t slot, FastInventar fi) {
    w.gps->FastInventarABC[0][slot] = fi;
    w.gps->CachedFastInventarABC[0][slot] = fi;
  }
  bool ClickSlot(int i) { return a.Click(panel->gameObject(), std::to_string(i)); }
  // The sets the back end holds, seen by a second login (the client then goes on with its token).
  std::string Stored() {
    // Reads what the server has, not the client's copy, so a queued save must have gone out first;
    // the tests call a.Settle() before it.
    const auto params = local.Login("mob@slots", "secret-slots");
    EXPECT_TRUE(a.Connect(local.backend().server().Url(), servers::backend::testing::kSecret, params));
    return params ? params->at("r")[2].get<std::string>() : "";
  }
  // An empty slot is written as the two characters N0, so Empty(2) is N0N0.
  static std::string Empty(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "N0";
    return out;
  }
};

// A move changes two slots, 2 and 5, yet must queue a single save. The redraw and the cleared
// choice are checked before Settle, so neither may wait for the server.
TEST_F(Slots, AnItemMovesToTheClickedSlotWithOneSave) {
  Loaded(2, kGrenade);
  panel->SelectSlot(kGrenade);
  ASSERT_TRUE(ClickSlot(5));
  EXPECT_EQ(a.ss->queuedCount(), 1u);
  EXPECT_EQ(w.gps->fastInventar()[2], FastInventar::NONE);
  EXPECT_EQ(w.gps->fastInventar()[5], kGrenade);
  EXPECT_EQ(panel->slots[2]->invItem(), FastInventar::NONE) << "every slot redrawn";
  EXPECT_EQ(panel->slots[5]->invItem(), kGrenade);
  EXPECT_EQ(panel->currentItem, FastInventar::NONE);
  a.Settle();
  // Five empty slots, the grenade as e3 in slot 5, then fifteen empty ones: 21 slots in all.
  EXPECT_EQ(Stored(), "$0" + Empty(5) + "e3N0" + Empty(14));

  ASSERT_TRUE(ClickSlot(5));  // nothing chosen: emptied and saved
  a.Settle();
  EXPECT_EQ(w.gps->fastInventar()[5], FastInventar::NONE);
  EXPECT_EQ(Stored(), "$0" + Empty(21));
}

// A click that leaves the set equal to the copy last sent must not queue a save. Loaded writes
// both copies, so the test starts with nothing to send.
TEST_F(Slots, UnchangedSetsAndSlotsBeyondTheSavedOnesSendNothing) {
  Loaded(4, kGrenade);
  panel->SelectSlot(kGrenade);
  ASSERT_TRUE(ClickSlot(4));  // the slot it occupies: emptied and filled again
  EXPECT_EQ(w.gps->fastInventar()[4], kGrenade);
  EXPECT_EQ(a.ss->queuedCount(), 0u);

  // Only slots 0 to 9 are searched for the chosen item; slot 10 keeps it.
  Loaded(4, FastInventar::NONE);
  Loaded(10, kGrenade);
  panel->SelectSlot(kGrenade);
  ASSERT_TRUE(ClickSlot(1));
  EXPECT_EQ(w.gps->fastInventar()[10], kGrenade);
  EXPECT_EQ(w.gps->fastInventar()[1], kGrenade);
  a.Settle();
  // Slot 1 was filled by the click and saved. Loaded put slot 10 into the client's two copies
  // alone, so the server still has N0 there.
  EXPECT_EQ(Stored(), "$0N0e3" + Empty(19));
}

// Bar positions differ from the set's slots: the weapon in set slot 2 appears in bar slot 1,
// because the grenade between the weapons is left out. Number 6 is mapped to bar slot 3 by
// FindSlotIndex.
TEST_F(Slots, TheWeaponsBarListsWeaponsAndCallsSlotSixQ) {
  auto& bar = FastInventarPanel::Build<FastWeaponPanel>(*w.cells, "weapons", 5, 0);
  w.world.Step();
  EXPECT_EQ(bar.slots[3]->id->text(), "Q");
  EXPECT_EQ(bar.slots[2]->id->text(), "3");
  Loaded(0, {InventarType::weapons, 5});
  Loaded(1, kGrenade);
  Loaded(2, {InventarType::weapons, 16});
  // Loaded changes the profile without telling the bar, which catches up during this step.
  w.world.Step();
  EXPECT_EQ(bar.slots[0]->invItem(), (FastInventar{InventarType::weapons, 5}));
  EXPECT_EQ(bar.slots[1]->invItem(), (FastInventar{InventarType::weapons, 16})) << "items are skipped";
  bar.CurrentSlot(6);
  EXPECT_EQ(bar._current.get(), bar.slots[3]->frame.get());
  EXPECT_EQ(bar.slots[3]->frame->color(), (engine::Color{1, 0, 0, 1}));
  bar.CurrentSlot(0);
  EXPECT_EQ(bar.slots[3]->frame->color(), (engine::Color{0, 0, 0, 1}));
  EXPECT_EQ(bar.slots[0]->frame->color(), (engine::Color{1, 0, 0, 1}));
}

// One cell on its own, with the catalogue and the profile of the menus.
struct Cell : ::testing::Test {
  testing::CellWorld w;
  SlotItem* slot = nullptr;
  engine::ui::TextureWidget* empty = nullptr;
  engine::ui::Sprite* tint = nullptr;

  void SetUp() override {
    slot = &SlotItem::Build(*w.cells, "slot", 0, 0);
    empty = &w.Picture(slot->gameObject(), "empty");
    slot->emptyIco = empty;
    tint = &w.Sprite(slot->gameObject(), "tint");
    slot->colorizeSprites = {tint};
    w.world.Step();
  }
  engine::Color Rare(RareType r) const { return w.is->getRareColor(r); }
};

// While hidden the cell keeps NONE, so the same call after showing it counts as a new item and
// loads.
TEST_F(Cell, TheSameItemLoadsOnceAndAHiddenCellLoadsNothing) {
  auto rifle = testing::CellWorld::Texture("rifle");
  Vexel::RM->inventarWeaponsTex.Preset(1, rifle);
  const FastInventar weapon{InventarType::weapons, 1};
  slot->gameObject().SetActive(false);
  slot->set_invItem(weapon);
  EXPECT_EQ(slot->invItem(), FastInventar::NONE);
  EXPECT_EQ(slot->tx->mainTexture(), nullptr);
  slot->gameObject().SetActive(true);
  slot->set_invItem(weapon);
  EXPECT_EQ(slot->tx->mainTexture(), rifle);
  auto other = testing::CellWorld::Texture("other");
  // Swapping the texture by hand makes a second load visible: it would bring the rifle back.
  slot->tx->set_mainTexture(other);
  slot->set_invItem(weapon);
  EXPECT_EQ(slot->tx->mainTexture(), other) << "loaded again";
}

TEST_F(Cell, IconNameRarityAndCountByKindWithinTheirTables) {
  Localize::weaponNames = std::vector<std::string>{"Knife", "Pistol"};
  Localize::gameItemsNames = std::vector<std::string>{"Medkit"};
  auto pistol = testing::CellWorld::Texture("pistol");
  auto tiger = testing::CellWorld::Texture("tiger");
  auto medkit = testing::CellWorld::Texture("medkit");
  Vexel::RM->inventarWeaponsTex.Preset(1, pistol);
  Vexel::RM->inventarWeaponsSkinTex.Preset(1, tiger);
  Vexel::RM->gameItemsTex.Preset(0, medkit);
  w.gps->inventarItems.assign(10, 0);
  w.gps->inventarItems[0] = 4;
  w.weapon(1).rareType = RareType::rare;
  w.skin(1).rareType = RareType::epic;
  struct Case {
    const char* what;
    FastInventar fi;
    int skin;  // equipped on weapon 1
    std::shared_ptr<engine::Texture> icon;
    const char* name;
    RareType rare;
    float countAlpha;
  } cases[] = {
      {"plain weapon", {InventarType::weapons, 1}, -1, pistol, "Pistol", RareType::rare, 1},
      {"weapon with a rarer skin", {InventarType::weapons, 1}, 1, tiger, "Pistol", RareType::epic, 1},
      {"battle item with its owned count", {InventarType::items, 0}, -1, medkit, "Medkit", RareType::standart, 1},
      {"item beyond the tables", {InventarType::items, 9999}, -1, nullptr, "", RareType::standart, 1},
      {"weapon beyond the tables", {InventarType::weapons, 9999}, -1, nullptr, "", RareType::standart, 1},
      {"special item", {InventarType::spec, 9999}, -1, nullptr, "", RareType::standart, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(w.gps->SetSetup(1, 0, c.skin));
    // The first two cases show the same weapon and differ in its skin; without NONE in between,
    // set_invItem would ignore the second. The alpha then goes back to 1, so that a 0 proves this
    // item hid the count.
    slot->set_invItem(FastInventar::NONE);
    slot->cnt->set_alpha(1);
    slot->set_invItem(c.fi);
    EXPECT_EQ(slot->tx->mainTexture(), c.icon);
    EXPECT_EQ(empty->gameObject().activeSelf(), c.icon == nullptr);
    EXPECT_EQ(slot->itemname, c.name);
    EXPECT_EQ(tint->color(), Rare(c.rare));
    EXPECT_EQ(slot->cnt->alpha(), c.countAlpha);
  }
  slot->set_invItem({InventarType::items, 0});
  EXPECT_EQ(slot->cnt->text(), "4");
  w.gps->inventarItems[0] = 2;
  // There is no new set_invItem here: the step runs Update, which recounts.
  w.world.Step();
  EXPECT_EQ(slot->cnt->text(), "2") << "counted each frame";
}

// The texture is twice as wide as high, so _txheight 50 asks for a width of 100. A widget 120 wide
// takes it and keeps its height of 80; one 80 wide cannot, so its height becomes 80 / 2 = 40. The
// width doubles as the item number, so the second pass is a new item and loads.
TEST_F(Cell, TheIconFitsTheCellsHeightOrItsWidth) {
  slot->_txheight = 50;
  for (auto [width, expectW, expectH] : {std::tuple{120, 100, 80}, std::tuple{80, 80, 40}}) {
    SCOPED_TRACE(width);
    Vexel::RM->gameItemsTex.Preset(width, testing::CellWorld::Texture("wide", 200, 100));
    slot->tx->SetDimensions(width, 80);
    slot->set_invItem({InventarType::items, width});
    EXPECT_EQ(slot->tx->width(), expectW);
    EXPECT_EQ(slot->tx->height(), expectH);
  }
}

TEST_F(Cell, AClickSeesItsCellAndLockingShowsTheLock) {
  SlotItem* seen = nullptr;
  slot->onClick = [&seen] { seen = SlotItem::current; };
  ASSERT_TRUE(w.Click("slot"));
  EXPECT_EQ(seen, slot);
  EXPECT_EQ(SlotItem::current, nullptr);
  slot->lockSprite = &w.Sprite(slot->gameObject(), "lock");
  slot->set_locked(true);
  EXPECT_TRUE(slot->lockSprite->gameObject().activeSelf());
  slot->set_locked(false);
  EXPECT_FALSE(slot->lockSprite->gameObject().activeSelf());
}

// The cases sit near the limits: 2.5 days is rounded up to 3, exactly 86400 seconds still reads as
// 24 hours, and an end time before the present gives an empty text.
TEST(ExpireTimerText, ShowsTheDaysOrHoursLeft) {
  Localize::is_unlimit = "unlimited";
  Localize::is_time_left = "left: ";
  Localize::is_days_left = "{0} days";
  Localize::is_hours_left = "{0} h {1} min";
  struct Case {
    double left;
    const char* text;
  } cases[] = {{40 * 86400.0, "unlimited"}, {2.5 * 86400, "left: 3 days"}, {5.5 * 3600, "left: 5 h 30 min"},
               {86400.0, "left: 24 h 0 min"}};
  for (const Case& c : cases) EXPECT_EQ(VIPDialog30::ExpriteTime(static_cast<float>(1000 + c.left), 1000), c.text) << c.left;
  EXPECT_EQ(VIPDialog30::ExpriteTime(1.0f, 1000), "");
  // The texts are static, so tests run later in the same process would see them.
  Localize::Reset();
}

}  // namespace
}  // namespace vexel
