#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxMeshContact.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TestShapes.h"

namespace engine {
namespace {

using testing::FloorMesh;
using testing::SpawnMesh;

// Writes every physics callback it receives as "<kind> <other's name>".
class Recorder : public Behaviour {
 public:
  std::vector<std::string> calls;
  std::vector<Collision> collisions;

  void OnTriggerEnter(Collider& other) override { calls.push_back("TriggerEnter " + other.name()); }
  void OnTriggerStay(Collider& other) override { calls.push_back("TriggerStay " + other.name()); }
  void OnTriggerExit(Collider& other) override { calls.push_back("TriggerExit " + other.name()); }
  void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", c); }
  void OnCollisionStay(const Collision& c) override { Note("CollisionStay", c); }
  void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c); }

  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

 private:
  void Note(const char* kind, const Collision& c) {
    calls.push_back(std::string(kind) + " " + c.collider()->name());
    collisions.push_back(c);
  }
};

// A kinematic body with a small box, placed by its transform.
Rigidbody& SpawnMover(testing::World& w, const char* name, Vector3 pos) {
  SceneObject& o = w.Spawn(name);
  o.transform().set_position(pos);
  o.AddComponent<BoxCollider>().set_size(Vector3(0.5f, 0.5f, 0.5f));
  auto& rb = o.AddComponent<Rigidbody>();
  rb.set_isKinematic(true);
  return rb;
}

BoxCollider& SpawnTrigger(testing::World& w, const char* name, Vector3 pos) {
  SceneObject& o = w.Spawn(name);
  o.transform().set_position(pos);
  auto& box = o.AddComponent<BoxCollider>();
  box.set_size(Vector3(2, 2, 2));
  box.set_isTrigger(true);
  return box;
}

TEST(Triggers, EnterStayExitOnceEachInOrderOnBothSides) {
  testing::World world;
  BoxCollider& zone = SpawnTrigger(world, "zone", Vector3::zero);
  auto& zoneLog = zone.gameObject().AddComponent<Recorder>();
  Rigidbody& mover = SpawnMover(world, "mover", Vector3(5, 0, 0));
  auto& moverLog = mover.gameObject().AddComponent<Recorder>();

  world.Step();
  EXPECT_TRUE(zoneLog.calls.empty());
  mover.transform().set_position(Vector3(0.5f, 0, 0));
  world.Step();
  mover.transform().set_position(Vector3(-0.5f, 0, 0));
  world.Step();
  mover.transform().set_position(Vector3(-5, 0, 0));
  world.Step();
  world.Step();
  using V = std::vector<std::string>;
  EXPECT_EQ(zoneLog.calls, (V{"TriggerEnter mover", "TriggerStay mover", "TriggerExit mover"}));
  EXPECT_EQ(moverLog.calls, (V{"TriggerEnter zone", "TriggerStay zone", "TriggerExit zone"}));
}

TEST(Triggers, NeedSomethingThatMoves) {
  testing::World world;
  BoxCollider& zone = SpawnTrigger(world, "zone", Vector3::zero);
  auto& zoneLog = zone.gameObject().AddComponent<Recorder>();
  // Static colliders never report to each other.
  SceneObject& wall = world.Spawn("wall");
  wall.AddComponent<BoxCollider>();
  // A character controller counts as moving.
  SceneObject& walker = world.Spawn("walker");
  walker.transform().set_position(Vector3(0, 0, 0.5f));
  walker.AddComponent<CharacterController>();
  world.StepFrames(2);
  EXPECT_EQ(zoneLog.calls, (std::vector<std::string>{"TriggerEnter walker", "TriggerStay walker"}));
}

TEST(Triggers, RespectTheLayerMatrixAndGoToTheBodysObject) {
  testing::World world;
  SpawnTrigger(world, "zone", Vector3::zero).gameObject().set_layer(4);
  // The trigger that moves is a child of the body; the body's object hears it too.
  Rigidbody& mover = SpawnMover(world, "mover", Vector3(0.2f, 0, 0));
  auto& bodyLog = mover.gameObject().AddComponent<Recorder>();
  SceneObject& sensor = world.Spawn("sensor", &mover.transform());
  sensor.AddComponent<SphereCollider>().set_isTrigger(true);
  auto& sensorLog = sensor.AddComponent<Recorder>();
  // A switched-off behaviour hears it too (so it can switch itself on).
  auto& muted = sensor.AddComponent<Recorder>();
  muted.set_enabled(false);

  Physics::IgnoreLayerCollision(0, 4);
  world.StepFrames(2);
  EXPECT_TRUE(bodyLog.calls.empty());
  Physics::IgnoreLayerCollision(0, 4, false);
  world.Step();
  EXPECT_EQ(sensorLog.Count("TriggerEnter zone"), 1);
  EXPECT_EQ(bodyLog.Count("TriggerEnter zone"), 2);  // its own box and the sensor
  EXPECT_EQ(muted.Count("TriggerEnter zone"), 1);
}

