/*
 * Checks how the battle-royale bot arms itself, takes loot as its goal when outside the zone, and
 * picks up what lies at its feet. Both tests install the mode on a ModeClient, create a character
 * and then add the brain to it. The first calls the brain's methods directly and moves the world
 * clock past the limit on choosing again; the second lets world steps do the work and reads the
 * result off the character.
 */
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
  // The zone is centred on the loot, so the loot is inside the radius of 5 while the bot, left
  // where it was created, is not.
  zone._centerStep = {100, 0, 100};
  zone.zoneRadiusX = 5;
  PlayerScript& character = c.Character("bot", -1);
  auto& brain = character.gameObject().AddComponent<BattleroyaleBotScript>();

  // Its melee weapon is weapon 18 only where that is one; else the knife, else the first melee weapon.
  using testing::Weapon;
  const struct {
    const char* what;
    std::vector<Weapon> catalogue;
    FastInventar melee;
  } cases[] = {
      {"18 a melee weapon", {{12, WeaponGroup::melee}, {18, WeaponGroup::melee}}, {InventarType::weapons, 18}},
      {"18 a launcher",
       {{12, WeaponGroup::melee}, {16, WeaponGroup::melee}, {18, WeaponGroup::special}},
       {InventarType::weapons, 16}},
      {"no knife", {{13, WeaponGroup::melee}, {14, WeaponGroup::melee}, {18, WeaponGroup::special}},
       {InventarType::weapons, 13}},
      {"no melee weapon", {{18, WeaponGroup::special}}, FastInventar::NONE},
  };
  for (const auto& k : cases) {
    c.Catalogue(k.catalogue);
    // The knife is found by its name, not its number. The size and null checks let the cases
    // without a weapon 16 pass through.
    if (c.is->weaponParams.size() > 16 && c.is->weaponParams[16]) c.is->weaponParams[16]->name = "Knife";
    const FastInventory start = brain.MakeInventory();
    EXPECT_EQ(start[0], FastInventar::NONE) << k.what;
    EXPECT_EQ(start[1], FastInventar::NONE) << k.what;
    EXPECT_EQ(start[2], k.melee) << k.what;
  }

  c.world.Step();
  brain._target = &character;  // whatever it had: outside the zone it has none
  EXPECT_EQ(brain.FindTarget(), nullptr);
  EXPECT_EQ(brain.FireTarget(), nullptr);
  EXPECT_EQ(brain._loot.get(), &loot.transform());
  // It chooses again at most every 2 s.
  brain._loot = nullptr;
  brain.FindTarget();
  EXPECT_EQ(brain._loot.get(), nullptr);
  // 2.1 s is just past the limit, so the same call that left _loot null now fills it.
  c.world.StepSeconds(2.1);
  brain.FindTarget();
  EXPECT_EQ(brain._loot.get(), &loot.transform());
  // The node list is static and would carry this loot over into later tests.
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
  // A trigger reports the overlap without pushing the body away.
  box.set_isTrigger(true);
  box.set_size({0.15f, 0.2f, 0.9f});
  // Several steps, since the touch must first be noticed and then turned into the character's
  // activity.
  for (int i = 0; i < 5; ++i) c.world.Step();
  EXPECT_EQ(character.activity(), PlayerScript::PlayerActivity::Pickup);
}

}  // namespace
}  // namespace vexel
