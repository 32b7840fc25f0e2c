// The HUD's weapon button pressed and dragged through the UI camera: the tap,
// the held drop meter, the choice of a slot and the swipes, with the own
// player holding a rifle in slot 0, a gun in slot 1 and a consumable in slot 2.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "game/ui/battle/HUDModeTouch.h"
#include "game/ui/battle/ScreensTesting.h"

namespace vexel {
namespace {

class WeaponSwitch : public ::testing::Test, public testing::ScreensWorld {
 protected:
  WeaponSwitch() {
    is->weaponParams[1]->weaponGroup = WeaponGroup::melee;
    is->weaponParams[0]->hudicon = "bullet_1";
    me = &Own(0);
    me->_inventory[0] = FastInventar(InventarType::weapons, 0);
    me->_inventory[1] = FastInventar(InventarType::weapons, 2);
    me->_inventory[2] = FastInventar(InventarType::items, 5);
    me->_chosenFastInventar = 0;
    me->currentWeapon_ = 0;
    BattleUiHooks::links().dropWeaponAndClearSlot = [this](PlayerScript&, int slot, bool next) {
      drops.push_back(slot);
      EXPECT_TRUE(next);
    };
  }
  HUDModeTouch& button() { return *hud->weaponSwitch->gameObject().GetComponent<HUDModeTouch>(); }
  bool Hold(float seconds) {
    if (!engine::ui::testing::Press(world, ui->gameObject(), "weaponSwitch")) return false;
    world.StepSeconds(seconds);
    engine::ui::testing::Release(world);
    return true;
  }
  bool Swipe(engine::Vector2 pixels) { return engine::ui::testing::Drag(world, ui->gameObject(), "weaponSwitch", pixels); }

  PlayerScript* me = nullptr;
  std::vector<int> drops;
};

TEST_F(WeaponSwitch, FastChangeATapStepsHoldingDropsOnceAKnifeIsNeverDropped) {
  oh->fastWeaponChange = true;
  ASSERT_TRUE(Hold(0.5f));
  EXPECT_EQ(me->_chosenFastInventar, 1);
  EXPECT_TRUE(drops.empty());
  EXPECT_FALSE(button()._dropFillSprite->gameObject().activeSelf());

  // Held for the meter's three seconds with the rifle: one drop when full, no step on release.
  me->_chosenFastInventar = 0;
  me->currentWeapon_ = 0;
  ASSERT_TRUE(Hold(3.1f));
  EXPECT_EQ(drops, std::vector<int>{-1});
  EXPECT_EQ(me->_chosenFastInventar, 0);

  // A knife stays in hand; the release steps on.
  drops.clear();
  me->currentWeapon_ = 1;
  ASSERT_TRUE(Hold(3.1f));
  EXPECT_TRUE(drops.empty());
  EXPECT_EQ(me->_chosenFastInventar, 1);
}

TEST_F(WeaponSwitch, ChoiceModeReleaseOverASlotChoosesItAndSwipesDecideElsewhere) {
  ASSERT_TRUE(Swipe(engine::Vector2(0, 120)));  // up to the middle slot
  EXPECT_EQ(me->_chosenFastInventar, 1);
  EXPECT_FALSE(button().choise->activeSelf());
  // The slot icons: the rifle's where the atlas has it; the consumable's slot is switched off.
  EXPECT_TRUE(button().spriteList()[0]->enabled());
  EXPECT_EQ(button().spriteList()[0]->spriteName(), "bullet_1");
  EXPECT_FALSE(button().spriteList()[2]->enabled());
  EXPECT_TRUE(drops.empty());

  struct Case {
    engine::Vector2 drag;
    int chosen;  // after the swipe, from slot 1
    bool dropped;
  };
  const Case cases[] = {{{-300, 20}, 0, false}, {{300, -20}, 1, false}, {{0, -200}, 1, false}, {{10, 300}, 1, true}};
  for (const Case& c : cases) {
    drops.clear();
    me->_chosenFastInventar = 1;
    me->currentWeapon_ = 2;
    ASSERT_TRUE(Swipe(c.drag));
    EXPECT_EQ(me->_chosenFastInventar, c.chosen) << c.drag.x << "," << c.drag.y;
    EXPECT_EQ(drops.size(), c.dropped ? 1u : 0u) << c.drag.x << "," << c.drag.y;
  }
}

}  // namespace
}  // namespace vexel