// Adds a recorder to its object from inside the first stay it hears.
struct AddsARecorder : Behaviour {
  Recorder* added = nullptr;
  void OnTriggerStay(Collider&) override {
    if (!added) added = &gameObject().AddComponent<Recorder>();
  }
};

// A behaviour added while a touch goes on hears it from the next step, on the
// collider's own object and on its body's, and so does one added by a handler
// of that touch.
TEST(Triggers, ABehaviourAddedDuringATouchHearsItFromTheNextStep) {
  testing::World world;
  SpawnTrigger(world, "zone", Vector3::zero);
  Rigidbody& mover = SpawnMover(world, "mover", Vector3(0.2f, 0, 0));
  SceneObject& sensor = world.Spawn("sensor", &mover.transform());
  sensor.AddComponent<SphereCollider>().set_isTrigger(true);
  auto& first = sensor.AddComponent<Recorder>();
  world.StepFrames(3);
  ASSERT_EQ(first.Count("TriggerStay zone"), 2);
  auto& body = mover.gameObject().AddComponent<Recorder>();
  world.Step();
  EXPECT_EQ(body.Count("TriggerStay zone"), 2);  // its own box and the sensor
  auto& second = sensor.AddComponent<Recorder>();
  world.Step();
  EXPECT_EQ(second.calls, std::vector<std::string>{"TriggerStay zone"});
  EXPECT_EQ(first.Count("TriggerStay zone"), 4);
  EXPECT_EQ(body.Count("TriggerStay zone"), 4);
  auto& adder = sensor.AddComponent<AddsARecorder>();
  world.Step();
  ASSERT_NE(adder.added, nullptr);
  EXPECT_TRUE(adder.added->calls.empty()) << "not in the step whose handler made it";
  world.Step();
  EXPECT_EQ(adder.added->calls, std::vector<std::string>{"TriggerStay zone"});
  EXPECT_EQ(first.Count("TriggerStay zone"), 6);
}

TEST(Triggers, ARemovedColliderLeavesWithoutExit) {
  testing::World world;
  BoxCollider& zone = SpawnTrigger(world, "zone", Vector3::zero);
  auto& zoneLog = zone.gameObject().AddComponent<Recorder>();
  Rigidbody& mover = SpawnMover(world, "mover", Vector3::zero);
  world.Step();
  ASSERT_EQ(zoneLog.calls, std::vector<std::string>{"TriggerEnter mover"});
  mover.gameObject().SetActive(false);
  world.StepFrames(2);
  EXPECT_EQ(zoneLog.calls.size(), 1u);
  mover.gameObject().SetActive(true);
  world.Step();
  EXPECT_EQ(zoneLog.Count("TriggerEnter mover"), 2);
  Object::Destroy(&mover.gameObject());
  world.StepFrames(2);
  EXPECT_EQ(zoneLog.Count("TriggerExit mover"), 0);
}

// A floor and a crate with a body above it, each recording what it hears.
struct CrateAboveFloor {
  CrateAboveFloor(testing::World& world, float height)
      : floor(SpawnMesh(world, "floor", FloorMesh(10, 0))),
        floorLog(floor.gameObject().AddComponent<Recorder>()),
        crate(world.Spawn("crate")) {
    crate.transform().set_position(Vector3(0, height, 0));
    crate.AddComponent<BoxCollider>();
    body = &crate.AddComponent<Rigidbody>();
    crateLog = &crate.AddComponent<Recorder>();
  }
  MeshCollider& floor;
  Recorder& floorLog;
  SceneObject& crate;
  Rigidbody* body;
  Recorder* crateLog;
};

