#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TestShapes.h"

namespace engine {
namespace {

using testing::FloorMesh;
using testing::SpawnMesh;

Rigidbody& SpawnBody(testing::World& w, const char* name, Vector3 pos, float mass = 1.0f) {
  SceneObject& o = w.Spawn(name);
  o.transform().set_position(pos);
  o.AddComponent<BoxCollider>();
  auto& rb = o.AddComponent<Rigidbody>();
  rb.set_mass(mass);
  return rb;
}

TEST(Rigidbody, FallsUnderGravityAndWritesItsTransform) {
  testing::World world;
  Rigidbody& rb = SpawnBody(world, "body", Vector3(0, 100, 0));
  world.StepSeconds(1.0);
  // Semi-implicit Euler over 50 steps of 0.02 s: v = g t, y drops by g t^2 (1 + 1/50) / 2.
  EXPECT_NEAR(rb.velocity().y, -9.81f, 0.01f);
  EXPECT_NEAR(rb.transform().position().y, 100 - 9.81f * 0.51f, 0.05f);
  EXPECT_NEAR(rb.position().y, rb.transform().position().y, 1e-4f);

  Physics::set_gravity(Vector3(0, 0, 0));
  rb.set_velocity(rb.velocity() + Vector3(1, 0, 0));
  world.StepSeconds(1.0);
  EXPECT_NEAR(rb.velocity().y, -9.81f, 0.01f);
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
}

TEST(Rigidbody, ForceModesChangeVelocityAsTheirNamesSay) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one 0.02 s step for 10 units on mass 2
  };
  for (Case c : {Case{ForceMode::Force, 10 / 2.0f * 0.02f}, Case{ForceMode::Acceleration, 10 * 0.02f},
                 Case{ForceMode::Impulse, 10 / 2.0f}, Case{ForceMode::VelocityChange, 10.0f}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    testing::World world;
    Rigidbody& rb = SpawnBody(world, "body", Vector3::zero, 2.0f);
    rb.set_useGravity(false);
    rb.AddForce(Vector3(10, 0, 0), c.mode);
    world.Step();
    EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
    // A force lasts one step only; an impulse stays as velocity.
    world.Step();
    EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
  }
}

TEST(Rigidbody, ForcesAtAPointAndTorquesTurnIt) {
  testing::World world;
  Rigidbody& rb = SpawnBody(world, "body", Vector3::zero);
  rb.set_useGravity(false);
  rb.AddForceAtPosition(Vector3(0, 0, 1), Vector3(1, 0, 0), ForceMode::Impulse);
  world.Step();
  EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-4f);
  EXPECT_LT(rb.angularVelocity().y, -0.1f);  // pushed forward on its right side: turns left
  rb.set_angularVelocity(Vector3::zero);
  rb.AddTorque(Vector3(0, 2, 0), ForceMode::VelocityChange);
  world.Step();
  EXPECT_NEAR(rb.angularVelocity().y, 2.0f, 0.01f);
}

TEST(Rigidbody, KinematicFollowsItsTransformAndPushesBodies) {
  testing::World world;
  SpawnMesh(world, "floor", FloorMesh(20, 0));
  Rigidbody& pusher = SpawnBody(world, "pusher", Vector3(-2, 0.5f, 0));
  pusher.set_isKinematic(true);
  Rigidbody& crate = SpawnBody(world, "crate", Vector3(0, 0.5f, 0));
  world.StepSeconds(0.2);
  EXPECT_NEAR(pusher.transform().position().y, 0.5f, 1e-4f);  // no gravity on it
  for (int i = 0; i < 50; ++i) {
    pusher.MovePosition(pusher.position() + Vector3(0.04f, 0, 0));
    world.Step();
  }
  EXPECT_NEAR(pusher.transform().position().x, 0.0f, 1e-3f);
  EXPECT_GT(crate.transform().position().x, 0.9f);
  EXPECT_FALSE(pusher.IsSleeping());
}

TEST(Rigidbody, SettingTheTransformTeleportsAndConstraintsFreezeAxes) {
  testing::World world;
  Rigidbody& rb = SpawnBody(world, "body", Vector3::zero);
  rb.set_useGravity(false);
  rb.set_velocity(Vector3(1, 1, 1));
  world.Step();
  rb.transform().set_position(Vector3(10, 0, 0));
  world.Step();
  EXPECT_NEAR(rb.position().x, 10.02f, 1e-3f);
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);  // a teleport keeps the velocity

  rb.set_constraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  rb.set_velocity(Vector3(1, 5, 0));
  rb.AddTorque(Vector3(3, 3, 3), ForceMode::Impulse);
  float y = rb.position().y;
  world.StepFrames(5);
  EXPECT_NEAR(rb.position().y, y, 1e-4f);
  EXPECT_EQ(rb.angularVelocity(), Vector3::zero);
  EXPECT_NEAR(rb.position().x, 10.02f + 0.1f, 1e-3f);
}

