/*
 * Calls a random-mode bot's MakeInventory many times on one client and gathers the weapon numbers
 * it is dealt, checking their slots and their variety.
 */
#include "game/actors/bots/RandomBotScript.h"

#include <gtest/gtest.h>

#include <set>

#include "game/battle/modes/DuelController.h"
#include "game/battle/modes/testing/ModeClients.h"
#include "game/player/PlayerScript.h"

namespace vexel {
namespace {

TEST(RandomBot, TheModeDealsEveryLoadoutAnew) {
  testing::ModeClient c(nullptr);
  c.Catalogue({{1, WeaponGroup::pistol}, {3, WeaponGroup::shotgun}, {5, WeaponGroup::assault}, {16, WeaponGroup::melee}});
  c.Mode<RandomController>(GameType::random);
  PlayerScript& character = c.Character("bot", -1);
  auto& brain = character.gameObject().AddComponent<RandomBotScript>();
  std::set<int32_t> drawn;
  for (int i = 0; i < 60; ++i) {
    const FastInventory made = brain.MakeInventory();
    for (size_t slot = 0; slot < made.size(); ++slot)
      if (made[slot].Type == InventarType::weapons) {
        drawn.insert(made[slot].Num);
        // The slot index must agree with the character's own mapping, since other code finds a
        // weapon by its slot.
        EXPECT_EQ(static_cast<int>(slot), PlayerScript::invSlotOfWeapon(made[slot].Num));
      }
  }
  EXPECT_GT(drawn.size(), 1u);  // nothing kept from one life to the next
  // The brain must leave the inherited inventory cache empty.
  EXPECT_FALSE(brain.cachedInventory.has_value());
}

}  // namespace
}  // namespace vexel
