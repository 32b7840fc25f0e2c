/*
 * Fires real bullets through a simulated combat world and checks what the pawns, shield, blocks
 * and HUD receive. The fixture supplies a shooter and a Fire helper; each test adds its targets,
 * calls Build and then shoots along +x, mostly at height 1.5. Plain and shotgun bullets are
 * triggered by DoTraceDamage, while the freeze and explosive ones go off as the world steps.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/BulletExplosiveScript.h"
#include "game/combat/BulletScript.h"
#include "game/combat/CombatTesting.h"
#include "game/combat/PlacedObjects.h"
#include "game/combat/ShotgunBulletScript.h"
#include "game/net/PhotonView.h"

namespace vexel {
namespace {

using engine::Vector3;
using testing::HitPawn;

// Holds the world, the shooter and the muzzle position. Pawns stand on their given position, so a
// target at y 0 is crossed by a shot at y 1.5.
class Bullets : public ::testing::Test {
 protected:
  Bullets() {
    shooter = &w.Pawn("shooter", {2, 1, 16}, 1001);
    shooter->team = 0;
  }
  // A bullet at the shooter's eye looking along +x, aimed at `aim`.
  template <class T = BulletScript>
  T& Fire(Vector3 aim, int damage = 30, Pawn* owner = nullptr) {
    // The order matters: aim, owner and damage first, then configure, which may override them,
    // then a step so that colliders exist, and the trace last.
    auto& o = w.client.world.Spawn("bullet");
    o.transform().set_position(eye);
    o.transform().LookAt(aim);
    auto& bullet = o.AddComponent<T>();
    // Passing another owner changes who drives the shot, but the damage record still names the
    // fixture's shooter.
    bullet.owner = engine::Ref<Pawn>(owner ? owner : shooter);
    bullet.shotPoint = aim;
    DamageMessage dm = DamageMessage::FromCharacter(*shooter, static_cast<int16_t>(damage), 4);
    o.SendMessage("SetDamageParam", engine::Value::Custom(dm));
    configure(bullet);
    w.client.world.Step();  // colliders in place
    o.SendMessage("DoTraceDamage");
    return bullet;
  }
  // Stays in force for later shots of the same test until it is replaced.
  std::function<void(BulletScript&)> configure = [](BulletScript&) {};

  testing::CombatWorld w;
  HitPawn* shooter = nullptr;
  Vector3 eye{2.5f, 1.5f, 16};
};

TEST_F(Bullets, HitScanDamageFallsOffPastTheFatalDistanceAndStopsAtTheAimedPoint) {
  // The near face is at x 42.2, which is 39.7 from the eye at 2.5 and so beyond the fatal distance
  // of 30.
  HitPawn& target = w.Pawn("target", {42.5f, 0, 16}, 2001);
  w.Build();
  configure = [](BulletScript& b) { b.fatalDistance = 30; };
  Fire({60, 1.5f, 16});
  ASSERT_EQ(target.hits.size(), 1u);
  EXPECT_EQ(target.hits[0].damage, 1);  // 30 / 39.7, rounded
  EXPECT_EQ(target.hits[0].id_killer, 1001);
  EXPECT_EQ(target.hits[0].tr.get(), &target.transform());
  EXPECT_NEAR(target.hits[0].dist, 39.7f, 0.01f);
  // The invariant receivers rebuild the shooter's position with.
  Vector3 from = target.hits[0].damagePos + target.hits[0].damageDir * target.hits[0].dist;
  EXPECT_NEAR(Vector3::Distance(from, eye), 0, 1e-3f);

  target.hits.clear();
  // The ray ends at x 22, well before the target's near face at 42.2.
  Fire({22, 1.5f, 16});  // aimed 19.5 short of the target: its square would reach far past it
  EXPECT_TRUE(target.hits.empty());
}

// A shield set across the line of fire takes the bullets meant for whoever
// stands behind it, and once broken lets them through.
TEST_F(Bullets, AShieldTakesTheShotsAtWhatStandsBehindItUntilItBreaks) {
  ShieldScript::ResetRC();
  HitPawn& target = w.Pawn("target", {20, 0, 16}, 2001);
  w.Build();
  auto& o = w.client.world.Spawn("shield");
  o.transform().set_position({10, 0, 16});
  // The quarter turn lays the 1.4 wide side across the line of fire and leaves the 0.2 side as the
  // thickness along x.
  o.transform().set_rotation(engine::Quaternion::Euler(0, 90, 0));  // its face toward the shooter
  o.AddComponent<PhotonView>().set_viewID(1500);
  o.AddComponent<engine::Rigidbody>().set_isKinematic(true);
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.set_center({0, 1, 0});
  box.set_size({1.4f, 2, 0.2f});
  auto& shield = o.AddComponent<ShieldScript>();
  shield.health = 50;
  // A reference rather than a pointer, so the test can ask whether the shield still exists after
  // it breaks.
  const engine::Ref<ShieldScript> standing(&shield);

  Fire({30, 1.5f, 16});
  EXPECT_TRUE(target.hits.empty()) << "the shield is in the way";
  // 50 - 30 leaves 20, so the second shot of 30 is more than the shield has left.
  EXPECT_FLOAT_EQ(shield.health, 20);
  Fire({30, 1.5f, 16});
  EXPECT_TRUE(target.hits.empty());
  w.client.world.Step();
  EXPECT_FALSE(standing) << "broken by the second shot";
  Fire({30, 1.5f, 16});
  EXPECT_EQ(target.hits.size(), 1u) << "nothing in the way any more";
}

TEST_F(Bullets, TheAimedPointIsStruckWithinAQuarterUnitWhenTheShortRayMisses) {
  // The ray from x 2.5 to 3 passes below the box, whose bottom is at 1.7. That is 0.2 from the
  // aimed point and inside the 0.25 sphere.
  HitPawn& target = w.Pawn("target", {3.1f, 1.7f, 16}, 2001, true, {0.4f, 0.4f, 0.4f});  // 0.2 above the aim
  w.Build();
  Fire({3, 1.5f, 16});
  ASSERT_EQ(target.hits.size(), 1u);
  // The sphere path reports the aimed point itself as the hit, so dist is the 0.5 from eye to aim.
  EXPECT_EQ(target.hits[0].damagePos, Vector3(3, 1.5f, 16));
  EXPECT_EQ(target.hits[0].dist, 0.5f);
}

TEST_F(Bullets, TheShootersOwnCollidersAreSkippedAndARemoteShotDamagesNothing) {
  // Parented to the shooter, so its root is the shooter's object and the ray passes over it to the
  // target.
  w.Box("arm", {4, 1.5f, 16}, {0.5f, 0.5f, 0.5f}, 0, &shooter->transform());  // in front of the muzzle
  HitPawn& target = w.Pawn("target", {10, 0, 16}, 2001);
  w.Build();
  Fire({20, 1.5f, 16});
  ASSERT_EQ(target.hits.size(), 1u);
  EXPECT_TRUE(shooter->hits.empty());
  // The target is well within the default fatal distance of 1000, so the damage arrives whole.
  EXPECT_EQ(target.hits[0].damage, 30);

  // With mine false the pawn is not driven here, and DoDamage leaves out the message.
  HitPawn& remote = w.Pawn("remote", {2, 1, 10}, 3001, /*mine*/ false);
  target.hits.clear();
  Fire({20, 1.5f, 16}, 30, &remote);  // drawn here, delivered by its own client
  EXPECT_TRUE(target.hits.empty());
}