TEST(Rigidbody, ExplosionPushesAwayAndFallsOffWithDistance) {
  testing::World world;
  Physics::set_gravity(Vector3::zero);
  Rigidbody& near = SpawnBody(world, "near", Vector3(2.5f, 0, 0));
  Rigidbody& far = SpawnBody(world, "far", Vector3(0, 0, 5.5f));
  Rigidbody& outside = SpawnBody(world, "outside", Vector3(-12, 0, 0));
  for (Rigidbody* rb : {&near, &far, &outside}) rb->AddExplosionForce(10, Vector3::zero, 10, 0, ForceMode::Impulse);
  world.Step();
  // The nearest points are 2 and 5 away: 80 % and 50 % of the force.
  EXPECT_NEAR(near.velocity().x, 8.0f, 0.01f);
  EXPECT_NEAR(far.velocity().z, 5.0f, 0.01f);
  EXPECT_EQ(outside.velocity(), Vector3::zero);
  // The upward modifier lowers the apparent centre: the push gains a lift.
  Rigidbody& lifted = SpawnBody(world, "lifted", Vector3(0, 0, -3.5f));
  lifted.AddExplosionForce(10, Vector3::zero, 0, 3, ForceMode::VelocityChange);
  world.Step();
  EXPECT_GT(lifted.velocity().y, 5.0f);
  EXPECT_NEAR(lifted.velocity().magnitude(), 10.0f, 0.01f);
}

TEST(Rigidbody, SleepsWakesAndKeepsSettingsWhileInactive) {
  testing::World world;
  Rigidbody& rb = SpawnBody(world, "body", Vector3(0, 10, 0));
  rb.Sleep();
  EXPECT_TRUE(rb.IsSleeping());
  world.StepFrames(10);
  EXPECT_NEAR(rb.position().y, 10.0f, 1e-5f);
  rb.WakeUp();
  world.StepFrames(10);
  EXPECT_LT(rb.position().y, 9.9f);

  rb.set_velocity(Vector3(0, 0, 3));
  rb.gameObject().SetActive(false);
  EXPECT_NEAR(rb.velocity().z, 3.0f, 1e-4f);
  rb.set_mass(4);
  rb.gameObject().SetActive(true);
  EXPECT_NEAR(rb.velocity().z, 3.0f, 1e-4f);
  EXPECT_EQ(rb.mass(), 4.0f);

  LogCapture log;
  rb.set_mass(0);
  EXPECT_EQ(rb.mass(), 4.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "mass"));
}

TEST(Rigidbody, ABodyAtRestFallsAsleepWithinHalfASecond) {
  testing::World world;
  SpawnMesh(world, "floor", FloorMesh(20, 0));
  Rigidbody& rb = SpawnBody(world, "crate", Vector3(0, 0.6f, 0));
  int frames = 0;
  while (!rb.IsSleeping() && frames < 200) {
    world.Step();
    ++frames;
  }
  // It lands within a few frames; it sleeps after 0.4 s still, not 2 s.
  EXPECT_LT(frames, 40);
  Vector3 resting = rb.transform().position();
  EXPECT_NEAR(resting.y, 0.5f, 0.05f);
  world.StepSeconds(1.0);
  EXPECT_EQ(rb.transform().position(), resting);
  // Nothing pushes it: it sleeps on.
  rb.AddForce(Vector3::zero);
  rb.AddForceAtPosition(Vector3::zero, resting + Vector3(0.5f, 0, 0));
  rb.AddTorque(Vector3::zero);
  world.Step();
  EXPECT_TRUE(rb.IsSleeping());
  rb.AddForce(Vector3(0, 0, 5), ForceMode::VelocityChange);
  world.Step();
  EXPECT_FALSE(rb.IsSleeping());
}

