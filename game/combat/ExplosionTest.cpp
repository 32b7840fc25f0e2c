/*
 * Checks blasts and rockets against pawns that record the hits they receive. The scenes are laid
 * out around kCentre, or along the rocket's path from x = 6, and w.Build() is called once the
 * pawns and walls are placed. Blasts are started directly, through an effect object or by a
 * rocket's contact, after which the recorded hits and the crate's velocity are compared with
 * hand-computed values.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/CombatTesting.h"
#include "game/combat/Explosion.h"
#include "game/combat/ExplosionScript.h"
#include "game/combat/RocketScript.h"

namespace vexel {
namespace {

using engine::Vector3;
using testing::CombatWorld;
using testing::HitPawn;

// The usual radius is 10, so a shooter at (2, 0, 2), almost 20 units away, stays out of its own
// blast.
const Vector3 kCentre{16, 1, 16};

// A pawn whose box face nearest the centre lies `d` away along +x.
HitPawn& PawnAt(CombatWorld& w, const char* name, float d, int32_t viewId = 2001) {
  // 0.3 is half the width of the pawn's box: a face 3 units away puts the pawn's origin at 3.3.
  return w.Pawn(name, {kCentre.x + d + 0.3f, 0, kCentre.z}, viewId);
}

engine::Rigidbody& Crate(CombatWorld& w, Vector3 at) {
  auto& crate = w.Box("crate", at, {0.5f, 0.5f, 0.5f});
  auto& body = crate.AddComponent<engine::Rigidbody>();
  // With gravity off, the blast is what sets the crate moving.
  body.set_useGravity(false);
  return body;
}

TEST(Explosions, DamageFallsOffPastSeventyPercentAndBlockWallsShield) {
  enum Wall { None, Facing, Slanted };
  // With radius 10 and damage 100, 6.9 is still inside the full zone, while 7.1 leaves 1 - 0.71,
  // or 29. The walls stand in front of a target at 5, which would otherwise take the full 100; the
  // slanted one lets half through.
  const struct {
    const char* what;
    float d;
    Wall wall;
    int expected;
  } cases[] = {
      {"well inside", 6.9f, None, 100},
      {"just past 70 %", 7.1f, None, 29},
      {"at the edge", 10, None, 0},
      {"behind a block wall", 5, Facing, 0},
      {"behind a slanted wall", 5, Slanted, 50},
  };
  for (const auto& c : cases) {
    CombatWorld w;
    HitPawn& shooter = w.Pawn("shooter", {2, 0, 2}, 1001);
    if (c.wall == Facing) w.Blocks(19, 0, 10, 19, 4, 22);
    if (c.wall == Slanted) {
      auto& plate = w.Box("slanted", {18.5f, 1, 16}, {0.05f, 6, 6}, 8);
      plate.transform().set_rotation(engine::Quaternion::Euler(0, 60, 0));
    }
    HitPawn& target = PawnAt(w, "target", c.d);
    w.Build();
    Explosion::Create(kCentre, 10, DamageMessage::FromCharacter(shooter, 100, -3), nullptr);
    // The tolerance of 1 covers the share being cut down to a whole number.
    EXPECT_NEAR(target.total(), c.expected, 1) << c.what;
    // At most one, not exactly one: a pawn at the very edge or behind a wall may get a hit of 0 or
    // none.
    EXPECT_LE(target.hits.size(), 1u) << c.what;
  }
}

TEST(Explosions, AnActorWithSeveralCollidersTakesOneHitTheLargestShare) {
  CombatWorld w;
  HitPawn& shooter = w.Pawn("shooter", {2, 0, 2}, 1001);
  // The body alone would take 20. The arm is well within 7 units and earns the full 100, which has
  // to win whichever collider is found first.
  HitPawn& target = PawnAt(w, "target", 8);                                  // body: 1 - 0.8
  w.Box("arm", {kCentre.x + 2, 1, kCentre.z}, {0.3f, 0.3f, 0.3f}, 0, &target.transform());  // well inside
  auto& crate = w.Box("crate", {16, 1, 19}, {0.5f, 0.5f, 0.5f});
  // The lid is a child of the crate, so both colliders share one root and must count as one hit.
  w.Box("lid", {16, 1.5f, 19}, {0.5f, 0.1f, 0.5f}, 0, &crate.transform());
  auto& crateHits = crate.AddComponent<testing::HitRecorder>();
  w.Build();
  Explosion::Create(kCentre, 10, DamageMessage::FromCharacter(shooter, 100, -3), nullptr);
  ASSERT_EQ(target.hits.size(), 1u);
  EXPECT_EQ(target.hits[0].damage, 100);
  EXPECT_EQ(target.hits[0].id_killer, 1001);
  EXPECT_EQ(crateHits.hits.size(), 1u);  // no pawn: one hit per root object
}

TEST(Explosions, DamageZeroStillPushesAndSendsNothing) {
  CombatWorld w;
  HitPawn& shooter = w.Pawn("shooter", {2, 0, 2}, 1001);
  HitPawn& target = PawnAt(w, "target", 3);
  engine::Rigidbody& body = Crate(w, {kCentre.x, 1, kCentre.z + 3});
  w.Build();
  // Damage 0 skips the search for hits altogether, but bodies are still pushed.
  Explosion::Create(kCentre, 10, DamageMessage::FromCharacter(shooter, 0, -3), nullptr);
  w.client.world.Step();
  EXPECT_TRUE(target.hits.empty());
  EXPECT_GT(body.velocity().z, 0.5f);  // a unit impulse on a body of mass 1
}

TEST(Explosions, AnEffectOfARemoteAttackerPushesButDamagesNothing) {
  for (bool local : {true, false}) {
    CombatWorld w;
    HitPawn& attacker = w.Pawn("attacker", {2, 0, 2}, local ? 1001 : 3001, local);
    // The effect deals damage for type 0 only, so the second round keeps the record and changes
    // who runs the attacker.
    attacker.type = local ? 0 : 1;
    HitPawn& target = PawnAt(w, "target", 3);
    engine::Rigidbody& body = Crate(w, {kCentre.x, 1, kCentre.z + 3});
    w.Build();
    auto& effect = w.client.world.Spawn("effect");
    effect.transform().set_position(kCentre);
    effect.AddComponent<ExplosionScript>();
    effect.SendMessage("SetDamageParam", engine::Value::Custom(DamageMessage::FromCharacter(attacker, 50, 7)));
    // Long enough to pass the 0.05 s the effect waits before it acts.
    w.client.world.StepSeconds(0.1);
    EXPECT_GT(body.velocity().z, 1) << local;
    if (local) {
      ASSERT_EQ(target.hits.size(), 1u);
      // The pawn's origin is 3.3 units along x and 1 below the centre: the root of 3.3 squared
      // plus 1 is 3.45, giving 50 x 0.655 = 32.8.
      EXPECT_EQ(target.hits[0].damage, 33);  // 50 x (1 - 3.45 / 10) to the object, rounded
      EXPECT_EQ(target.hits[0].damagePos, kCentre);
    } else {
      EXPECT_TRUE(target.hits.empty());
    }
  }
}

// A rocket flying along +x from x = 6 at 20 units a second.
RocketScript& Rocket(CombatWorld& w, Pawn& attacker, float radius) {
  auto& o = w.client.world.Spawn("rocket");
  o.transform().set_position({6, 1, 16});
  o.transform().set_rotation(engine::Quaternion::LookRotation(Vector3::right));
  auto& body = o.AddComponent<engine::Rigidbody>();
  body.set_useGravity(false);
  o.AddComponent<engine::SphereCollider>().set_radius(0.1f);
  auto& rocket = o.AddComponent<RocketScript>();
  rocket.flySpeed = 20;
  rocket.explosionRadius = radius;
  o.SendMessage("SetDamageParam", engine::Value::Custom(DamageMessage::FromCharacter(attacker, 80, 9)));
  return rocket;
}

TEST(Rockets, OneContactOnlyAndRadiusZeroHitsOnlyTheTouchedCollider) {
  // The same scene runs with and without a blast; what differs is whether the pawn 3 units to the
  // side is hit.
  for (float radius : {10.0f, 0.0f}) {
    CombatWorld w;
    HitPawn& shooter = w.Pawn("shooter", {2, 0, 2}, 1001);
    HitPawn& wall = w.Pawn("touched", {12, 0, 16}, 2001, true, {1, 2, 4});
    HitPawn& near = w.Pawn("near", {12, 0, 19}, 3001);
    w.Build();
    RocketScript& rocket = Rocket(w, shooter, radius);
    engine::Ref<engine::SceneObject> object(&rocket.gameObject());
    // The flight covers less than 6 units, under 0.3 s at speed 20, which leaves ample time for
    // the removal that follows the contact.
    w.client.world.StepSeconds(0.6);
    ASSERT_EQ(wall.hits.size(), 1u) << radius;
    EXPECT_EQ(wall.hits[0].damage, 80);
    EXPECT_EQ(near.hits.size(), radius > 0 ? 1u : 0u);
    EXPECT_FALSE(object) << "gone 0.1 s after the contact";
  }
}

TEST(Rockets, AFastRocketStopsAtAThinWallBetweenTwoFramesPlaces) {
  // At 200 units a second a frame moves the rocket 2 to 4 units, from one side of the wall to the other.
  CombatWorld w;
  HitPawn& shooter = w.Pawn("shooter", {2, 0, 2}, 1001);
  HitPawn& wall = w.Pawn("wall", {25, 0, 16}, 2001, true, {0.2f, 2, 4});
  HitPawn& behind = w.Pawn("behind", {30, 0, 16}, 3001, true, {1, 2, 4});
  w.Build();
  // Radius 0 matters here: a blast at the wall could reach the pawn behind and hide whether the
  // rocket flew through.
  RocketScript& rocket = Rocket(w, shooter, 0);
  rocket.flySpeed = 200;
  engine::Ref<engine::SceneObject> object(&rocket.gameObject());
  w.client.world.StepSeconds(0.3);
  ASSERT_EQ(wall.hits.size(), 1u);
  EXPECT_TRUE(behind.hits.empty());
  EXPECT_FALSE(object);
}

TEST(Rockets, ASecondContactDoesNothingAndARemoteRocketPushesButSendsNothing) {
  CombatWorld w;
  HitPawn& shooter = w.Pawn("shooter", {2, 0, 2}, 1001);
  HitPawn& remote = w.Pawn("remote", {2, 0, 30}, 3001, /*mine*/ false);
  HitPawn& target = w.Pawn("target", {12, 0, 16}, 2001, true, {1, 2, 4});
  engine::Rigidbody& body = Crate(w, {12, 1, 20});
  w.Build();
  RocketScript& mine = Rocket(w, shooter, 10);
  // Explode is called by hand twice, so the second contact comes for certain and within the same
  // frame.
  mine.Explode(*target.getCollider());
  mine.Explode(*target.getCollider());
  EXPECT_EQ(target.hits.size(), 1u);

  // Cleared so that any hit recorded from now on can come only from the remote rocket.
  target.hits.clear();
  engine::Ref<engine::SceneObject> theirs(&Rocket(w, remote, 10).gameObject());
  w.client.world.StepSeconds(0.6);
  EXPECT_FALSE(theirs) << "it explodes here too";
  EXPECT_TRUE(target.hits.empty());
  EXPECT_GT(body.velocity().z, 0.1f);
}

}  // namespace
}  // namespace vexel
