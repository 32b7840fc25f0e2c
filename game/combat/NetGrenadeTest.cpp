// The owner's side of a grenade in an offline world: the blast's damage by
// distance, obstacles and walking path, the layers it reaches, one hit per
// struck object, the push of a copy's detonation, the flash-bang's line of
// sight, and the registry.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/MessagesTable.h"
#include "engine/nav/NavTesting.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/CombatTesting.h"
#include "game/combat/NetGrenadeScript.h"

namespace vexel {
namespace {

using engine::Value;
using engine::Vector3;
using testing::CombatWorld;
using testing::HitRecorder;

// Stands in for a player's flash effect: it stores the position passed with each ApplyFlash
// message, so a test can check both how many flashes arrived and where from.
class FlashProbe : public engine::Behaviour {
 public:
  std::vector<Vector3> flashes;
  void ApplyFlash(const Vector3& at) { flashes.push_back(at); }
  ENGINE_MESSAGES_INLINE(FlashProbe, ApplyFlash)
};

// Builds the world, a thrower and the grenades. Each test places its objects, calls Settle, then
// detonates and reads the recorders.
class Grenades : public ::testing::Test {
 protected:
  static constexpr int32_t kThrower = 1001;
  void SetUp() override {
    // The registry is static and outlives a test, so it is emptied here as well as in TearDown; a
    // leftover entry would upset the size checks.
    ActiveGrenades::Clear();
    // About 29 units from the grenades at {10, 5, 10}, so a blast of radius 10 or 12 there does
    // not reach the thrower.
    thrower = &w.Pawn("thrower", {30, 0, 30}, kThrower);
  }
  void TearDown() override {
    // Nav data is global too. Left in place, the floor from the walking-path test would give later
    // tests a path where they expect none.
    engine::NavMesh::RemoveAllNavMeshData();
    ActiveGrenades::Clear();
  }
  // Makes a grenade that hangs still at `at` and goes off only when the test says so. With `mine`
  // false, another player owns it.
  template <class T = NetGrenadeScript>
  T& Grenade(Vector3 at, float radius = 10, bool mine = true) {
    auto& o = w.client.world.Spawn("grenade");
    o.transform().set_position(at);
    o.set_layer(17);
    auto& view = o.AddComponent<PhotonView>();
    // The counter rises before use, so the first id is 1501 and no two grenades of a test share
    // one.
    view.set_viewID(1000 + static_cast<int32_t>(++made));
    view.instantiationId = view.viewID();
    if (!mine) {
      // Player 2 is entered in the peer's actor table and made the view's owner, so Detonate runs
      // as it does on a client that only holds a copy.
      w.client.peer().mActors[2] = std::make_shared<PhotonPlayer>(false, 2, "other");
      view.ownerId = 2;
    }
    view.set_instantiationData({Value(kThrower)});
    // Without gravity the grenade keeps its exact position through the steps, which the distance
    // figures rely on.
    o.AddComponent<engine::Rigidbody>().set_useGravity(false);
    auto& g = o.AddComponent<T>();
    // Long enough that the fuse cannot interfere within the few steps a test runs.
    g.detonateTime = 100;
    g._inAirTorque = false;
    g.explosionRadius = radius;
    DamageMessage dm;
    dm.damage = 260;
    dm.id_killer = kThrower;
    dm.weaponType = -3;
    // Goes by message name, so the handler's registration is exercised as well as the method.
    g.SendMessage("SetDamageParam", Value::Custom(dm));
    return g;
  }
  // The default cube has its near face half a unit before its centre; the expected damages count
  // from that face.
  HitRecorder& Target(const char* name, Vector3 at, int layer = 0, Vector3 size = {1, 1, 1}) {
    return w.Box(name, at, size, layer).AddComponent<HitRecorder>();
  }
  // Adds up all hits, so a target struck twice shows too large a figure; no hits give 0.
  static int Damage(const HitRecorder& r) {
    int sum = 0;
    for (const DamageMessage& dm : r.hits) sum += dm.damage;
    return sum;
  }
  // Must run after the objects are placed and before Detonate: the step lets new components start,
  // and the sync brings the moved colliders into the physics queries.
  void Settle() {
    w.client.world.Step();
    engine::Physics::SyncTransforms();
  }

