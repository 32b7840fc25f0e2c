// The kinds on the room server: the ghost's jumps, the kamikaze's blast that
// hurts once however many clients show it, the ranged monster's line test and
// throw rate, the summoner on the master only, and a death perk's networked
// template made once.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/actors/monsters/GhostScript.h"
#include "game/actors/monsters/KamikazeScript.h"
#include "game/actors/monsters/MonsterPerk.h"
#include "game/actors/monsters/ShootMonsterScript.h"
#include "game/actors/monsters/SummonMonsterScript.h"
#include "game/actors/monsters/testing/MonsterRoom.h"

namespace vexel {
namespace {

using engine::Value;
using engine::Vector3;
using monster_testing::Dummy;
using monster_testing::HitProbe;
using monster_testing::MonsterRoom;

// A mover that goes where it is put.
struct PlacingMover : PathFinderMoveScript {
  // Points asked for, in call order: the count tells how often the monster jumped, the last entry
  // where it went.
  std::vector<Vector3> placed;
  void SetPosition(const Vector3& point) override {
    placed.push_back(point);
    transform().set_position(point);
  }
};

class MonsterKinds : public MonsterRoom {
 protected:
  // Spawns in the world of client `p` only. With `probe` the object gets a collider and a
  // HitProbe, whose hits the kamikaze test counts.
  Dummy& Still(player_testing::Player& p, const Vector3& at, bool probe = false) {
    p.MakeCurrent();
    auto& o = p.world.Spawn("still");
    o.transform().set_position(at);
    if (probe) {
      o.AddComponent<engine::BoxCollider>().set_size({1, 2, 1});
      o.AddComponent<HitProbe>();
    }
    return o.AddComponent<Dummy>();
  }
};

TEST_F(MonsterKinds, AGhostJumpsNextToALivingPlayerEachTimeItLosesItsSetHealth) {
  Register<GhostScript>("Ghost", [](GhostScript& g) { g.teleportDistance = 5; });
  GhostScript& g = Spawn<GhostScript>("Ghost", {30, 0, 30});
  a->MakeCurrent();
  auto& mover = g.gameObject().AddComponent<PlacingMover>();
  g._PFMS = &mover;
  g.freezed = true;  // only the test's calls think
  // Health has to fall below this threshold for a jump: 65 leaves the mover alone, 55 does not.
  EXPECT_EQ(g.nextDamageTeleport, 60);
  g.health = 65;
  g.Think();
  EXPECT_TRUE(mover.placed.empty());
  g.health = 55;
  // Put into the chasing state by hand, so that the reset to 0 after the jump can be seen.
  g.monsterBhv = 1;
  g.Think();
  ASSERT_EQ(mover.placed.size(), 1u);
  // The new threshold lies 40 below the health at the jump: 55 - 40 = 15. That is why health 20
  // further down moves nothing.
  EXPECT_EQ(g.nextDamageTeleport, 15);
  EXPECT_EQ(g.monsterBhv, 0);
  const Vector3 landed = g.transform().position();
  EXPECT_TRUE(PumpUntil([&] { return Copy(*b)->transform().position() == landed; }));
  g.health = 20;
  a->MakeCurrent();
  g.Think();
  EXPECT_EQ(mover.placed.size(), 1u);
  // Every jump lands 0 to 5 units from a living player along +x and +z.
  alice->transform().set_position({10, 0, 10});
  // With bob dead in alice's world she is the only living player there, so the offsets can be
  // measured from her place.
  a->Copy(bobId)->dead = true;
  for (int i = 0; i < 40; ++i) {
    // 41 is just more than the 40 the threshold allows: the first pass takes 20 to -21, below 15,
    // and sets the threshold to -61, which the next pass crosses with -62.
    g.health -= 41;
    g.Think();
    ASSERT_EQ(mover.placed.size(), 2u + i);
    const Vector3 offset = mover.placed.back() - Vector3(10, 0, 10);
    EXPECT_GE(offset.x, 0);
    EXPECT_LE(offset.x, 5);
    EXPECT_GE(offset.z, 0);
    EXPECT_LE(offset.z, 5);
    EXPECT_EQ(offset.y, 0);
  }
}

TEST_F(MonsterKinds, AGhostOnThePathFinderMoverCannotJumpButThinksOn) {
  Register<GhostScript>("Ghost");
  GhostScript& g = Spawn<GhostScript>("Ghost", {30, 0, 30});
  a->MakeCurrent();
  g.freezed = true;
  const Vector3 at = g.transform().position();
  // Both values cross the threshold, 55 moving it from 60 to 15 and 10 moving it to -30, although
  // the mover refuses to go anywhere.
  for (int health : {55, 10}) {
    g.health = health;
    g.Think();
  }
  EXPECT_EQ(g.transform().position(), at);
  EXPECT_EQ(g.nextDamageTeleport, -30);
  EXPECT_TRUE(log.Contains("SetPosition is not implemented"));
}

TEST_F(MonsterKinds, AKamikazeExplodesJustInsideItsDistanceAndHurtsEachVictimOnce) {
  Register<KamikazeScript>("Kamikaze", [](KamikazeScript& k) {
    k.distToExplode = 4;
    k.explosionRadius = 6;
    k.damageExplode = 300;
  });
  KamikazeScript& k = Spawn<KamikazeScript>("Kamikaze", {40, 1, 40});
  a->MakeCurrent();
  k.freezed = true;
  // Exactly 4 units away, equal to distToExplode, which must not set it off; z 43.9 further down
  // makes it 3.9 and does.
  Dummy& target = Still(*a, {40, 1, 44});
  k.targetPlayer = &target;
  k.monsterBhv = 1;
  k.Think();
  EXPECT_FALSE(k.dead);
  // The same victim stands by it on both clients.
  auto& mine = Still(*a, {41, 1, 40}, true).gameObject();
  auto& theirs = Still(*b, {41, 1, 40}, true).gameObject();
  a->MakeCurrent();
  target.transform().set_position({40, 1, 43.9f});
  k.Think();
  // Bob's copy may already be gone when it is looked at, which proves the blast as well as a dead
  // copy does.
  ASSERT_TRUE(PumpUntil([&] { return Copy(*b) == nullptr || Copy(*b)->dead; }));
  // Leaves time for a second hit to arrive, so that a count of one means something.
  PumpSeconds(0.3f);
  a->MakeCurrent();
  ASSERT_EQ(mine.GetComponent<HitProbe>()->hits.size(), 1u);
  EXPECT_GT(mine.GetComponent<HitProbe>()->hits[0].damage, 0);
  b->MakeCurrent();
  // Bob's client shows the blast without damage; otherwise the victim would be hurt on both
  // clients.
  EXPECT_TRUE(theirs.GetComponent<HitProbe>()->hits.empty());
  a->MakeCurrent();
  EXPECT_TRUE(k.dead);  // its own blast
}

TEST_F(MonsterKinds, ARangedMonsterThrowsOnlyOnAFreeLineAtItsRate) {
  Register<ShootMonsterScript>("Spitter", [](ShootMonsterScript& s) {
    s.shootDist = 20;
    s.shootDeltaTime = 0.5f;
  });
  ShootMonsterScript& s = Spawn<ShootMonsterScript>("Spitter", {50, 0, 50});
  a->MakeCurrent();
  Dummy& target = Still(*a, {50, 0, 60});
  s.isAngry = true;
  a->battle.pawns = {&target};
  // Stands at z 55, between the monster at 50 and the target at 60, and blocks the line until it
  // is destroyed.
  auto& wall = a->world.Spawn("wall");
  wall.transform().set_position({50, 1, 55});
  wall.AddComponent<engine::BoxCollider>().set_size({4, 4, 1});
  Frames(40);
  a->MakeCurrent();
  EXPECT_EQ(s.monsterBhv, 1);
  EXPECT_EQ(s.isHitting, 0);
  engine::Object::Destroy(&wall);
  std::vector<float> shots;
  for (int i = 0; i < 200; ++i) {
    // A throw shows as a change of lastHitTime across a single frame.
    const float last = s.lastHitTime;
    Frames(1);
    a->MakeCurrent();
    if (s.lastHitTime != last) shots.push_back(s.lastHitTime);
  }
  // State 4 and hit value 99 go with throwing; MonsterScript::ReadView accepts both, so copies can
  // follow.
  EXPECT_EQ(s.monsterBhv, 4);
  EXPECT_EQ(s.isHitting, 99);
  ASSERT_GE(shots.size(), 4u);
  for (size_t i = 1; i < shots.size(); ++i) {
    // The gap must be longer than shootDeltaTime, and the upper limit leaves 0.041 s for the frame
    // in which the wait runs out.
    EXPECT_GT(shots[i] - shots[i - 1], 0.5f);
    EXPECT_LE(shots[i] - shots[i - 1], 0.541f);
  }
  // The throw event names a point of the monster; another is ignored.
  s.AE_Throw(3);
  EXPECT_TRUE(log.Contains("no throw point 3"));
}

TEST_F(MonsterKinds, OnlyTheMasterSummonsAndANetworkedDeathPerkIsMadeOnce) {
  Register<ZombieScript>("Zombie");
  std::vector<SummonMonsterScript*> summoners;
  for (auto* p : {a.get(), b.get()}) {
    p->MakeCurrent();
    summoners.push_back(&p->world.Spawn("summoner").AddComponent<SummonMonsterScript>());
    summoners.back()->monstersName = {"Zombie"};
  }
  Frames(2);
  EXPECT_EQ(summoners[0]->summoned(), "Zombie");
  EXPECT_EQ(summoners[1]->summoned(), "");
  // Never below the summoner's feet, where the ground is.
  a->MakeCurrent();
  for (engine::SceneObject* m : engine::SceneObject::FindGameObjectsWithTag("Monster"))
    EXPECT_GE(m->transform().position().y, summoners[0]->transform().position().y);
  EXPECT_TRUE(PumpUntil([&] {
    b->MakeCurrent();
    return engine::SceneObject::FindGameObjectsWithTag("Monster").size() == 1;
  }));

  // A monster whose death leaves a networked template behind.
  for (auto* p : {a.get(), b.get()}) {
    p->MakeCurrent();
    engine::Templates::Register("Loot", [](engine::SceneObject& root) {
      root.set_tag("Loot");
      root.AddComponent<PhotonView>();
    });
    DizuvoNetwork::S().networkedTemplates.insert("Loot");
  }
  Register<ZombieScript>("Leaver", [](ZombieScript& z) {
    // Sits on a child of the monster, so it has to find its owner through the parents and hear
    // DiePerk by broadcast.
    auto& perk = engine::SceneObject::Create("perk", &z.transform()).AddComponent<DeadTriggerPerk>();
    perk.effect = 1;
    perk.prefab = engine::Templates::Find("Loot");
  });
  MonsterScript& m = Spawn<ZombieScript>("Leaver", {20, 0, 20});
  a->MakeCurrent();
  DamageMessage dm;
  // With the body factor of 0.2 this takes 200, more than a zombie's health of 100.
  dm.damage = 1000;
  dm.weaponType = -3;
  m.ApplyDamage(dm);
  ASSERT_TRUE(PumpUntil([&] {
    b->MakeCurrent();
    return !engine::SceneObject::FindGameObjectsWithTag("Loot").empty();
  }));
  // Gives a second Loot, made by mistake on either client, time to reach the other one before the
  // count.
  PumpSeconds(0.5f);
  for (auto* p : {a.get(), b.get()}) {
    p->MakeCurrent();
    const auto loot = engine::SceneObject::FindGameObjectsWithTag("Loot");
    ASSERT_EQ(loot.size(), 1u);
    EXPECT_EQ(loot[0]->GetComponent<PhotonView>()->OwnerActorNr(), alice->photonView()->OwnerActorNr());
  }
}

}  // namespace
}  // namespace vexel
