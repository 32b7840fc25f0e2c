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

struct Slots : ::testing::Test {
  testing::ArsenalWorld a;
  testing::CellWorld& w = a.w;
  servers::backend::testing::EditedBackend local{[](nlohmann::json&) {}, "arsenal-slots"};
  FastInventarPanel* panel = nullptr;

  void SetUp() override {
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
    const auto params = local.Login("mob@slots", "secret-slots");
    EXPECT_TRUE(a.Connect(local.backend().server().Url(), servers::backend::testing::kSecret, params));
    return params ? params->at("r")[2].get<std::string>() : "";
  }
  static std::string Empty(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "N0";
    return out;
  }
};

TEST_F(Slots, AnItemMovesToTheClickedSlotWithOneSave) {
  Loaded(2, kGrenade);
  panel->SelectSlot(kGrenade);
  ASSERT_TRUE(ClickSlot(5));
  EXPECT_EQ(a.ss->queuedCount(), 1u);
  EXPECT_EQ(w.gps->fastInventar()[2], FastInventar::NONE);
  EXPECT_EQ(w.gps->fastInventar()[5], kGrenade);
  EXPECT_EQ(panel->slots[2]->item, FastInventar::NONE) << "every slot redrawn";
  EXPECT_EQ(panel->slots[5]->item, kGrenade);
  EXPECT_EQ(panel->currentItem, FastInventar::NONE);
  a.Settle();
  EXPECT_EQ(Stored(), "$0" + Empty(5) + "e3N0" + Empty(14));

  ASSERT_TRUE(ClickSlot(5));  // nothing chosen: emptied and saved
  a.Settle();
  EXPECT_EQ(w.gps->fastInventar()[5], FastInventar::NONE);
  EXPECT_EQ(Stored(), "$0" + Empty(21));
}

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
  EXPECT_EQ(Stored(), "$0N0e3" + Empty(19));
}

TEST_F(Slots, TheWeaponsBarListsWeaponsAndCallsSlotSixQ) {
  auto& bar = FastInventarPanel::Build<FastWeaponPanel>(*w.cells, "weapons", 5, 0);
  w.world.Step();
  EXPECT_EQ(bar.slots[3]->numberLabel->text(), "Q");
  EXPECT_EQ(bar.slots[2]->numberLabel->text(), "3");
  Loaded(0, {InventarType::weapons, 5});
  Loaded(1, kGrenade);
  Loaded(2, {InventarType::weapons, 16});
  w.world.Step();
  EXPECT_EQ(bar.slots[0]->item, (FastInventar{InventarType::weapons, 5}));
  EXPECT_EQ(bar.slots[1]->item, (FastInventar{InventarType::weapons, 16})) << "items are skipped";
  bar.CurrentSlot(6);
  EXPECT_EQ(bar._current.get(), bar.slots[3]->frame.get());
  EXPECT_EQ(bar.slots[3]->frame->color(), (engine::Color{1, 0, 0, 1}));
  bar.CurrentSlot(0);
  EXPECT_EQ(bar.slots[3]->frame->color(), (engine::Color{0, 0, 0, 1}));
  EXPECT_EQ(bar.slots[0]->frame->color(), (engine::Color{1, 0, 0, 1}));
}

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
  Localize::Reset();
}

}  // namespace
}  // namespace vexel
