#include "game/actors/bots/BattleroyaleBotScript.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/battle/modes/BattleroyaleController.h"
#include "game/battle/modes/FastWorldPickup.h"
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

TEST(BattleroyaleBot, TouchesTheLootAtItsFeet) {
  testing::ModeClient c(nullptr);
  c.Mode<BattleroyaleController>(GameType::battleroyale);
  PlayerScript& character = c.Character("bot", -1);
  character.gameObject().AddComponent<BattleroyaleBotScript>();
  engine::SceneObject& loot = c.world.Spawn("loot");
  // A weapon lying at its feet, below the body's hit boxes.
  loot.transform().set_position(character.transform().position() + engine::Vector3(0, 0.1f, 0.3f));
  auto& pickup = loot.AddComponent<FastWorldPickup>();
  pickup.fi = FastInventar(InventarType::weapons, 3);
  auto& box = loot.AddComponent<engine::BoxCollider>();
  box.set_isTrigger(true);
  box.set_size({0.15f, 0.2f, 0.9f});
  for (int i = 0; i < 5; ++i) c.world.Step();
  EXPECT_EQ(character.activity(), PlayerScript::PlayerActivity::Pickup);
}

}  // namespace
}  // namespace vexel