TEST_F(Bullets, ABlockGivesSoundAndSparksButNoHitAndMetalGivesMetalSparks) {
  // A wall at x 10, between the eye and the pawn at x 14.
  w.Blocks(10, 0, 10, 10, 4, 22);
  HitPawn& behind = w.Pawn("behind", {14, 0, 16}, 2001);
  w.Build();
  Fire({20, 1.5f, 16});
  EXPECT_TRUE(behind.hits.empty());
  EXPECT_EQ(w.Sparks(1).size(), 1u);
  ASSERT_EQ(w.app->ambientClips.size(), 1u);
  EXPECT_EQ(w.app->ambientClips[0], w.assets.clip);

  // Stands at x 6, in front of the wall, so the second shot ends on it and adds no block sparks.
  auto& plate = w.Box("plate", {6, 1.5f, 16}, {0.2f, 2, 2}, 23);
  auto& recorder = plate.AddComponent<testing::HitRecorder>();
  Fire({20, 1.5f, 16});
  EXPECT_EQ(w.Sparks(2).size(), 1u);
  EXPECT_EQ(recorder.hits.size(), 1u);  // not a block: it is hit
}

// A body with a head: pellets summed per actor with the first pellet's point and bone.
TEST_F(Bullets, ShotgunPelletsOnOneActorAreOneHitWithTheFirstPelletsBone) {
  HitPawn& target = w.Pawn("target", {10, 0, 16}, 2001);
  target.team = 1;
  auto& head = w.Box("head", {10, 2.2f, 16}, {0.4f, 0.4f, 0.4f}, 0, &target.transform());
  w.Build();
  shooter->type = 0;
  configure = [](BulletScript& b) {
    auto& shotgun = static_cast<ShotgunBulletScript&>(b);
    shotgun._roundsAccuracy = 0;
    shotgun._roundsDirection = std::vector<Vector3>(10);
    // From the eye, 5 degrees up over 7.3 units rises 0.64, to y 2.14, just above the head's lower
    // edge at 2.0.
    for (size_t i = 1; i < 7; ++i) shotgun._roundsDirection[i] = {-5, 0, 0};  // up, into the head
    for (size_t i = 7; i < 10; ++i) shotgun._roundsDirection[i] = {0, 40, 0};  // wide of the target
  };
  Fire<ShotgunBulletScript>({20, 1.5f, 16}, 95);
  ASSERT_EQ(target.hits.size(), 1u);
  // Each pellet carries 95 / 10 cut to 9, and 7 x 9 = 63; the three wide ones add nothing.
  EXPECT_EQ(target.hits[0].damage, 63);  // 7 pellets of 95 / 10
  EXPECT_EQ(target.hits[0].tr.get(), &target.transform());  // the first pellet struck the body
  EXPECT_NEAR(target.hits[0].damagePos.y, 1.5f, 1e-3f);
  // One HUD marker per pellet that struck the pawn, so the wide ones leave none.
  EXPECT_EQ(w.hud.points.size(), 7u);
  EXPECT_NEAR(w.hud.points[1].at.y, 2.14f, 0.02f);  // the others the head
  (void)head;

  // Ten straight pellets: ten times 9.
  target.hits.clear();
  configure = [](BulletScript& b) {
    auto& shotgun = static_cast<ShotgunBulletScript&>(b);
    shotgun._roundsAccuracy = 0;
    shotgun._roundsDirection = std::vector<Vector3>(10);
  };
  Fire<ShotgunBulletScript>({20, 1.5f, 16}, 95);
  ASSERT_EQ(target.hits.size(), 1u);
  // 10 x 9 = 90: the fraction is lost per pellet, before the sum, so the full 95 is never reached.
  EXPECT_EQ(target.hits[0].damage, 90);
}