  CombatWorld w;
  testing::HitPawn* thrower = nullptr;
  int made = 500;
};

// Beyond one unit the damage is 260 divided by the gap: 260 / 5 = 52 and 260 / 10 = 26. The radius
// of 12 keeps the 10-unit case inside the blast.
TEST_F(Grenades, DamageFallsWithDistanceAndReachesOnlyTheListedLayers) {
  struct Case {
    const char* what;
    float gap;  // from the grenade to the target's nearest face
    int layer;
    int expected;
  } cases[] = {
      {"within one unit: all of it", 0.5f, 0, 260}, {"5 units", 5, 0, 52},      {"10 units", 10, 0, 26},
      {"the local player", 5, 9, 52},               {"characters", 5, 10, 52},  {"layer 12", 5, 12, 52},
      {"layer 13", 5, 13, 52},                      {"layer 15", 5, 15, 52},    {"metal", 5, 23, 52},
      {"the block world", 5, 8, 0},                 {"layer 11", 5, 11, 0},     {"skipped by blasts", 5, 17, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetGrenadeScript& g = Grenade({10, 5, 10}, 12);
    HitRecorder& target = Target("target", {10 + c.gap + 0.5f, 5, 10}, c.layer);
    Settle();
    g.Detonate();
    EXPECT_EQ(Damage(target), c.expected);
    if (!target.hits.empty()) {
      const DamageMessage& dm = target.hits[0];
      EXPECT_EQ(dm.id_killer, kThrower);
      EXPECT_EQ(dm.weaponType, -3);
      EXPECT_NEAR(dm.dist, c.gap, 1e-3);
      EXPECT_EQ(dm.damagePos, Vector3(10 + c.gap, 5, 10));
      EXPECT_EQ(dm.damageDir, Vector3(-1, 0, 0));
    }
    // The target has to be gone before the next case, or the next blast would strike it as well.
    engine::Object::Destroy(&target.gameObject());
    w.client.world.Step();
  }
}

// The square of this radius overflows a float to infinity, so the test asks for finite velocities
// and no physics message in the log.
TEST_F(Grenades, TheLargestRadiusReachesEveryShapeHoweverFar) {
  engine::LogCapture log;
  NetGrenadeScript& g = Grenade({10, 5, 10}, std::numeric_limits<float>::max());
  HitRecorder& box = Target("box", {210.5f, 5, 10}, 10);
  // `collider` has a deduced type, hence the `template` keyword before AddComponent.
  auto shaped = [](Vector3 at, auto& collider) -> HitRecorder& {
    collider.transform().set_position(at);
    collider.gameObject().set_layer(10);
    return collider.gameObject().template AddComponent<HitRecorder>();
  };
  auto& capsule = w.client.world.Spawn("capsule").AddComponent<engine::CapsuleCollider>();
  // At about 1000 units the damage truncates to 0, yet a hit still arrives; that is why hits are
  // counted here, not damage.
  HitRecorder& standing = shaped({10, 5, 1010}, capsule);
  auto& sphere = w.client.world.Spawn("sphere").AddComponent<engine::SphereCollider>();
  HitRecorder& ball = shaped({-90, 5, 10}, sphere);
  auto& pushed = Target("pushed", {10, 5, 60.5f}, 10).gameObject().AddComponent<engine::Rigidbody>();
  Settle();
  g.Detonate();
  w.client.world.Step();
  EXPECT_EQ(Damage(box), 1) << "260 over 200 units";
  EXPECT_EQ(standing.hits.size(), 1u);
  EXPECT_EQ(ball.hits.size(), 1u);
  EXPECT_GT(pushed.velocity().magnitude(), 0.0f);
  EXPECT_TRUE(Vector3::IsFinite(pushed.velocity()));
  EXPECT_FALSE(log.Contains("Physics")) << "no query refused";
}

// The near faces lie 2 and 5 units away, worth 130 and 52. One hit of 130 is expected, not two
// hits or their sum of 182.
TEST_F(Grenades, AnObjectWithSeveralCollidersTakesOneHitItsLargest) {
  NetGrenadeScript& g = Grenade({10, 5, 10});
  auto& body = w.client.world.Spawn("body");
  auto& hits = body.AddComponent<HitRecorder>();
  w.Box("near", {12.5f, 5, 10}, {1, 1, 1}, 10, &body.transform());
  w.Box("far", {15.5f, 5, 10}, {1, 1, 1}, 10, &body.transform());
  Settle();
  g.Detonate();
  ASSERT_EQ(hits.hits.size(), 1u);
  EXPECT_EQ(hits.hits[0].damage, 130);
}

TEST_F(Grenades, AroundAnObstacleTheWalkingPathDecides) {
  // A floor one block high with a wall on x = 5 up to z = 8, as the nav mesh sees it.
  w.Blocks(0, 0, 0, 11, 0, 11);
  w.Blocks(5, 1, 0, 5, 2, 7);
  w.Build();
  // The blocks supply the colliders and this supplies the paths, so both must describe the same
  // wall.
  ASSERT_TRUE(engine::testing::BuildAndAdd(engine::testing::FloorWithWall()));
  struct Case {
    const char* what;
    float z;
    bool crate;  // a crate between them that the nav mesh does not know
    int expected;
  } cases[] = {
      // The way round the wall is longer than the radius.
      {"behind the wall", 4, false, 0},
      // The crate blocks the line, the path is straight: a tenth of 260 / 4.5.
      {"behind a crate", 10.5f, true, 5},
      {"in the open", 10.5f, false, 57},
  };
  // In each case the target's face is at x = 8, 4.5 units from the grenade: 260 / 4.5 = 57.8, cut
  // to 57. A tenth of that, 5.78, is cut to 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetGrenadeScript& g = Grenade({3.5f, 1.5f, c.z});
    HitRecorder& target = Target("target", {8.5f, 1.5f, c.z});
    engine::SceneObject* crate = c.crate ? &w.Box("crate", {6, 1.5f, c.z}, {0.4f, 1, 1}) : nullptr;
    Settle();
    g.Detonate();
    EXPECT_EQ(Damage(target), c.expected);
    engine::Object::Destroy(&target.gameObject());
    // The open case uses the same z, so a crate left standing would shield its target.
    if (crate != nullptr) engine::Object::Destroy(crate);
    w.client.world.Step();
  }
}

TEST_F(Grenades, WithoutANavPointTheRayTestJudgesTheObstacle) {
  w.Blocks(5, 0, 0, 5, 3, 11);
  w.Build();
  NetGrenadeScript& g = Grenade({3.5f, 1.5f, 4});
  HitRecorder& target = Target("target", {8.5f, 1.5f, 4});
  Settle();
  const Vector3 c(8, 1.5f, 4);
  // Takes the ray helper's own answer for the nearest face point and the unshielded damage, cut to
  // a whole number as the hit is.
  const int expected = static_cast<int>(game::GameUtils::ExplosionRaycast({3.5f, 1.5f, 4}, c, 260 / 4.5f));
  g.Detonate();
  EXPECT_EQ(Damage(target), expected);
}

TEST_F(Grenades, TheOwnersBlastPushesListedLayersACopysPushesAllAndDamagesNothing) {
  struct Case {
    const char* what;
    bool mine;
    int layer;
    bool pushed;
    bool damaged;
  } cases[] = {
      {"owner, layer 0", true, 0, true, true},
      {"owner, block world", true, 8, false, false},
      {"copy, layer 0", false, 0, true, false},
      {"copy, block world", false, 8, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetGrenadeScript& g = Grenade({10, 5, 10}, 10, c.mine);
    // `g` may dangle after the blast; this reference turns null when the object is destroyed, so
    // it can be tested afterwards.
    engine::Ref<engine::SceneObject> grenade(&g.gameObject());
    HitRecorder& target = Target("crate", {13, 5, 10}, c.layer);
    auto& body = target.gameObject().AddComponent<engine::Rigidbody>();
    body.set_useGravity(false);
    Settle();
    g.Detonate();
    // The push shows up as velocity, and the owner's grenade disappears, only once the world has
    // stepped.
    w.client.world.Step();
    EXPECT_EQ(body.velocity().x > 0.1f, c.pushed) << body.velocity().x;
    EXPECT_EQ(!target.hits.empty(), c.damaged);
    engine::Object::Destroy(&target.gameObject());
    EXPECT_EQ(!grenade, c.mine) << "only the owner removes it";
    if (grenade) engine::Object::Destroy(grenade.get());
    w.client.world.Step();
  }
}

// The hidden player stands 6 units away, well inside the radius of 10, so only the wall can spare
// it. The crate is near and in view but lacks the tag.
TEST_F(Grenades, AFlashBangBlindsThePlayersItSeesTheThrowerIncluded) {
  w.Blocks(10, 0, 5, 10, 4, 15);  // a wall between x < 10 and x > 11
  w.Build();
  auto probe = [&](const char* name, Vector3 at) -> FlashProbe& {
    auto& o = w.Box(name, at, {0.6f, 1.8f, 0.6f}, 10);
    o.set_tag("Player");
    return o.AddComponent<FlashProbe>();
  };
  thrower->gameObject().set_tag("Player");
  auto& seen = probe("seen", {6, 1, 10});
  auto& hidden = probe("hidden", {14, 1, 10});
  auto& crate = w.Box("crate", {7, 1, 12}, {1, 1, 1}).AddComponent<FlashProbe>();  // not a player
  auto& throwerProbe = thrower->gameObject().AddComponent<FlashProbe>();
  // Moved from the far corner to within about 2.5 units, since the thrower is to be blinded too.
  thrower->transform().set_position({8, 0, 8});
  NetFlashScript& flash = Grenade<NetFlashScript>({8, 1.5f, 10});
  Settle();
  ActiveGrenades::Add(flash);
  w.client.world.StepSeconds(1.9);
  EXPECT_TRUE(seen.flashes.empty()) << "two seconds after it starts";
  // Brings the total just past 2.1 seconds, over the two-second mark that the first check stayed
  // under.
  w.client.world.StepSeconds(0.2);
  ASSERT_EQ(seen.flashes.size(), 1u);
  EXPECT_EQ(seen.flashes[0], Vector3(8, 1.5f, 10));
  EXPECT_EQ(throwerProbe.flashes.size(), 1u);
  EXPECT_TRUE(hidden.flashes.empty()) << "behind a block";
  EXPECT_TRUE(crate.flashes.empty());
  EXPECT_TRUE(ActiveGrenades::Grenades.empty());
}

// A grenade leaves the registry either by detonating or by being disabled; `g` takes the first way
// and `h` the second.
TEST_F(Grenades, TheRegistryRaisesOnExplodeOnceWhateverComesFirst) {
  NetGrenadeScript& g = Grenade({10, 5, 10});
  NetGrenadeScript& h = Grenade({20, 5, 10});
  ActiveGrenades::Add(g);
  ActiveGrenades::Add(h);
  ASSERT_EQ(ActiveGrenades::Grenades.size(), 2u);
  EXPECT_EQ(ActiveGrenades::Grenades[0].OwnerType, 1);
  int raised = 0;
  g.OnExplode.push_back([&] { ++raised; });
  Settle();
  g.Detonate();
  g.Detonate();  // fuse and contact
  w.client.world.Step();
  EXPECT_EQ(raised, 1);
  ASSERT_EQ(ActiveGrenades::Grenades.size(), 1u);
  EXPECT_EQ(ActiveGrenades::Grenades[0].Grenade, &h);
  // No step follows: disabling must drop the entry at once.
  h.gameObject().SetActive(false);
  EXPECT_TRUE(ActiveGrenades::Grenades.empty());
}

}  // namespace
}  // namespace vexel