// A kinematic body close by but not touching lets a body at rest sleep; once it
// moves into it, it wakes it and pushes it.
TEST(Rigidbody, AKinematicNeighbourWakesABodyOnlyByTouchingIt) {
  testing::World world;
  SpawnMesh(world, "floor", FloorMesh(20, 0));
  Rigidbody& crate = SpawnBody(world, "crate", Vector3(0, 0.5f, 0));
  // Within the room of the broadphase boxes, beyond the reach of contacts.
  Rigidbody& pusher = SpawnBody(world, "pusher", Vector3(-1.03f, 0.5f, 0));
  pusher.set_isKinematic(true);
  world.StepSeconds(1.0);
  EXPECT_TRUE(crate.IsSleeping());
  for (int i = 0; i < 25; ++i) {
    pusher.MovePosition(pusher.position() + Vector3(0.02f, 0, 0));
    world.Step();
  }
  EXPECT_FALSE(crate.IsSleeping());
  EXPECT_GT(crate.transform().position().x, 0.4f);
}

// A body at rest is left alone while nothing about it changes; each change of
// its transform, its shape or its orders reaches the simulation at the next step.
TEST(Rigidbody, ABodyAtRestSeesEveryChangeMadeToIt) {
  struct Case {
    const char* change;
    bool kinematic;
    std::function<void(SceneObject& holder, Rigidbody&)> apply;
    float x, top;  // where a ray from above meets the body afterwards
  };
  const std::vector<Case> cases = {
      {"none", false, [](SceneObject&, Rigidbody&) {}, 0, 1},
      {"teleported", false, [](SceneObject&, Rigidbody& rb) { rb.transform().set_position({3, 0.5f, 0}); }, 3, 1},
      {"carried by its parent", false, [](SceneObject& h, Rigidbody&) { h.transform().set_position({3, 0, 0}); }, 3,
       1},
      {"grown", false,
       [](SceneObject&, Rigidbody& rb) {
         rb.transform().set_localScale({2, 2, 2});
         rb.transform().set_position({0, 1, 0});
       },
       0, 2},
      {"its collider raised", false,
       [](SceneObject&, Rigidbody& rb) { rb.GetComponent<BoxCollider>()->set_center({0, 1, 0}); }, 0, 2},
      {"moved while kinematic", true, [](SceneObject&, Rigidbody& rb) { rb.MovePosition({3, 0.5f, 0}); }, 3, 1},
      {"made kinematic and lifted", false,
       [](SceneObject&, Rigidbody& rb) {
         rb.set_isKinematic(true);
         rb.transform().set_position({0, 2, 0});
       },
       0, 2.5f},
  };
  for (const Case& c : cases) {
    testing::World world;
    SpawnMesh(world, "floor", FloorMesh(20, 0));
    SceneObject& holder = world.Spawn("holder");
    Rigidbody& rb = SpawnBody(world, "crate", Vector3(0, 0.5f, 0));
    rb.transform().SetParent(&holder.transform(), true);
    rb.set_isKinematic(c.kinematic);
    world.StepSeconds(1.0);
    ASSERT_TRUE(c.kinematic || rb.IsSleeping()) << c.change;
    c.apply(holder, rb);
    world.Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(c.x, 20, 0), Vector3::down, hit, 40)) << c.change;
    EXPECT_EQ(hit.collider, rb.GetComponent<BoxCollider>()) << c.change;
    EXPECT_NEAR(hit.point.y, c.top, 0.01f) << c.change;
  }
}

// A body sleeps once its kinetic energy per unit of mass stays low: turning at
// the same rate, a small box sleeps and a big one does not.
TEST(Rigidbody, SleepsByItsEnergyPerUnitOfMass) {
  struct Case {
    float size, mass, turn, speed;
    bool sleeps;
  };
  const Case cases[] = {
      {0.2f, 1, 0.5f, 0, true},  {4.0f, 1, 0.5f, 0, false}, {4.0f, 50, 0.05f, 0, true},
      {1.0f, 1, 0, 0.05f, true}, {1.0f, 1, 0, 0.2f, false},
  };
  for (const Case& c : cases) {
    testing::World world;
    Physics::set_gravity(Vector3::zero);
    SceneObject& o = world.Spawn("box");
    o.AddComponent<BoxCollider>().set_size(Vector3(c.size, c.size, c.size));
    auto& rb = o.AddComponent<Rigidbody>();
    rb.set_mass(c.mass);
    rb.set_drag(0);
    rb.set_angularDrag(0);
    rb.set_angularVelocity(Vector3(0, c.turn, 0));
    rb.set_velocity(Vector3(c.speed, 0, 0));
    world.StepSeconds(1.0);
    EXPECT_EQ(rb.IsSleeping(), c.sleeps) << "size " << c.size << " turn " << c.turn << " speed " << c.speed;
  }
}