TEST(Collisions, AFallingBoxReportsItsLandingToBothSides) {
  testing::World world;
  CrateAboveFloor scene(world, 2);
  MeshCollider& floor = scene.floor;
  Recorder& floorLog = scene.floorLog;
  SceneObject& crate = scene.crate;
  Rigidbody& body = *scene.body;
  Recorder& crateLog = *scene.crateLog;

  world.StepSeconds(1.0);
  ASSERT_EQ(crateLog.Count("CollisionEnter floor"), 1);
  EXPECT_EQ(floorLog.Count("CollisionEnter crate"), 1);
  EXPECT_GT(crateLog.Count("CollisionStay floor"), 5);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);

  const Collision& landing = crateLog.collisions.front();
  EXPECT_EQ(landing.collider(), &floor);
  EXPECT_EQ(landing.rigidbody(), nullptr);
  ASSERT_GT(landing.contactCount(), 0);
  EXPECT_NEAR(landing.GetContact(0).normal.y, 1.0f, 0.01f);  // away from the floor, towards the crate
  EXPECT_EQ(landing.GetContact(0).thisCollider, crate.GetComponent<BoxCollider>());
  // Dropped from 1.5 units above the resting height: about sqrt(2 g h) = 5.4 upward relative speed.
  EXPECT_NEAR(landing.relativeVelocity().y, 5.4f, 0.4f);
  const Collision& seenByFloor = floorLog.collisions.front();
  EXPECT_EQ(seenByFloor.rigidbody(), &body);
  EXPECT_NEAR(seenByFloor.GetContact(0).normal.y, -1.0f, 0.01f);
  EXPECT_NEAR(seenByFloor.relativeVelocity().y, -5.4f, 0.4f);

  body.set_isKinematic(true);
  crate.transform().set_position(Vector3(0, 5, 0));
  world.StepFrames(2);
  EXPECT_EQ(crateLog.Count("CollisionExit floor"), 1);
  EXPECT_EQ(floorLog.Count("CollisionExit crate"), 1);
}

// The same holds for the still trigger it rests in.
TEST(Collisions, ASleepingBodyHearsNoStayButKeepsItsTouch) {
  testing::World world;
  CrateAboveFloor scene(world, 0.6f);
  Recorder& floorLog = scene.floorLog;
  SceneObject& crate = scene.crate;
  Rigidbody& body = *scene.body;
  Recorder& crateLog = *scene.crateLog;
  Recorder& zoneLog = SpawnTrigger(world, "zone", Vector3(0, 0.5f, 0)).gameObject().AddComponent<Recorder>();
  for (int i = 0; i < 200 && !body.IsSleeping(); ++i) world.Step();
  ASSERT_TRUE(body.IsSleeping());
  const int stays = crateLog.Count("CollisionStay floor");
  const int zoneStays = zoneLog.Count("TriggerStay crate");
  EXPECT_GT(stays, 0);
  EXPECT_GT(zoneStays, 0);
  world.StepSeconds(1.0);
  EXPECT_EQ(crateLog.Count("CollisionStay floor"), stays);
  EXPECT_EQ(floorLog.Count("CollisionStay crate"), crateLog.Count("CollisionStay floor"));
  EXPECT_EQ(zoneLog.Count("TriggerStay crate"), zoneStays);
  EXPECT_EQ(crateLog.Count("TriggerStay zone"), zoneStays);
  // Waking up, it goes on touching: stays again, no second landing, no parting.
  body.WakeUp();
  world.StepFrames(3);
  EXPECT_GT(crateLog.Count("CollisionStay floor"), stays);
  EXPECT_GT(zoneLog.Count("TriggerStay crate"), zoneStays);
  EXPECT_EQ(crateLog.Count("CollisionEnter floor"), 1);
  EXPECT_EQ(crateLog.Count("CollisionExit floor"), 0);
  EXPECT_EQ(zoneLog.Count("TriggerEnter crate"), 1);
  EXPECT_EQ(zoneLog.Count("TriggerExit crate"), 0);
  // Lifted off, it parts from both, and leaves the trigger as a trigger.
  body.set_isKinematic(true);
  crate.transform().set_position(Vector3(0, 5, 0));
  world.StepFrames(2);
  EXPECT_EQ(crateLog.Count("CollisionExit floor"), 1);
  EXPECT_EQ(zoneLog.Count("TriggerExit crate"), 1);
  EXPECT_EQ(crateLog.Count("CollisionExit zone"), 0);
}