TEST_F(Bullets, AFreezeBulletOnABlockSendsNeitherHitNorFreeze) {
  w.Blocks(10, 0, 10, 10, 4, 22);
  HitPawn& behind = w.Pawn("behind", {14, 0, 16}, 2001);
  HitPawn& front = w.Pawn("front", {6, 0, 16}, 3001);
  w.Build();
  // No owner is set and no DoTraceDamage is sent: the bullet acts during the world step, using the
  // damage record alone.
  auto freeze = [&](float z) {
    auto& o = w.client.world.Spawn("freeze");
    o.transform().set_position({2.5f, 1.5f, z});
    o.transform().LookAt({20, 1.5f, z});
    auto& bullet = o.AddComponent<FreezeBullet>();
    bullet.freezeTime = 2;
    DamageMessage dm = DamageMessage::FromCharacter(*shooter, 20, 4);
    o.SendMessage("SetDamageParam", engine::Value::Custom(dm));
    w.client.world.Step();
  };
  // At z 13 the shot passes the front pawn, which stands at z 16, and meets the wall at x 10.
  freeze(13);  // past the front pawn, into the wall
  EXPECT_TRUE(behind.hits.empty());
  EXPECT_TRUE(behind.freezes.empty());
  EXPECT_TRUE(front.hits.empty());
  EXPECT_EQ(w.Sparks(1).size(), 1u);
  freeze(16);
  ASSERT_EQ(front.hits.size(), 1u);
  EXPECT_EQ(front.hits[0].damage, 20);
  ASSERT_EQ(front.freezes.size(), 1u);
  // The team is the shooter's, set to 0 by the fixture, and the time is the bullet's own
  // freezeTime.
  EXPECT_EQ(front.freezes[0].team, 0);
  EXPECT_EQ(front.freezes[0].freezeTime, 2);
}

