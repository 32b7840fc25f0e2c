// The fast inventory's slot choice and the weapon wheel.
#include <gtest/gtest.h>

#include "game/player/WeaponSlots.h"

namespace vexel {
namespace {

// Builds an inventory that is empty but for a weapon in each listed slot, numbered slot + 1.
FastInventory With(std::initializer_list<int> weaponSlots) {
  FastInventory inv;
  inv.fill(FastInventar::NONE);
  for (int s : weaponSlots) inv[static_cast<size_t>(s)] = {InventarType::weapons, s + 1};
  return inv;
}

TEST(WeaponSlots, SlotsWrapAndWeaponGroupsPickTheirSlot) {
  EXPECT_EQ(WrapFastSlot(-1), 9);
  EXPECT_EQ(WrapFastSlot(10), 0);
  EXPECT_EQ(WrapFastSlot(4), 4);
  // Ten is added once only: -30 becomes -20, still negative, and falls to slot 0.
  EXPECT_EQ(WrapFastSlot(-30), 0);
  EXPECT_EQ(SlotOfWeaponGroup(0), 2);
  EXPECT_EQ(SlotOfWeaponGroup(1), 1);
  for (int group : {2, 3, 4, 5, 6, 7}) EXPECT_EQ(SlotOfWeaponGroup(group), 0);
}

TEST(WeaponSlots, TheWheelSkipsEmptySlotsAndWraps) {
  // The start may lie outside 0..2: from 5 a step gives 6, which becomes 0; that slot is empty, so
  // the wheel goes on to 1.
  struct Case {
    FastInventory inv;
    int chosen, shift;
    std::optional<int> target;
  } cases[] = {
      {With({0, 1, 2}), 0, 1, 1},
      {With({0, 2}), 0, 1, 2},      // skips the empty pistol slot
      {With({0, 1, 2}), 2, 1, 0},   // wraps 2 → 0
      {With({0, 1, 2}), 0, -1, 2},  // wraps 0 → 2
      {With({0}), 0, 1, std::nullopt},
      {With({}), -1, 1, std::nullopt},  // no weapon slot: nothing chosen
      {With({1}), 5, 1, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(WheelTarget(c.inv, c.chosen, c.shift), c.target) << c.chosen << c.shift;
  // Starting at -1, the six steps run out with n at 3, just where this item lies; the bounds check
  // after the loop turns that into null.
  FastInventory items = With({});
  items[3] = {InventarType::items, 1};
  EXPECT_EQ(WheelTarget(items, -1, 1), std::nullopt) << "never lands on an item";
  EXPECT_EQ(FirstWeaponSlot(With({1, 2})), 1);
}

}  // namespace
}  // namespace vexel