// A trigger carried by a body rests with it: asleep on the floor, it hears no stay.
TEST(Collisions, ASleepingBodysOwnTriggerHearsNoStay) {
  testing::World world;
  CrateAboveFloor scene(world, 0.6f);
  SceneObject& sensor = world.Spawn("sensor");
  sensor.transform().SetParent(&scene.crate.transform(), false);
  sensor.AddComponent<SphereCollider>().set_isTrigger(true);
  Recorder& sensorLog = sensor.AddComponent<Recorder>();
  for (int i = 0; i < 200 && !scene.body->IsSleeping(); ++i) world.Step();
  ASSERT_TRUE(scene.body->IsSleeping());
  const int stays = sensorLog.Count("TriggerStay floor");
  EXPECT_GT(stays, 0);
  world.StepSeconds(1.0);
  EXPECT_EQ(sensorLog.Count("TriggerStay floor"), stays);
}

// A static collider moved step by step keeps a box with room in the broadphase:
// queries and contacts still find its shape where it is, and nowhere else.
TEST(Collisions, AStaticColliderMovedStepByStepIsMetWhereItIs) {
  testing::World world;
  SceneObject& wall = world.Spawn("wall");
  wall.AddComponent<BoxCollider>();
  SceneObject& ball = world.Spawn("ball");
  ball.transform().set_position(Vector3(3.5f, 0, 0));
  ball.AddComponent<SphereCollider>().set_radius(0.5f);
  Rigidbody& body = ball.AddComponent<Rigidbody>();
  body.set_useGravity(false);
  Recorder& ballLog = ball.AddComponent<Recorder>();
  world.Step();
  for (int i = 1; i <= 24; ++i) {
    const float x = 0.1f * static_cast<float>(i);
    wall.transform().set_position(Vector3(x, 0, 0));
    body.WakeUp();  // a still ball would fall asleep before the wall comes
    world.Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(x + 0.45f, 5, 0), Vector3::down, hit, 10)) << "step " << i;
    EXPECT_EQ(hit.collider->name(), "wall");
    EXPECT_FALSE(Physics::Raycast(Vector3(x - 0.55f, 5, 0), Vector3::down, 10)) << "step " << i;
    EXPECT_EQ(Physics::OverlapSphere(Vector3(x - 0.7f, 0, 0), 0.1f).size(), 0u) << "step " << i;
  }
  EXPECT_EQ(ballLog.Count("CollisionEnter wall"), 0);
  for (int i = 25; i <= 40 && ballLog.Count("CollisionEnter wall") == 0; ++i) {
    wall.transform().set_position(Vector3(0.1f * static_cast<float>(i), 0, 0));
    world.Step();
  }
  EXPECT_EQ(ballLog.Count("CollisionEnter wall"), 1);
  // Drawn back a little, still inside its room, it parts from the ball at once.
  const float touched = wall.transform().position().x;
  wall.transform().set_position(Vector3(touched - 0.15f, 0, 0));
  world.Step();
  EXPECT_EQ(ballLog.Count("CollisionExit wall"), 1);
  // Far off at once, it is there and no longer where it was.
  wall.transform().set_position(Vector3(-20, 0, 0));
  world.Step();
  EXPECT_TRUE(Physics::Raycast(Vector3(-20, 5, 0), Vector3::down, 10));
  EXPECT_FALSE(Physics::Raycast(Vector3(2.5f, 5, 0), Vector3::down, 10));
}

TEST(Collisions, IgnoredLayersAndPairsFallThrough) {
  testing::World world;
  MeshCollider& floor = SpawnMesh(world, "floor", FloorMesh(10, 0), 8);
  SceneObject& a = world.Spawn("a");
  a.set_layer(9);
  a.transform().set_position(Vector3(-2, 1, 0));
  a.AddComponent<BoxCollider>();
  a.AddComponent<Rigidbody>();
  SceneObject& b = world.Spawn("b");
  b.transform().set_position(Vector3(2, 1, 0));
  auto& bBox = b.AddComponent<BoxCollider>();
  b.AddComponent<Rigidbody>();
  Physics::IgnoreLayerCollision(8, 9);
  Physics::IgnoreCollision(bBox, floor);
  EXPECT_TRUE(Physics::GetIgnoreCollision(floor, bBox));
  world.StepSeconds(1.0);
  EXPECT_LT(a.transform().position().y, -2.0f);
  EXPECT_LT(b.transform().position().y, -2.0f);
}

