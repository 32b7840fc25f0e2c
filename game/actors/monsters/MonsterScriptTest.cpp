// A monster made by alice's client on the room server: its target choice,
// chase, hits and facing on the owner; the copy on bob's client, parked until
// the owner's stream reaches it and easing to the owner's pose after; the
// start-up handshake.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "game/actors/monsters/testing/MonsterRoom.h"
#include "game/actors/testing/BuiltInMap.h"

namespace vexel {
namespace {

using monster_testing::Dummy;
using monster_testing::MonsterRoom;
using engine::Value;
using engine::Vector3;

class MonsterOnTheRoomServer : public MonsterRoom {
 protected:
  void SetUp() override {
    MonsterRoom::SetUp();
    Register<ZombieScript>("Zombie", [](ZombieScript& z) {
      z.hitDeltaTime = 1;
      z.distToHit = 1.5f;
    });
  }
  // A still pawn in client a's world at `at`.
  Pawn& Candidate(const Vector3& at) {
    a->MakeCurrent();
    auto& o = a->world.Spawn("candidate");
    o.transform().set_position(at);
    return o.AddComponent<Dummy>();
  }
};

TEST_F(MonsterOnTheRoomServer, ChoosesItsTargetBySightDistanceAndWhoHitIt) {
  struct Case {
    const char* what;
    bool angry;
    std::vector<Vector3> candidates;  // from the monster at the origin, facing +z
    std::optional<Vector3> attacker;
    int expected;  // index into candidates, candidates.size() for the attacker, -1 for none
  };
  const std::vector<Case> cases{
      {"calm: 60 ahead is too far", false, {{0, 0, 60}}, {}, -1},
      {"calm: 10 behind is out of sight", false, {{0, 0, -10}}, {}, -1},
      {"calm: 10 ahead inside 60 degrees", false, {{5, 0, 10}}, {}, 0},
      {"calm: 10 at 70 degrees is out of sight", false, {{10 * std::sin(1.22f), 0, 10 * std::cos(1.22f)}}, {}, -1},
      {"angry: the nearest at any angle and distance", true, {{0, 0, 80}, {0, 0, -70}}, {}, 1},
      {"an attacker beyond twice the nearest is not taken", false, {{0, 0, 5}}, Vector3(0, 0, -11), 0},
      {"an attacker within twice the nearest is", false, {{0, 0, 5}}, Vector3(0, 0, -9), 1},
      {"an attacker alone is taken at any distance", false, {{0, 0, -30}}, Vector3(0, 0, -300), 1},
  };
  ZombieScript& z = Spawn<ZombieScript>("Zombie", {200, 0, 200});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a->MakeCurrent();
    a->battle.pawns.clear();
    std::vector<Pawn*> made;
    for (const Vector3& at : c.candidates) made.push_back(&Candidate(Vector3(200, 0, 200) + at));
    a->battle.pawns = made;
    if (c.attacker) {
      made.push_back(&Candidate(Vector3(200, 0, 200) + *c.attacker));
      z._attacker = made.back();
    }
    z.transform().set_rotation(engine::Quaternion::identity);
    z.isAngry = c.angry;
    z.monsterBhv = 0;
    z.targetPlayer = nullptr;
    z.nextSearchTargetTime = 0;
    z.UpdateMonsterAttack();
    Pawn* expected = c.expected < 0 ? nullptr : made[static_cast<size_t>(c.expected)];
    EXPECT_EQ(z.targetPlayer.get(), expected);
    EXPECT_EQ(z.monsterBhv, expected != nullptr ? 1 : 0);
    a->battle.pawns.clear();
    z._attacker = nullptr;
    for (Pawn* p : made) engine::Object::Destroy(&p->gameObject());
    a->Frame();
  }
}

TEST_F(MonsterOnTheRoomServer, HitsOncePerIntervalFacesItsTargetAndSlowsWhenHit) {
  ZombieScript& z = Spawn<ZombieScript>("Zombie", {10, 0, 10});
  a->MakeCurrent();
  z.isAngry = true;
  z.nextSearchTargetTime = 0;
  a->battle.pawns = {alice};
  alice->transform().set_position({11.2f, 0, 10});  // to the monster's right, in reach
  ZombieScript* copy = Copy<ZombieScript>(*b);
  ASSERT_NE(copy, nullptr);
  auto* mine = z.GetComponent<engine::AudioSource>();
  auto* theirs = copy->GetComponent<engine::AudioSource>();
  const int before = mine->playCount(), seen = theirs->playCount();
  Frames(5);
  a->MakeCurrent();
  EXPECT_EQ(z.monsterBhv, 2);
  // Three orders in three seconds, each heard on both clients.
  Frames(140);
  EXPECT_EQ(mine->playCount() - before, 3);
  a->MakeCurrent();
  z.freezed = true;
  EXPECT_TRUE(PumpUntil([&] { return theirs->playCount() - seen == 3; }));
  a->MakeCurrent();
  z.freezed = false;
  // Out of reach it chases again, turned towards its target.
  a->MakeCurrent();
  alice->transform().set_position({16, 0, 10});
  Frames(80);
  a->MakeCurrent();
  EXPECT_EQ(z.monsterBhv, 1);
  EXPECT_NEAR(z.transform().eulerAngles().y, 90, 1);
  EXPECT_NEAR(z.transform().eulerAngles().x, 0, 1e-3);
  // Hit by bob, it runs at its slow speed for the hit's stop time.
  b->MakeCurrent();
  DamageMessage dm;
  dm.damage = 10;
  dm.id_killer = bobs->onlineId;
  dm.weaponType = 1;
  dm.damagePos = copy->transform().position() + Vector3(0, 1, 2);
  copy->ApplyDamage(dm);
  ASSERT_TRUE(PumpUntil([&] { return z.health < 100; }));
  auto* mover = z.GetComponent<PathFinderMoveScript>();
  Frames(1);
  EXPECT_EQ(mover->speed, z.slowSpeed);
  Frames(30);
  EXPECT_EQ(mover->speed, z.runSpeed);
  EXPECT_EQ(z._attacker.get(), a->Copy(bobId));
}

TEST_F(MonsterOnTheRoomServer, ACopyIsParkedUntilTheOwnersStreamThenEasesToItsPose) {
  PumpSeconds(4.5f);  // past the silence a new copy is judged by
  a->MakeCurrent();
  engine::SceneObject* o = DizuvoNetwork::Instantiate("Zombie", {20, 1, 20}, engine::Quaternion::identity, 0);
  viewId = o->GetComponent<PhotonView>()->viewID();
  auto* view = o->GetComponent<PhotonView>();
  view->synchronization = ViewSynchronization::Off;
  ASSERT_TRUE(PumpUntil([&] { return Copy(*b) != nullptr; }));
  Frames(3);
  MonsterScript* copy = Copy(*b);
  EXPECT_EQ(copy->type, 1);
  EXPECT_EQ(copy->transform().position(), MonsterScript::kGhettoPos);
  a->MakeCurrent();
  view->synchronization = ViewSynchronization::Unreliable;
  o->GetComponent<MonsterScript>()->freezed = true;  // it stands where it was made
  ASSERT_TRUE(PumpUntil([&] { return Copy(*b)->correctPlayerPos == Vector3(20, 1, 20); }));
  b->MakeCurrent();
  float last = (copy->transform().position() - Vector3(20, 1, 20)).magnitude();
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    b->MakeCurrent();
    const float d = (copy->transform().position() - Vector3(20, 1, 20)).magnitude();
    EXPECT_LE(d, last);
    last = d;
  }
  PumpSeconds(2);
  b->MakeCurrent();
  EXPECT_LT((copy->transform().position() - Vector3(20, 1, 20)).magnitude(), 0.01f);
  // The owner goes silent: parked again.
  a->MakeCurrent();
  view->synchronization = ViewSynchronization::Off;
  PumpSeconds(5.5f);
  b->MakeCurrent();
  EXPECT_EQ(copy->transform().position(), MonsterScript::kGhettoPos);
}