TEST(Rigidbody, GathersTheCollidersBelowItIntoOneShape) {
  testing::World world;
  SpawnMesh(world, "floor", FloorMesh(20, 0));
  // A collider made static first joins the body added afterwards.
  SceneObject& cart = world.Spawn("cart");
  cart.transform().set_position(Vector3(0, 3, 0));
  auto& box = cart.AddComponent<BoxCollider>();
  box.set_size(Vector3(2, 1, 1));
  SceneObject& wheel = world.Spawn("wheel", &cart.transform());
  wheel.transform().set_localPosition(Vector3(2, 0, 0));
  auto& ball = wheel.AddComponent<SphereCollider>();
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  auto& rb = cart.AddComponent<Rigidbody>();
  EXPECT_EQ(box.attachedRigidbody(), &rb);
  EXPECT_EQ(ball.attachedRigidbody(), &rb);
  // The centre of mass lies between the two, weighted by volume (2 : 1).
  EXPECT_NEAR(rb.centerOfMass().x, 2.0f / 3.0f, 1e-4f);
  rb.set_centerOfMass(Vector3(0.5f, 0, 0));
  EXPECT_EQ(rb.centerOfMass(), Vector3(0.5f, 0, 0));
  rb.ResetCenterOfMass();
  EXPECT_NEAR(rb.centerOfMass().x, 2.0f / 3.0f, 1e-4f);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(2, 10, 0), Vector3::down, hit, 20));
  EXPECT_EQ(hit.collider, &ball);
  EXPECT_EQ(hit.rigidbody(), &rb);
  EXPECT_EQ(hit.transform(), &cart.transform());
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down, hit, 20));
  EXPECT_EQ(hit.collider, &box);

  world.StepSeconds(2.0);
  EXPECT_LT(cart.transform().position().y, 1.0f);
  // The child keeps its place on the body.
  EXPECT_NEAR(Vector3::Distance(wheel.transform().position(), cart.transform().position()), 2.0f, 1e-3f);

  Object::Destroy(&rb);
  world.Step();
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  Vector3 resting = cart.transform().position();
  world.StepSeconds(0.5);
  EXPECT_EQ(cart.transform().position(), resting);
  EXPECT_TRUE(Physics::Raycast(Vector3(resting.x, 10, resting.z), Vector3::down, 20));
}

// A body's one collider collides as itself while it sits at the body's frame;
// moved away on the body, it is found and stands where it is now.
TEST(Rigidbody, ALoneColliderMovedOnItsBodyCollidesWhereItIs) {
  testing::World world;
  MeshCollider& floor = SpawnMesh(world, "floor", FloorMesh(2, 0));
  SceneObject& cart = world.Spawn("cart");
  cart.transform().set_position(Vector3(0, 2, 0));
  auto& rb = cart.AddComponent<Rigidbody>();
  SceneObject& part = world.Spawn("part", &cart.transform());
  auto& box = part.AddComponent<BoxCollider>();
  world.StepSeconds(1.0);
  EXPECT_NEAR(cart.transform().position().y, 0.5f, 0.05f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down, hit, 20));
  EXPECT_EQ(hit.collider, &box);
  EXPECT_EQ(hit.rigidbody(), &rb);

  part.transform().set_localPosition(Vector3(5, 0, 0));
  world.Step();
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down, hit, 20));
  EXPECT_EQ(hit.collider, &floor);
  ASSERT_TRUE(Physics::Raycast(Vector3(part.transform().position().x, 10, 0), Vector3::down, hit, 20));
  EXPECT_EQ(hit.collider, &box);
  rb.WakeUp();
  world.StepSeconds(1.0);
  EXPECT_LT(part.transform().position().y, -1.0f) << "nothing holds the box off the floor's edge";
}

TEST(Rigidbody, ALoneHullOffItsPivotCollidesWhereItsMeshIs) {
  testing::World world;
  auto mesh = std::make_shared<CollisionMesh>();
  testing::AddBox(*mesh, Vector3(2, 0, 0), Vector3(3, 1, 1));  // the pivot lies outside the hull
  MeshCollider& hull = SpawnMesh(world, "hull", mesh);
  hull.set_convex(true);
  hull.transform().set_position(Vector3(10, 0, 0));
  auto& rb = hull.gameObject().AddComponent<Rigidbody>();
  rb.set_isKinematic(true);
  world.Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(12.5f, 10, 0.5f), Vector3::down, hit, 20));
  EXPECT_EQ(hit.collider, &hull);
  EXPECT_NEAR(hit.point.y, 1.0f, 0.02f);  // a hull's margin
  EXPECT_FALSE(Physics::Raycast(Vector3(15, 10, 1.5f), Vector3::down, hit, 20)) << "the hull moved by its centre";
}

}  // namespace
}  // namespace engine
