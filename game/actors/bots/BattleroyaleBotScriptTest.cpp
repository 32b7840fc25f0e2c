#include "game/actors/bots/BattleroyaleBotScript.h"

#include <gtest/gtest.h>

#include "game/battle/modes/BattleroyaleController.h"
#include "game/battle/modes/testing/ModeClients.h"
#include "game/player/PlayerScript.h"

namespace vexel {
namespace {

TEST(BattleroyaleBot, StartsWithAKnifeAndOutsideTheZoneHeadsForTheNearestSafePlace) {
  testing::ModeClient c(nullptr);
  auto& zone = c.Mode<BattleroyaleController>(GameType::battleroyale);
  engine::SceneObject& loot = c.world.Spawn("loot");
  loot.transform().set_position({100, 0, 100});
  BattleroyaleController::LootNode::add(loot);
  zone._centerStep = {100, 0, 100};
  zone.zoneRadiusX = 5;
  PlayerScript& character = c.Character("bot", -1);
  auto& brain = character.gameObject().AddComponent<BattleroyaleBotScript>();

  const FastInventory start = brain.MakeInventory();
  EXPECT_EQ(start[0], FastInventar::NONE);
  EXPECT_EQ(start[1], FastInventar::NONE);
  EXPECT_EQ(start[2], FastInventar(InventarType::weapons, 18));

  c.world.Step();
  brain._target = &character;  // whatever it had: outside the zone it has none
  EXPECT_EQ(brain.FindTarget(), nullptr);
  EXPECT_EQ(brain.FireTarget(), nullptr);
  EXPECT_EQ(brain._loot.get(), &loot.transform());
  // It chooses again at most every 2 s.
  brain._loot = nullptr;
  brain.FindTarget();
  EXPECT_EQ(brain._loot.get(), nullptr);
  c.world.StepSeconds(2.1);
  brain.FindTarget();
  EXPECT_EQ(brain._loot.get(), &loot.transform());
  BattleroyaleController::LootNode::nodes.clear();
}

}  // namespace
}  // namespace vexel