TEST_F(MonsterOnTheRoomServer, TheCopyTakesHealthAndSpawnPointFromTheOwnersAnswer) {
  a->MakeCurrent();
  engine::SceneObject* o = DizuvoNetwork::Instantiate("Zombie", {20, 1, 20}, engine::Quaternion::identity, 0);
  auto& z = *o->GetComponent<ZombieScript>();
  viewId = o->GetComponent<PhotonView>()->viewID();
  a->Frame();
  z.health = 77;
  ASSERT_TRUE(PumpUntil([&] { return Copy(*b) != nullptr && Copy(*b)->health == 77; }));
  EXPECT_EQ(Copy(*b)->maxHealth, 100);
  EXPECT_EQ(Copy(*b)->createdFromRespawnNum, -1);
  // A forged answer from bob's client changes nothing on alice's copy.
  a->MakeCurrent();
  z.type = 1;
  b->MakeCurrent();
  PhotonView::Find(viewId)->RPC("_HereAreMyParams", PhotonTargets::Others,
                                {Value(int32_t{-1}), Value(int32_t{5}), Value(int32_t{5}), Value(int32_t{1}),
                                 Value(int32_t{1}), Value(int32_t{0})});
  PumpSeconds(0.3f);
  a->MakeCurrent();
  EXPECT_EQ(z.health, 77);
}