TEST(Collisions, ABodyWithoutCollisionDetectionFallsThroughButStillTriggers) {
  testing::World world;
  MeshCollider& floor = SpawnMesh(world, "floor", FloorMesh(10, 0));
  auto& floorLog = floor.gameObject().AddComponent<Recorder>();
  BoxCollider& zone = SpawnTrigger(world, "zone", Vector3(0, -3, 0));
  auto& zoneLog = zone.gameObject().AddComponent<Recorder>();
  SceneObject& ghost = world.Spawn("ghost");
  ghost.transform().set_position(Vector3(0, 1, 0));
  ghost.AddComponent<BoxCollider>();
  ghost.AddComponent<Rigidbody>().set_detectCollisions(false);
  world.StepSeconds(1.0);
  EXPECT_LT(ghost.transform().position().y, -3.0f);
  EXPECT_TRUE(floorLog.calls.empty());
  EXPECT_EQ(zoneLog.Count("TriggerEnter ghost"), 1);
}


// BoxTriangleApart never skips a triangle that Bullet's closest-point search
// (GJK, the reference here) finds within the gap: boxes of all shapes and
// turns against triangles around them.
TEST(Collisions, ABoxSkipsOnlyMeshTrianglesOutOfReach) {
  std::mt19937 random(7);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  auto point = [&](float reach) { return btVector3(uniform(-reach, reach), uniform(-reach, reach), uniform(-reach, reach)); };
  int skipped = 0, kept = 0;
  for (int i = 0; i < 4000; ++i) {
    const btVector3 half(uniform(0.02f, 0.6f), uniform(0.02f, 0.6f), uniform(0.02f, 0.6f));
    btBoxShape box(half);
    box.setMargin(std::min(0.04f, half[half.minAxis()] * 0.5f));
    btQuaternion turn(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
    if (turn.length2() < 1e-3f) continue;
    const btTransform pose(turn.normalized(), point(2));
    // A triangle near the box: a corner within reach and the others around it,
    // a sliver now and then.
    const btVector3 a = pose.getOrigin() + point(1.0f);
    const btVector3 b = a + point(i % 7 == 0 ? 0.01f : 1.0f);
    const btVector3 c = a + point(1.0f);
    btTriangleShape triangle(a, b, c);
    triangle.setMargin(i % 3 == 0 ? 0.0f : 0.02f);
    const btScalar gap = uniform(0.005f, 0.05f);

    const btTransform toBox = pose.inverse();
    const btVector3 local[3] = {toBox(a), toBox(b), toBox(c)};
    if (!BoxTriangleApart(box.getHalfExtentsWithMargin(), local, gap)) {
      ++kept;
      continue;
    }
    ++skipped;
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector search(&box, &triangle, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = pose;
    input.m_transformB.setIdentity();
    btPointCollector closest;
    search.getClosestPoints(input, closest, nullptr);
    ASSERT_TRUE(closest.m_hasResult) << "case " << i;
    // The triangle's margin rounds it outwards by its size.
    EXPECT_GT(closest.m_distance, gap - triangle.getMargin() - 1e-3f) << "case " << i;
  }
  // Both answers come up often enough for the table to mean something.
  EXPECT_GT(skipped, 400) << kept;
  EXPECT_GT(kept, 400) << skipped;
}

// A long thin box dropped at a slant onto a floor of small mesh squares, under
// a turned and shifted parent, comes to rest on it.
TEST(Collisions, AThinBoxComesToRestOnAFineMeshFloor) {
  struct Case {
    float yaw, roll;
  };
  for (const Case c : {Case{0, 0}, Case{37, 0}, Case{45, 80}, Case{20, 30}}) {
    testing::World world;
    auto mesh = std::make_shared<CollisionMesh>();
    for (int x = -8; x < 8; ++x)
      for (int z = -8; z < 8; ++z)
        testing::AddQuad(*mesh, Vector3(x * 0.25f + 0.125f, 0, z * 0.25f + 0.125f), Vector3(0, 0, 0.125f),
                         Vector3(0.125f, 0, 0));
    SceneObject& parent = world.Spawn("parent");
    parent.transform().set_position(Vector3(0.3f, -1, 0.2f));
    parent.transform().set_rotation(Quaternion::Euler(0, 30, 0));
    testing::SpawnMesh(world, "floor", mesh).transform().SetParent(&parent.transform(), false);

    SceneObject& drop = world.Spawn("drop");
    drop.transform().set_position(Vector3(0.2f, 0, 0.1f));
    drop.transform().set_rotation(Quaternion::Euler(0, c.yaw, c.roll));
    drop.AddComponent<BoxCollider>().set_size(Vector3(0.15f, 0.25f, 0.9f));
    Rigidbody& body = drop.AddComponent<Rigidbody>();
    world.StepSeconds(3.0);
    const Vector3 rest = drop.transform().position();
    EXPECT_GT(rest.y, -1.0f + 0.06f) << "yaw " << c.yaw << " roll " << c.roll;
    EXPECT_LT(rest.y, -1.0f + 0.14f) << "yaw " << c.yaw << " roll " << c.roll;
    EXPECT_LT(body.velocity().magnitude(), 0.1f);
  }
}

// A character's capsule put down over a thin box lying on a solid block
// squeezes it against the block's top face; the box may be pushed aside but
// never through the block.
TEST(Collisions, AThinBoxSqueezedOntoASolidMeshStaysOnIt) {
  struct Case {
    float x, yaw;
  };
  for (const Case c : {Case{0, 0}, Case{0.2f, 30}, Case{-0.3f, 90}}) {
    testing::World world;
    auto mesh = std::make_shared<CollisionMesh>();
    testing::AddBox(*mesh, Vector3(-4, -1, -4), Vector3(4, 0, 4));
    testing::SpawnMesh(world, "block", mesh);

    SceneObject& drop = world.Spawn("drop");
    drop.transform().set_position(Vector3(0, 0.075f, 0));
    drop.transform().set_rotation(Quaternion::Euler(0, c.yaw, 90));
    drop.AddComponent<BoxCollider>().set_size(Vector3(0.15f, 0.25f, 0.9f));
    Rigidbody& body = drop.AddComponent<Rigidbody>();
    body.set_mass(2);
    world.StepSeconds(0.1);

    SceneObject& character = world.Spawn("character");
    character.transform().set_position(Vector3(c.x, 0.9f, 0));
    auto& capsule = character.AddComponent<CapsuleCollider>();
    capsule.set_radius(0.4f);
    capsule.set_height(1.8f);
    world.StepSeconds(3.0);
    EXPECT_GT(drop.transform().position().y, 0.0f) << "x " << c.x << " yaw " << c.yaw;
  }
}

// Only a box pushed through a face is turned back to its front: one that meets
// a face from behind bounces off it, and one resting across a solid's edge
// stays where it lies.
TEST(Collisions, ABoxMeetingAFaceFromBehindOrAcrossAnEdgeKeepsItsContact) {
  {
    testing::World world;
    SpawnMesh(world, "ceiling", FloorMesh(10, 2));
    SceneObject& crate = world.Spawn("crate");
    crate.transform().set_position(Vector3(0, 1.4f, 0));
    crate.AddComponent<BoxCollider>().set_size(Vector3(0.4f, 0.4f, 0.4f));
    Rigidbody& body = crate.AddComponent<Rigidbody>();
    body.AddForce(Vector3(0, 4, 0), ForceMode::VelocityChange);
    world.StepSeconds(1.0);
    EXPECT_LT(crate.transform().position().y, 2.0f);
  }
  {
    testing::World world;
    auto mesh = std::make_shared<CollisionMesh>();
    testing::AddBox(*mesh, Vector3(-4, -1, -4), Vector3(4, 0, 4));
    testing::SpawnMesh(world, "block", mesh);
    SceneObject& crate = world.Spawn("crate");
    const Vector3 lying(3.9f, 0.25f, 0);
    crate.transform().set_position(lying);
    crate.AddComponent<BoxCollider>().set_size(Vector3(0.5f, 0.5f, 0.5f));
    crate.AddComponent<Rigidbody>();
    world.StepSeconds(3.0);
    EXPECT_NEAR(crate.transform().position().x, lying.x, 0.01f);
    EXPECT_GT(crate.transform().position().y, 0.2f);
  }
}

}  // namespace
}  // namespace engine
