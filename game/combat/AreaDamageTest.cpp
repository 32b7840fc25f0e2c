/*
 * Steps a small simulated world and checks the damage messages recorded by test pawns, the pieces
 * of a spreading fire and the hooks installed on Pawn. Time passes only through the Step calls, so
 * the expected hit counts follow from the chosen durations and delays.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/AutoDestroyScript.h"
#include "game/combat/CombatLinks.h"
#include "game/combat/CombatTesting.h"
#include "game/combat/FireUpScript.h"
#include "game/data/GameParamsScript.h"

namespace vexel {
namespace {

using engine::Vector3;
using testing::CombatWorld;
using testing::HitPawn;

// A trigger volume that moves (a kinematic body), so that it sees static bodies.
engine::SceneObject& Zone(CombatWorld& w, const char* name, Vector3 at) {
  auto& o = w.Box(name, at, {4, 4, 4});
  o.GetComponent<engine::BoxCollider>()->set_isTrigger(true);
  o.AddComponent<engine::Rigidbody>().set_isKinematic(true);
  return o;
}

// With mine false the character stands for one that another client drives.
HitPawn& Player(CombatWorld& w, const char* name, Vector3 at, int32_t id, int32_t team, bool mine = true) {
  HitPawn& p = w.Pawn(name, at, id, mine);
  p.gameObject().set_tag("Player");
  p.team = team;
  return p;
}

TEST(Gas, HitsEachActorOncePerDelaySparingTheThrowersTeamMates) {
  CombatWorld w;
  w.battle.mode = GameMode::teams;
  HitPawn& thrower = Player(w, "thrower", {15, 0, 16}, 1001, 0);
  HitPawn& mate = Player(w, "mate", {16, 0, 15}, 2001, 0);
  HitPawn& enemy = Player(w, "enemy", {17, 0, 16}, 3001, 1);
  HitPawn& remote = Player(w, "remote", {16, 0, 17}, 4001, 1, /*mine*/ false);
  HitPawn& monster = w.Pawn("monster", {16, 0, 16.5f}, 6001, /*mine*/ false, {0.5f, 0.5f, 0.5f});
  monster.gameObject().set_tag("Monster");
  auto& gas = Zone(w, "gas", {16, 1, 16}).AddComponent<GasDamageScript>();
  // AddComponent has already run Awake, so the timed removal exists here. Ten seconds outlasts the
  // test, so the gas cannot vanish between the two counts.
  gas.autoDestroyScript->timeToDestroy = 10;
  gas.damage = 5;
  gas.delay = 0.5f;
  gas.team = 0;
  gas.SendMessage("SetOwner", engine::Value(static_cast<Pawn&>(thrower).handle()));
  EXPECT_EQ(gas.killer_ID, 1001);
  // With a delay of 0.5 s, 0.9 s has room for a hit on entry and one half a second later; the
  // third falls due a full second after the first.
  w.client.world.StepSeconds(0.9);
  EXPECT_EQ(thrower.hits.size(), 2u) << "the thrower is hurt";
  EXPECT_EQ(enemy.hits.size(), 2u) << "not once per physics step";
  EXPECT_TRUE(mate.hits.empty());
  EXPECT_TRUE(remote.hits.empty()) << "its own client reports it";
  EXPECT_EQ(monster.hits.size(), 2u) << "a monster is hit on every client";
  ASSERT_FALSE(enemy.hits.empty());
  EXPECT_EQ(enemy.hits[0].damage, 5);
  EXPECT_EQ(enemy.hits[0].id_killer, 1001);
  EXPECT_EQ(enemy.hits[0].weaponType, -3);

  // Enters after 0.9 s and is hit at once, because it has no entry yet, while the enemy still
  // waits for its third hit.
  HitPawn& late = Player(w, "late", {16, 0, 16}, 5001, 1);  // timed on its own
  w.client.world.StepSeconds(0.1);
  EXPECT_EQ(late.hits.size(), 1u);
  EXPECT_EQ(enemy.hits.size(), 2u);
}

TEST(ContactDamage, TwelveEveryQuarterSecondSharedByEveryoneInside) {
  CombatWorld w;
  HitPawn& a = Player(w, "a", {15, 0, 16}, 1001, 0);
  HitPawn& b = Player(w, "b", {17, 0, 16}, 2001, 1);
  Zone(w, "lava", {16, 1, 16}).AddComponent<DamageIfCollision>();
  // Hits fall at the start and about 0.25 s later, and a third would need 0.5 s. The sum over both
  // players is 2 rather than 4 because they share one timer.
  w.client.world.StepSeconds(0.49);
  ASSERT_EQ(a.hits.size() + b.hits.size(), 2u);
  for (const HitPawn* p : {&a, &b})
    for (const DamageMessage& dm : p->hits) {
      EXPECT_EQ(dm.damage, 12);
      EXPECT_EQ(dm.weaponType, -1);
      EXPECT_EQ(dm.id_killer, -1);
    }
}

