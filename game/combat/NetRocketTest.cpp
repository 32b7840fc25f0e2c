// The network rocket in an offline world: steering toward the camera's view
// centre, damage by distance with no shield, what the block world and a copy
// take, and that only the first contact counts.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/combat/CombatTesting.h"
#include "game/combat/NetRocketScript.h"

namespace vexel {
namespace {

using engine::Value;
using engine::Vector3;
using testing::CombatWorld;
using testing::HitRecorder;

// Spawned by the explosion template, so the number of live markers is the number of explosions.
class Marker : public engine::Behaviour {};

class NetRockets : public ::testing::Test {
 protected:
  // Builds a rocket with no collider, so the tests call Contact themselves. With `mine` false the
  // view is given to a second actor, which makes owned() false. The damage record goes through
  // SendMessage, so the messages table is exercised too.
  NetRocketScript& Rocket(Vector3 at, bool mine = true) {
    auto& o = w.client.world.Spawn("rocket");
    o.transform().set_position(at);
    auto& view = o.AddComponent<PhotonView>();
    view.set_viewID(1000 + ++made);
    view.instantiationId = view.viewID();
    if (!mine) {
      w.client.peer().mActors[2] = std::make_shared<PhotonPlayer>(false, 2, "other");
      view.ownerId = 2;
    }
    auto& r = o.AddComponent<NetRocketScript>();
    r.explosion = boom;
    DamageMessage dm;
    dm.damage = 200;
    dm.id_killer = 1001;
    dm.weaponType = 7;
    r.SendMessage("SetDamageParam", Value::Custom(dm));
    return r;
  }
  // A unit box: its near face lies half a unit closer than `at`, and damage is measured to that
  // face.
  HitRecorder& Target(const char* name, Vector3 at, int layer = 0) {
    return w.Box(name, at, {1, 1, 1}, layer).AddComponent<HitRecorder>();
  }
  // The step lets Start run; the sync then puts the colliders where the transforms are, so that
  // the overlap query finds them.
  void Settle() {
    w.client.world.Step();
    engine::Physics::SyncTransforms();
  }
  size_t Booms() { return w.client.world.world().FindObjectsOfType<Marker>().size(); }

  CombatWorld w;
  int made = 600;
  std::shared_ptr<engine::Template> boom =
      std::make_shared<engine::Template>("boom", [](engine::SceneObject& o) { o.AddComponent<Marker>(); });
};

// With radius 10 and damage 200, the box around the rocket is at distance 0 and takes 200; faces 5
// units away take (1 - 5/10) * 200 = 100, wall or not. The crate sits on the -z side, so its push
// must give a negative z velocity.
TEST_F(NetRockets, DamageFallsToNothingAtTheRadiusAndWallsDoNotShield) {
  w.Blocks(13, 0, 8, 13, 8, 12);  // a wall between the rocket and the far targets
  w.Build();
  NetRocketScript& r = Rocket({10, 4, 10});
  HitRecorder& at = Target("at", {10, 4, 10});
  HitRecorder& half = Target("half", {15.5f, 4, 10});     // nearest face 5 away, behind the wall
  HitRecorder& open = Target("open", {10, 4, 15.5f});     // the same distance in the open
  auto& crate = w.Box("crate", {10, 4, 6}, {1, 1, 1}, 8);  // on the block layer, loose
  auto& body = crate.AddComponent<engine::Rigidbody>();
  body.set_useGravity(false);
  auto& blocked = crate.AddComponent<HitRecorder>();
  Settle();
  r.Contact();
  ASSERT_EQ(at.hits.size(), 1u);
  EXPECT_EQ(at.hits[0].damage, 200);
  EXPECT_EQ(at.hits[0].id_killer, 1001);
  EXPECT_EQ(at.hits[0].weaponType, 7);
  ASSERT_EQ(half.hits.size(), 1u);
  EXPECT_EQ(half.hits[0].damage, 100);
  ASSERT_EQ(open.hits.size(), 1u);
  EXPECT_EQ(open.hits[0].damage, half.hits[0].damage);
  EXPECT_TRUE(blocked.hits.empty()) << "the block layer is never damaged";
  // The physics needs a step to turn the impulse into a velocity.
  w.client.world.Step();
  EXPECT_LT(body.velocity().z, -0.1f) << "but pushed";
  EXPECT_EQ(Booms(), 1u);

  r.Contact();  // a second contact before the rocket is gone
  EXPECT_EQ(at.hits.size(), 1u);
  EXPECT_EQ(half.hits.size(), 1u);
  EXPECT_EQ(Booms(), 1u);
  // Longer than the 0.1 s that Contact leaves before DestroyDelay.
  w.client.world.StepSeconds(0.2);
  EXPECT_TRUE(w.client.world.world().FindObjectsOfType<NetRocketScript>().empty()) << "the owner removes it";
}

// The target stands 2 units along +x, so the push shows as positive x velocity. Waiting 0.2 s
// gives a wrong removal time to happen before the last check.
TEST_F(NetRockets, ACopysContactPushesAndShowsButDamagesNothing) {
  NetRocketScript& r = Rocket({10, 4, 10}, /*mine*/ false);
  HitRecorder& target = Target("target", {12, 4, 10});
  auto& body = target.gameObject().AddComponent<engine::Rigidbody>();
  body.set_useGravity(false);
  Settle();
  r.Contact();
  w.client.world.StepSeconds(0.2);
  EXPECT_TRUE(target.hits.empty());
  EXPECT_GT(body.velocity().x, 0.1f);
  EXPECT_EQ(Booms(), 1u);
  EXPECT_EQ(w.client.world.world().FindObjectsOfType<NetRocketScript>().size(), 1u) << "only its owner removes it";
}

TEST_F(NetRockets, TheOwnerSteersTowardTheCameraViewCentreAndFliesWithoutABody) {
  auto& eye = w.client.world.Spawn("eye");
  eye.transform().set_position({10, 4, 0});
  // Looking along (1, 0, 1) from (10, 4, 0), the centre ray meets the aim box at its near edge,
  // (19.5, 4, 9.5), the point the final check uses.
  eye.transform().set_rotation(engine::Quaternion::LookRotation({1, 0, 1}));
  auto& camera = eye.AddComponent<engine::Camera>();
  Target("aim", {20, 4, 10});
  NetRocketScript& r = Rocket({10, 4, 2});
  r.flySpeed = 10;
  r.cameraComp = engine::Ref<engine::Camera>(&camera);
  Settle();
  const Vector3 start = r.transform().position();
  for (int i = 0; i < 30; ++i) w.client.world.Step();
  const Vector3 moved = r.transform().position() - start;
  // Thirty steps of 0.02 s at speed 10 make a path of 6 units. The straight distance is a little
  // shorter because the path bends, hence the tolerance.
  EXPECT_NEAR(moved.magnitude(), 10 * 30 * 0.02f, 0.3f);
  const Vector3 toAim = (Vector3(19.5f, 4, 9.5f) - r.transform().position()).normalized();
  EXPECT_GT(Vector3::Dot(r.transform().forward(), toAim), 0.9f) << "turned toward the view centre";
  // Without steering x would not change, since the rocket starts out facing +z.
  EXPECT_GT(moved.x, 1.0f) << "it left its first heading (+z)";
}

}  // namespace
}  // namespace vexel
