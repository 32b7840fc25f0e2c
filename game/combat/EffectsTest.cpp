/*
 * Runs the combat effects in a simulated world and checks what they leave behind: tracers, bullet
 * decals, corpses, the dissolve and timed removal. A typical test adds components to spawned
 * objects, advances the clock and reads their state back. The decal cache and the shared random
 * sequence outlive a single world, so the tests that depend on them clear or seed them first.
 * Objects expected to disappear are held through engine::Ref, which can still be tested once the
 * object has gone.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/app/AssetHolders.h"
#include "game/app/CachedObject.h"
#include "game/combat/AutoDestroyScript.h"
#include "game/combat/BulletHoleDecal.h"
#include "game/combat/BulletTrace.h"
#include "game/combat/DeadPawn.h"
#include "game/combat/DeathEffects.h"
#include "game/combat/EffectRandom.h"
#include "game/net/NetTesting.h"

namespace vexel {
namespace {

using engine::Vector3;

TEST(Tracers, ShortPathsDrawNothingAndAStreakRunsAtItsSpeed) {
  engine::testing::World world;
  auto& o = world.Spawn("tracer");
  auto& line = o.AddComponent<engine::LineRenderer>();
  auto& trace = o.AddComponent<ShardrunBulletTrace>();
  // The path from the tracer to its target is 1.9 units long, just short of the 2 a streak needs.
  trace.SetBulletTrace({1.9f, 0, 0});
  EXPECT_FALSE(o.activeSelf()) << "under 2 units";

  // The short path switched the object off, so it has to be switched on again before the second
  // shot.
  o.SetActive(true);
  trace.SetBulletTrace({100, 0, 0});
  // 100 units in 0.5 s is 200 units a second, which puts the head at x = 80 after 0.4 s. The
  // tolerance of 4.1 is about 0.02 s of travel, to absorb frame rounding.
  EXPECT_FLOAT_EQ(trace._lifeTime, 0.5f);
  world.StepSeconds(0.4);
  ASSERT_TRUE(o.activeSelf());
  EXPECT_NEAR(line.GetPosition(1).x, 80, 4.1f);
  // Point 1 is the head and point 0 the tail, 3 units behind it.
  EXPECT_NEAR(line.GetPosition(1).x - line.GetPosition(0).x, 3, 1e-3f);
  // 0.4 + 0.12 is 0.52 s, just past the lifetime of 0.5 s.
  world.StepSeconds(0.12);
  EXPECT_FALSE(o.activeSelf());

  auto& smoke = world.Spawn("smoke").AddComponent<SmokeBulletTrace>();
  smoke.gameObject().AddComponent<engine::LineRenderer>();
  smoke.SetBulletTrace({6, 0, 0});
  EXPECT_FLOAT_EQ(smoke.FadeTime(), 1.2f);  // 3 x 6 / 15
}

TEST(Decals, AFourByTwoAtlasUsesEveryCellAndSharesOneMeshPerCell) {
  engine::testing::World world;
  auto material = std::make_shared<engine::Material>("decal");
  material->set_name("hole");
  auto quad = std::make_shared<engine::Mesh>();
  // The corners run lower left, upper left, upper right, lower right, so index 0 gets a cell's
  // smallest uv and index 2 its largest.
  quad->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  auto decal = std::make_shared<engine::Template>("hole", [&](engine::SceneObject& root) {
    auto& sprite = engine::SceneObject::Create("sprite", &root.transform());
    sprite.AddComponent<engine::MeshFilter>().sharedMesh = quad;
    auto& renderer = sprite.AddComponent<engine::MeshRenderer>();
    renderer.set_sharedMaterial(material);
    auto& d = root.AddComponent<UVBulletHoleDecal>();
    d.frames = {4, 2};
    d.spriteRenderer = engine::Ref<engine::Renderer>(&renderer);
  });
  // The cache is static. Cells left from elsewhere would upset the exact counts below.
  UVBulletHoleDecal::_bulletHoleCache.clear();
  std::set<const engine::Mesh*> meshes;
  // 200 copies are far more than the eight cells, so a cell that never comes up gives too few
  // distinct pointers, and a mesh built anew for each copy gives too many.
  for (int i = 0; i < 200; ++i) {
    engine::SceneObject* copy = game::CachedObject::Instantiate(*decal, {}, engine::Quaternion::identity);
    meshes.insert(copy->GetComponentInChildren<engine::MeshFilter>()->sharedMesh.get());
  }
  EXPECT_EQ(meshes.size(), 8u);
  ASSERT_EQ(UVBulletHoleDecal::_bulletHoleCache.size(), 8u);
  // Column 3 of 4 and row 1 of 2, both counted from 0: the low corner is (3/4, 1/2) and the high
  // corner (4/4, 2/2).
  const auto& cell = UVBulletHoleDecal::_bulletHoleCache.at("hole.3.1");
  EXPECT_EQ(cell->uv[0], engine::Vector2(0.75f, 0.5f));
  EXPECT_EQ(cell->uv[2], engine::Vector2(1, 1));
  world.StepSeconds(10.1);
  EXPECT_TRUE(world.world().FindObjectsOfType<UVBulletHoleDecal>().empty()) << "removed after their lifetime";
  UVBulletHoleDecal::_bulletHoleCache.clear();
}

TEST(Corpse, BleedsUnder101BurstsAtItAndThenIgnoresHits) {
  engine::testing::World world;
  auto& effects = world.Spawn("holders").AddComponent<AssetsScript3>();
  effects.bloodGibs = std::make_shared<engine::Template>("gibs", [](engine::SceneObject&) {});
  effects.bloodSplashFromBullets = {std::make_shared<engine::Template>("blood", [](engine::SceneObject&) {})};
  auto& corpse = world.Spawn("corpse").AddComponent<DeadPawn>();
  engine::Ref<engine::SceneObject> body(&corpse.gameObject());
  world.Step();
  EXPECT_TRUE(corpse.dead);
  EXPECT_TRUE(corpse.isOnGround());
  DamageMessage dm;
  dm.damage = 100;
  dm.damagePos = {0, 1, 0};
  size_t before = world.world().objectCount();
  // 100 is the largest hit that merely bleeds; the 101 sent further down crosses the limit and
  // bursts the corpse.
  body->SendMessage("ApplyDamage", engine::Value::Custom(dm));
  EXPECT_EQ(world.world().objectCount(), before + 1) << "blood";
  world.Step();
  ASSERT_TRUE(body);
  dm.damage = 101;
  // Counted once the first hit's blood is in, so the second hit alone explains the difference: one
  // blood and one gibs added, one corpse removed, +1 in total.
  const size_t bled = world.world().objectCount();
  body->SendMessage("ApplyDamage", engine::Value::Custom(dm));
  // Read before the step, because the step destroys the corpse and this reference to its component
  // would then dangle.
  EXPECT_TRUE(corpse._gibs);
  world.Step();
  EXPECT_FALSE(body);
  EXPECT_EQ(world.world().objectCount(), bled + 1) << "blood and gibs in, the corpse out";
}

TEST(Dissolve, StartsAfterItsDelayAndFadesOverItsLength) {
  engine::testing::World world;
  auto& body = world.Spawn("ragdoll");
  auto& renderer = world.Spawn("skin", &body.transform()).AddComponent<engine::MeshRenderer>();
  renderer.set_sharedMaterial(std::make_shared<engine::Material>("Body"));
  auto& dissolve = body.AddComponent<DieEffectScipt>();
  dissolve.startEffect = 1;
  dissolve.effectLength = 2;
  dissolve.dieEffectMaterial = std::make_shared<engine::Material>("Dissolve");
  // 0.9 s is just short of the delay of 1 s, so the skin must still have its own shader.
  world.StepSeconds(0.9);
  EXPECT_FALSE(dissolve.effectStarted);
  EXPECT_EQ(renderer.sharedMaterial()->shader, "Body");
  world.StepSeconds(1.1);  // one second into the effect
  EXPECT_TRUE(dissolve.effectStarted);
  EXPECT_EQ(renderer.material()->shader, "Dissolve");
  // One second of a two second fade leaves 1 - 1/2. Alpha falls by 0.5 a second, so 0.03 allows
  // for 0.06 s of frame error.
  EXPECT_NEAR(renderer.material()->color.a, 0.5f, 0.03f);
}

// An effect's generator leaves the shared sequence alone and starts again
// from its seed at each seeding of the shared one, so every match that is
// seeded alike sees the same effects, whatever ran before it.
TEST(EffectRandom, LeavesTheSharedSequenceAndStartsAgainAtEachSeeding) {
  engine::Random::InitState(7);
  EffectRandom effect(131);
  // The effect draws before the shared value is taken. Had that draw moved the shared sequence,
  // the value would be the second one after seed 7, and the comparison with a fresh first one
  // would fail.
  const float first = effect.Draw([] { return engine::Random::value(); });
  const float shared = engine::Random::value();
  engine::Random::InitState(7);
  EXPECT_EQ(engine::Random::value(), shared) << "the effect moved the shared sequence";
  engine::Random::InitState(7);
  EXPECT_EQ(effect.Draw([] { return engine::Random::value(); }), first) << "the effect did not start again";
  // No seeding lies between this draw and the one before it, so the generator has to move on and
  // not repeat its first number.
  EXPECT_NE(effect.Draw([] { return engine::Random::value(); }), first);
}

// The corpse left on the map: its dissolve and its blood leave play's shared
// sequence put, and a corpse reused for the next death dissolves again.
TEST(Dissolve, DrawsOnItsOwnAndStartsOverWhenTheCorpseIsReused) {
  engine::testing::World world;
  auto& effects = world.Spawn("holders").AddComponent<AssetsScript3>();
  effects.bloodSplashFromBullets = {std::make_shared<engine::Template>("blood", [](engine::SceneObject&) {})};
  auto& body = world.Spawn("ragdoll");
  auto& bone = world.Spawn("hips", &body.transform()).AddComponent<engine::Rigidbody>();
  auto& corpse = body.AddComponent<DeadPawn>();
  auto& dissolve = body.AddComponent<DieEffectScipt>();
  dissolve.startEffect = 1;
  dissolve.effectLength = 2;
  engine::Random::InitState(9);
  // The whole state is kept, not one value, so even a single shared draw by the dissolve or the
  // blood shows in the comparison at the end.
  const engine::Random::State before = engine::Random::state();
  world.StepSeconds(1.5);
  ASSERT_TRUE(dissolve.effectStarted);
  EXPECT_FALSE(bone.useGravity());
  DamageMessage dm;
  dm.damage = 10;
  // A hit of 10 bleeds without bursting, which adds the blood to the work that must leave the
  // state untouched.
  body.SendMessage("ApplyDamage", engine::Value::Custom(dm));
  EXPECT_FALSE(corpse._gibs);
  EXPECT_EQ(engine::Random::state(), before);

  // Sending Start by hand plays the part of the reuse. It has to undo the last dissolve: flag
  // down, gravity back on and the delay counted from the beginning.
  body.SendMessage("Start", engine::SendMessageOptions::DontRequireReceiver);
  EXPECT_FALSE(dissolve.effectStarted);
  EXPECT_TRUE(bone.useGravity());
  world.StepSeconds(1.5);
  EXPECT_TRUE(dissolve.effectStarted);
}

TEST(TimedRemoval, TheModes) {
  testing::Client client;
  DizuvoNetwork::set_offlineMode(true);
  auto pooled = std::make_shared<engine::Template>("effect", [](engine::SceneObject& root) {
    root.AddComponent<AutoDestroyScript>().timeToDestroy = 0.5f;
  });
  // Legacy, no view: back to the pool.
  engine::SceneObject* copy = game::CachedObject::Instantiate(*pooled, {}, engine::Quaternion::identity);
  // The two checks at 0.4 s and 0.6 s lie on either side of the 0.5 s limit.
  client.world.StepSeconds(0.4);
  EXPECT_TRUE(copy->activeSelf());
  client.world.StepSeconds(0.2);
  EXPECT_EQ(game::CachedObject::PooledCount(*pooled), 1u);

  // setInactive: deactivated, not pooled, and the action is raised first.
  auto& o = client.world.Spawn("inactive");
  auto& removal = o.AddComponent<AutoDestroyScript>();
  removal.setInactive = true;
  removal.timeToDestroy = 0.5f;
  int raised = 0;
  removal.AddOnDestroyAction([&] { ++raised; });
  client.world.StepSeconds(0.6);
  EXPECT_FALSE(o.activeSelf());
  EXPECT_EQ(raised, 1);

  // Manual: nothing until ManualDeactivate.
  auto& m = client.world.Spawn("manual");
  auto& manual = m.AddComponent<AutoDestroyScript>();
  manual.SetDeactivationMode(AutoDestroyScript::DeactiovationMode::ManualDeactivation);
  manual.timeToDestroy = 0.1f;
  // Ten times timeToDestroy, so a timer still running in manual mode would switch the object off
  // here.
  client.world.StepSeconds(1);
  EXPECT_TRUE(m.activeSelf());
  m.SendMessage("ManualDeactivate");
  EXPECT_FALSE(m.activeSelf());

  // A networked object: only the view's owner destroys it, over the network.
  for (bool mine : {true, false}) {
    auto& n = client.world.Spawn("networked");
    auto& view = n.AddComponent<PhotonView>();
    // Photon numbers views by owner in thousands: 1001 belongs to actor 1 and 7001 to actor 7.
    view.set_viewID(mine ? 1001 : 7001);
    if (!mine) {
      // Registering actor 7 gives the second view a known owner other than the local player.
      client.peer().mActors[7] = std::make_shared<PhotonPlayer>(false, 7, "other");
      view.ownerId = 7;
    }
    n.AddComponent<AutoDestroyScript>().timeToDestroy = 0.2f;
    engine::Ref<engine::SceneObject> ref(&n);
    client.world.StepSeconds(0.4);
    // After 0.4 s, twice the time allowed, the client's own object is gone while the one owned by
    // actor 7 is still there.
    EXPECT_EQ(static_cast<bool>(ref), !mine) << mine;
  }
}

}  // namespace
}  // namespace vexel
