// The HUD's grenade buttons: each shows one grenade of the own player's set
// with its copies, is dimmed while the grenade may not be thrown and hidden
// without one, and a press on the UI camera throws it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Template.h"
#include "engine/ui/BoxCollider.h"
#include "game/app/ResourceManager.h"
#include "game/combat/ItemPropsScript.h"
#include "game/combat/MagicItem.h"
#include "game/data/ProfileUi.h"
#include "game/ui/battle/HUDGrenadeButton.h"
#include "game/ui/battle/HudTesting.h"

namespace vexel {
namespace {

class GrenadeButtons : public ::testing::Test, public testing::HudWorld {
 protected:
  static constexpr int kMedkit = 0, kFrag = 2, kFlash = 3;
  void SetUp() override {
    for (int k : {kMedkit, kFrag, kFlash}) {
      const bool grenade = k != kMedkit;
      auto t = std::make_shared<engine::Template>("item" + std::to_string(k), [grenade](engine::SceneObject& o) {
        o.AddComponent<ItemPropsScript>().magicItem = true;
        if (grenade) o.AddComponent<MagicGrenade>();
      });
      Vexel::RM->gameItemsGO.Preset(k, t);
    }
    gps->inventarItems.assign(8, 10);
    ProfileUi::hooks().canSpendItems = [] { return false; };  // the character's own counts decide
  }
  void TearDown() override {
    Vexel::RM->gameItemsGO.Clear();
    ProfileUi::hooks().canSpendItems = nullptr;
  }
  HUDGrenadeButton& Button(size_t i) { return *hud->GrenadesBtns.at(i)->GetComponent<HUDGrenadeButton>(); }
  // A character with a medkit in slot 3 and the two grenades in slots 4 and 5.
  PlayerScript& Armed(int frags, int flashes) {
    PlayerScript& me = Own();
    auto set = me.fastInventar();
    set[3] = FastInventar(InventarType::items, kMedkit);
    set[4] = FastInventar(InventarType::items, kFrag);
    set[5] = FastInventar(InventarType::items, kFlash);
    me.SetFastInventar(set);
    me.inventarItems = {{kMedkit, 1}, {kFrag, frags}, {kFlash, flashes}};
    world.Step();
    return me;
  }
  bool Tap(size_t i) {
    const std::string name = hud->GrenadesBtns.at(i)->name();
    const bool hit = engine::ui::testing::Press(world, ui->gameObject(), name);
    engine::ui::testing::Release(world);
    return hit;
  }
};

TEST_F(GrenadeButtons, EachShowsOneGrenadeOfTheSetWithItsCopies) {
  ASSERT_EQ(hud->GrenadesBtns.size(), 3u);
  Armed(3, 0);
  struct Case {
    size_t button;
    int slot, copies;
    float alpha;
    bool touchable;
  } cases[] = {{0, 4, 3, 1.0f, true},     // the first grenade, past the medkit
               {1, 5, 0, 0.0f, false},    // the second, with no copy left
               {2, -1, 0, 0.0f, false}};  // no third grenade
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    HUDGrenadeButton& b = Button(c.button);
    EXPECT_EQ(b.slot(), c.slot);
    EXPECT_EQ(b.copies(), c.copies);
    EXPECT_FLOAT_EQ(b.icon->alpha(), c.alpha);
    EXPECT_EQ(b.count->text(), c.copies > 0 ? std::to_string(c.copies) : "");
    EXPECT_EQ(b.gameObject().GetComponent<engine::ui::BoxCollider>()->enabled(), c.touchable);
  }
}

TEST_F(GrenadeButtons, APressThrowsTheGrenadeAndDimsTheButtonUntilTheThrowIsOver) {
  PlayerScript& me = Armed(2, 1);
  ASSERT_TRUE(Button(1).usable());
  ASSERT_TRUE(Tap(1)) << "the UI camera hits the second button";
  EXPECT_TRUE(me.throwingGrenade()) << "the flash grenade is on its way";
  EXPECT_EQ(me.itemCnt(kFlash), 0);
  EXPECT_EQ(me.itemCnt(kFrag), 2) << "the other grenade is kept";
  EXPECT_FALSE(Button(1).gameObject().GetComponent<engine::ui::BoxCollider>()->enabled()) << "its last copy is gone";
  EXPECT_FALSE(Button(0).usable()) << "no second throw during the first";
  EXPECT_FLOAT_EQ(Button(0).icon->alpha(), 0.5f);
  EXPECT_FALSE(Tap(1)) << "an empty button takes no touch";
  Tap(0);
  EXPECT_EQ(me.itemCnt(kFrag), 2) << "a dimmed button throws nothing";

  world.StepSeconds(1.1);
  EXPECT_FALSE(me.throwingGrenade());
  me.dead = true;
  world.Step();
  EXPECT_FALSE(Button(0).usable()) << "a dead player throws nothing";
  me.dead = false;
  world.Step();
  ASSERT_TRUE(Button(0).usable());
  Tap(0);
  EXPECT_EQ(me.itemCnt(kFrag), 1);
  EXPECT_EQ(Button(0).count->text(), "1");
}

}  // namespace
}  // namespace vexel
