// The monster templates of the built-in pack "Assets3", read as the client
// reads a downloaded pack: the zombie strikes through its attack animation's
// event, and the spitter throws from its mouth.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetPack.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/NavAgentMoveScript.h"
#include "game/actors/monsters/GhostScript.h"
#include "game/actors/monsters/KamikazeScript.h"
#include "game/actors/monsters/MonsterLinks.h"
#include "game/actors/monsters/MonsterPerk.h"
#include "game/actors/monsters/MonsterWeaponScript.h"
#include "game/actors/monsters/ShootMonsterScript.h"
#include "game/actors/monsters/ControllerMoveScript.h"
#include "game/actors/monsters/SummonMonsterScript.h"
#include "engine/physics/CharacterController.h"
#include "game/actors/monsters/testing/MonsterRoom.h"
#include "game/app/AssetHolders.h"
#include "game/app/BuiltInPackTesting.h"
#include "game/combat/CombatLinks.h"
#include "game/combat/RagdollHelper.h"
#include "game/combat/WeaponParts.h"
#include "game/player/ShakeSource.h"

namespace vexel {
namespace {

using engine::Vector3;
using monster_testing::Dummy;
using monster_testing::HitProbe;

// The pack read as the client reads it, with the names of its network templates.
class MonsterTemplates : public ::testing::Test {
 protected:
  void SetUp() override {
    PackPrefab::Install();
    InstallWeaponParts();
    InstallCombatLinks();
    InstallMonsters();
    PackPrefab::RegisterType<ShakeSource>("ShakeSource");  // on the blasts; the player library's in the client
    pack = testing::BuiltInPack("Assets3");
    ASSERT_TRUE(pack);
    holder = pack->LoadAsset<engine::Template>("Assets3");
    ASSERT_TRUE(holder);
    for (const auto& t : holder->Prototype().GetComponent<AssetsScript3>()->photonObjects)
      if (t) networked.push_back(t->name());
  }
  engine::testing::World world;
  engine::LogCapture log;
  std::shared_ptr<engine::AssetPack> pack;
  std::shared_ptr<engine::Template> holder;
  std::vector<std::string> networked;
};

TEST_F(MonsterTemplates, TheZombieStrikesThroughItsAnimationAndTheSpitterThrowsFromItsMouth) {  EXPECT_NE(std::find(networked.begin(), networked.end(), "Zombie"), networked.end());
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

// A monster's blow knocks the packed zombie over as a ragdoll; it gets up
// through its animator's get-up flags and is free to move again.
TEST_F(MonsterTemplates, AMonstersBlowKnocksTheZombieDownAndItGetsUpAgain) {
  auto zombieTemplate = pack->LoadAsset<engine::Template>("Zombie");
  ASSERT_TRUE(zombieTemplate);
  engine::SceneObject* o = engine::Instantiate(*zombieTemplate, {0, 0, 0});
  ASSERT_NE(o, nullptr);
  auto* zombie = o->GetComponent<ZombieScript>();
  auto* body = o->GetComponent<RagdollHelper>();
  ASSERT_TRUE(zombie && body);
  world.Step();
  DamageMessage dm;
  dm.damage = 10;
  dm.weaponType = -2;
  dm.damagePos = o->transform().position() + Vector3{0, 1, 1};
  zombie->ApplyDamage(dm);
  EXPECT_EQ(body->state, RagdollHelper::RagdollState::ragdolled);
  EXPECT_TRUE(zombie->freezed);
  EXPECT_TRUE(zombie->isOnGround());
  EXPECT_GT(zombie->health, 0);  // a blow that leaves it standing
  world.StepSeconds(2.1f);
  EXPECT_EQ(body->state, RagdollHelper::RagdollState::blendToAnim);
  world.StepSeconds(4.1f);  // the blend, then 3.5 s getting up
  EXPECT_EQ(body->state, RagdollHelper::RagdollState::animated);
  EXPECT_FALSE(zombie->freezed);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Animator"));
}

// The other kinds as packed: their sounds, the ghost's mover that can jump and
// its bobbing body, the gunner's weapon and throw point, the demon's death
// blast, and a kamikaze's own blast leaving gibs.
TEST_F(MonsterTemplates, TheOtherKindsComeWithTheirPartsSoundsAndGibs) {
  // The holder in the scene: the gibs come from it.
  engine::SceneObject* assets = engine::Instantiate(*holder, {0, -50, 0});
  ASSERT_NE(assets, nullptr);
  ASSERT_TRUE(assets->GetComponent<AssetsScript3>()->bloodGibs);

  auto make = [&](const char* name, const Vector3& at) -> MonsterScript* {
    EXPECT_NE(std::find(networked.begin(), networked.end(), name), networked.end()) << name;
    auto t = pack->LoadAsset<engine::Template>(name);
    EXPECT_TRUE(t) << name;
    if (!t) return nullptr;
    engine::SceneObject* o = engine::Instantiate(*t, at);
    MonsterScript* m = o != nullptr ? o->GetComponent<MonsterScript>() : nullptr;
    EXPECT_NE(m, nullptr) << name;
    if (m == nullptr) return nullptr;
    EXPECT_EQ(o->tag(), "Monster");
    EXPECT_FALSE(m->roarSound.empty()) << name;
    for (const auto& clip : m->roarSound) EXPECT_TRUE(clip && clip->length() > 0) << name;
    EXPECT_FALSE(m->deadSound.empty()) << name;
    EXPECT_TRUE(m->ragdoll) << name;
    return m;
  };
  auto* ghost = dynamic_cast<GhostScript*>(make("Ghost", {20, 0, 0}));
  auto* kamikaze = dynamic_cast<KamikazeScript*>(make("Kamikaze", {0, 0, 0}));
  auto* gunner = dynamic_cast<ShootMonsterScript*>(make("Gunner", {-20, 0, 0}));
  MonsterScript* demon = make("Demon", {0, 0, 20});
  ASSERT_TRUE(ghost && kamikaze && gunner && demon);
  world.Step();
  EXPECT_NE(ghost->GetComponent<NavAgentMoveScript>(), nullptr);  // a mover that can place it
  ASSERT_TRUE(ghost->waveTranform);
  EXPECT_EQ(ghost->waveTranform->gameObject().name(), "Body");
  ASSERT_TRUE(gunner->weaponGO);
  ASSERT_EQ(gunner->shootPointTransform.size(), 1u);
  ASSERT_TRUE(gunner->shootPointTransform[0]);
  EXPECT_EQ(gunner->shootPointTransform[0]->transform().parent(), &gunner->weaponGO->transform());
  auto* gun = gunner->weaponGO->GetComponent<MonsterWeaponScript>();
  ASSERT_NE(gun, nullptr);
  EXPECT_TRUE(gun->idle && gun->attack);
  EXPECT_EQ(demon->monsterNum, 4);  // counts for the demon bonus
  auto perks = demon->gameObject().GetComponentsInChildren<DeadTriggerPerk>();
  ASSERT_EQ(perks.size(), 1u);
  EXPECT_EQ(perks[0]->owner(), demon);
  EXPECT_EQ(perks[0]->effect, 0);
  // The demon calls a dog to its side as it comes: a networked template, on the controller mover.
  auto* summoner = demon->gameObject().GetComponentInChildren<SummonMonsterScript>();
  ASSERT_NE(summoner, nullptr);
  EXPECT_EQ(summoner->monstersName, std::vector<std::string>{"Dog"});
  EXPECT_EQ(summoner->radiusToSummon, 3);
  auto* dog = dynamic_cast<DogScript*>(make("Dog", {-20, 0, 20}));
  ASSERT_NE(dog, nullptr);
  world.Step();
  auto* mover = dog->GetComponent<ControllerMoveScript>();
  ASSERT_NE(mover, nullptr);
  EXPECT_TRUE(mover->_controller);
  auto* perk = dog->GetComponent<MonsterPerk>();
  ASSERT_NE(perk, nullptr);
  EXPECT_EQ(perk->owner(), dog);
  EXPECT_EQ(dog->health, 50);

  auto& target = world.Spawn("target");
  target.transform().set_position({0, 0, 3.9f});
  Dummy& pawn = target.AddComponent<Dummy>();
  kamikaze->targetPlayer = &pawn;
  kamikaze->monsterBhv = 1;
  world.StepSeconds(1);
  EXPECT_TRUE(kamikaze->dead);
  EXPECT_LT(kamikaze->health, -10);
  bool gibs = false;
  for (engine::Rigidbody* body : engine::World::Get().FindObjectsOfType<engine::Rigidbody>())
    gibs = gibs || body->gameObject().name().starts_with("Chunk");
  EXPECT_TRUE(gibs);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Pack"));
}

}  // namespace
}  // namespace vexel