TEST_F(Bullets, AnExplosiveBulletBlastsAroundItsHitAndPushesEvenWithoutDamage) {
  // Its near face is at x 10, which puts the blast centre at (10, 1.5, 16).
  w.Box("wall", {10.5f, 1.5f, 16}, {1, 4, 4});
  // The nearest point of its box is 0.2 away in x and 0.7 in z, hence 0.73.
  HitPawn& near = w.Pawn("near", {9.5f, 0, 17}, 2001);  // its box 0.73 from the hit point
  auto& crate = w.Box("crate", {9.5f, 1.5f, 15}, {0.4f, 0.4f, 0.4f});
  auto& body = crate.AddComponent<engine::Rigidbody>();
  // Without gravity the crate's speed comes from the blast alone.
  body.set_useGravity(false);
  w.Build();
  // The damaging round runs first; hits and velocity are cleared each time so that the rounds
  // don't mix.
  for (int damage : {40, 0}) {
    near.hits.clear();
    auto& o = w.client.world.Spawn("explosive");
    o.transform().set_position(eye);
    o.transform().LookAt({20, 1.5f, 16});
    o.AddComponent<BulletExplosiveScript>();
    o.SendMessage("SetDamageParam", engine::Value::Custom(DamageMessage::FromCharacter(*shooter, damage, 4)));
    body.set_velocity(Vector3::zero);
    // The bullet fires in its Start, which runs within these frames.
    w.client.world.StepFrames(2);
    if (damage != 0) {
      ASSERT_EQ(near.hits.size(), 1u);
      EXPECT_EQ(near.hits[0].damage, 25);  // 40 x (1 - 0.73 / 2), truncated
    } else {
      EXPECT_TRUE(near.hits.empty());
      // The crate's centre is about 1.12 from the hit, inside the radius of 2. Damage 0 takes the
      // fixed push, and the speed matches it as for a body of mass 1.
      EXPECT_NEAR(body.velocity().magnitude(), 0.5f, 0.05f) << "a push of 0.5";
    }
  }
}

TEST(FreezeBulletFalloff, NeverAboveTheUndiminishedDamage) {
  engine::testing::World world;
  auto& bullet = world.Spawn("freeze").AddComponent<FreezeBullet>();
  bullet.fatalDistance = 30;
  const struct {
    float x;
    int expected;
  } cases[] = {{30.5f, 30}, {31, 30}, {32, 15}, {40, 3}, {90, 0}};
  for (auto c : cases) EXPECT_EQ(bullet.Falloff(30, c.x), c.expected) << c.x;
}

}  // namespace
}  // namespace vexel