// The fire stands at x = 16 on a strip with a wall at x = 17 and no ground at x = 15, so of the
// four sides only forward and back are open to it.
TEST(Fire, SpreadsAtMostWeightPiecesNeitherThroughWallsNorOverDrops) {
  CombatWorld w;
  w.Blocks(16, 0, 8, 24, 0, 24);  // ground from x = 15.5 on; nothing below x < 15.5
  w.Blocks(17, 1, 8, 17, 4, 24);  // a wall on the +x side
  w.Build();
  auto fire = std::make_shared<engine::Template>("flame", [](engine::SceneObject&) {});
  auto& o = w.client.world.Spawn("fire");
  o.transform().set_position({16, 3, 16});
  w.client.world.Spawn("sound", &o.transform());
  w.client.world.Spawn("light", &o.transform());
  auto& spread = o.AddComponent<FireUpScript>();
  spread.fire = fire;
  spread.speedFall = 5;
  spread.sides = {Vector3::right, Vector3::left, Vector3::forward, Vector3::back};
  w.client.world.StepSeconds(4.5);
  EXPECT_LE(spread.attempts(), 8) << "every attempt waits 0.5 s at least";
  w.client.world.StepSeconds(15);
  EXPECT_EQ(spread.attempts(), 10);
  ASSERT_GE(spread.area.size(), 3u);
  // The first entry is the fire itself, so ten attempts can give at most 11 entries.
  EXPECT_LE(spread.area.size(), 11u);
  // The ground blocks centred on y = 0 end at 0.5, and 0.5 + 0.3 = 0.8.
  EXPECT_NEAR(spread.area[0].y, 0.8f, 1e-3f);  // fallen to the ground + 0.3
  for (const Vector3& piece : spread.area) {
    EXPECT_NEAR(piece.x, 16, 1e-3f) << "no piece behind the wall or over the drop";
    EXPECT_LT(std::abs(piece.z - 16), 5);
  }
  // Only pieces that were placed use up weight: 5 entries mean 4 placed pieces and a weight of 6.
  EXPECT_EQ(spread.weight, 10 - static_cast<int>(spread.area.size() - 1));
}

TEST(CombatLinks, ArmTheFireWithA32BitKillerAndPushTheNearestBody) {
  CombatWorld w;
  auto& gps = w.client.world.Spawn("profile").AddComponent<GameParamsScript>();
  gps.maximumRigidForceDist = 3;
  // Emptied first, so that the hooks used below can only come from InstallCombatLinks; emptied
  // again at the end because later tests share them.
  Pawn::links() = {};
  InstallCombatLinks();
  auto& fire = w.client.world.Spawn("fire");
  auto& gas = w.client.world.Spawn("flames", &fire.transform()).AddComponent<GasDamageScript>();
  FireDamage damage;
  damage.killer_ID = 40001;  // actor 40: past 16 bits
  damage.damage = 7;
  damage.delay = 0.25f;
  damage.timeAction = 4;
  damage.team = 1;
  // The gas sits on a child of the object passed in, so the hook has to search below it. Awake has
  // already run, so the lifetime of 4 must also reach the timed removal.
  Pawn::links().armFire(fire, damage);
  EXPECT_EQ(gas.killer_ID, 40001);
  EXPECT_EQ(gas.damage, 7);
  EXPECT_EQ(gas.delay, 0.25f);
  EXPECT_EQ(gas.team, 1);
  EXPECT_EQ(gas.autoDestroyScript->timeToDestroy, 4);

  auto body = [&](Vector3 at) -> engine::Rigidbody& {
    auto& o = w.Box("bone", at, {0.2f, 0.2f, 0.2f});
    auto& rb = o.AddComponent<engine::Rigidbody>();
    // Without gravity, any vertical speed measured below comes from the push.
    rb.set_useGravity(false);
    return rb;
  };
  engine::Rigidbody& nearest = body({1, 0, 0});
  engine::Rigidbody& farther = body({2, 0, 0});
  engine::Rigidbody& tooFar = body({10, 10, 10});
  w.client.world.Step();
  // The farther body is listed first, which shows that distance decides and not list order.
  // Measured from the origin the bodies lie at 1, 2 and about 17.3 units, and the limit is 3.
  Pawn::links().forceBackRigidbodies({&farther, &nearest}, {0, 5, 0}, {0, 0, 0});
  Pawn::links().forceBackRigidbodies({&tooFar}, {0, 5, 0}, {0, 0, 0});
  w.client.world.Step();
  EXPECT_GT(nearest.velocity().y, 1);
  EXPECT_EQ(farther.velocity().y, 0);
  EXPECT_EQ(tooFar.velocity().y, 0);
  Pawn::links() = {};
}

}  // namespace
}  // namespace vexel