TEST_F(MonsterOnTheRoomServer, OnTheArenaItWalksTheNavMeshToItsTargetAndBobsCopyFollows) {
  actor_testing::BuiltInMap map;
  a->MakeCurrent();
  ASSERT_TRUE(map.Load(a->world, "arena", [this] { a->Frame(); }));
  const Vector3 start = actor_testing::BuiltInMap::Ground(40, 20);
  ZombieScript& z = Spawn<ZombieScript>("Zombie", start);
  a->MakeCurrent();
  alice->transform().set_position(actor_testing::BuiltInMap::Ground(32, 28));
  z.isAngry = true;
  a->battle.pawns = {alice};
  bool reached = false;
  for (int i = 0; i < 500 && !reached; ++i) {
    Frames(1);
    a->MakeCurrent();
    reached = z.monsterBhv == 2;
  }
  ASSERT_TRUE(reached) << "at " << z.transform().position().x << " " << z.transform().position().z;
  EXPECT_LE((z.transform().position() - alice->transform().position()).magnitude(), 2.5f);
  // The copy eases to where the owner's monster stands (it may still step while it attacks).
  EXPECT_TRUE(PumpUntil([&] {
    a->MakeCurrent();
    const Vector3 at = z.transform().position();
    return (Copy(*b)->transform().position() - at).magnitude() < 0.5f;
  }));
  map.Unload();
}

// A monster below the map (summoned into the ground, fallen through a hole)
// would fall for ever and keep its wave from ending: its owner lets it die,
// and the copy hears of the death.
TEST_F(MonsterOnTheRoomServer, OneFallenOutOfTheMapDiesOnItsOwnerAndItsCopy) {
  actor_testing::BuiltInMap map;
  a->MakeCurrent();
  ASSERT_TRUE(map.Load(a->world, "arena", [this] { a->Frame(); }));
  ZombieScript& z = Spawn<ZombieScript>("Zombie", {40, -20, 20});
  EXPECT_TRUE(PumpUntil([&] {
    a->MakeCurrent();
    return z.dead;
  }));
  EXPECT_TRUE(PumpUntil([&] {
    b->MakeCurrent();
    const MonsterScript* copy = Copy(*b);
    return copy == nullptr || copy->dead;
  }));
  map.Unload();
}

}  // namespace
}  // namespace vexel
