// The monster templates of the built-in pack "Assets3", read as the client
// reads a downloaded pack: the zombie strikes through its attack animation's
// event, and the spitter throws from its mouth.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetPack.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "game/actors/monsters/MonsterLinks.h"
#include "game/actors/monsters/ShootMonsterScript.h"
#include "game/actors/monsters/testing/MonsterRoom.h"
#include "game/app/AssetHolders.h"
#include "game/app/BuiltInPackTesting.h"
#include "game/combat/WeaponParts.h"

namespace vexel {
namespace {

using engine::Vector3;
using monster_testing::Dummy;
using monster_testing::HitProbe;

TEST(MonsterTemplates, TheZombieStrikesThroughItsAnimationAndTheSpitterThrowsFromItsMouth) {
  PackPrefab::Install();
  InstallWeaponParts();
  InstallMonsters();
  engine::testing::World world;
  engine::LogCapture log;
  std::shared_ptr<engine::AssetPack> pack = testing::BuiltInPack("Assets3");
  ASSERT_TRUE(pack);
  auto holder = pack->LoadAsset<engine::Template>("Assets3");
  ASSERT_TRUE(holder);
  std::vector<std::string> networked;
  for (const auto& t : holder->Prototype().GetComponent<AssetsScript3>()->photonObjects)
    if (t) networked.push_back(t->name());
  EXPECT_NE(std::find(networked.begin(), networked.end(), "Zombie"), networked.end());
  EXPECT_NE(std::find(networked.begin(), networked.end(), "Spitter"), networked.end());

  auto zombieTemplate = pack->LoadAsset<engine::Template>("Zombie");
  ASSERT_TRUE(zombieTemplate);
  engine::SceneObject* o = engine::Instantiate(*zombieTemplate, {0, 0, 0});
  ASSERT_NE(o, nullptr);
  auto* zombie = o->GetComponent<ZombieScript>();
  ASSERT_NE(zombie, nullptr);
  EXPECT_EQ(o->tag(), "Monster");
  EXPECT_TRUE(zombie->ragdoll && zombie->head && zombie->leftHand && zombie->rightHand);
  auto& target = world.Spawn("target");
  target.transform().set_position({0, 0, 1});
  target.AddComponent<HitProbe>();
  Dummy& pawn = target.AddComponent<Dummy>();
  world.Step();
  EXPECT_EQ(zombie->type, 0);  // offline, its own owner
  EXPECT_EQ(zombie->health, 100);
  zombie->targetPlayer = &pawn;
  zombie->monsterBhv = 2;
  world.StepSeconds(2);  // one order past its first interval, struck 0.4 s into the animation
  const auto& hits = target.GetComponent<HitProbe>()->hits;
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].damage, 15);
  EXPECT_EQ(hits[0].weaponType, -2);
  EXPECT_EQ(hits[0].id_killer, zombie->id());

  auto spitter = pack->LoadAsset<engine::Template>("Spitter");
  ASSERT_TRUE(spitter);
  engine::SceneObject* s = engine::Instantiate(*spitter, {5, 0, 0});
  auto* shooter = s->GetComponent<ShootMonsterScript>();
  ASSERT_NE(shooter, nullptr);
  world.Step();
  ASSERT_EQ(shooter->shootPointTransform.size(), 1u);
  ASSERT_TRUE(shooter->shootPointTransform[0]);
  EXPECT_EQ(shooter->shootPointTransform[0]->gameObject().name(), "Mouth");
  EXPECT_TRUE(shooter->bulletPrefab);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Pack"));
}

}  // namespace
}  // namespace vexel
