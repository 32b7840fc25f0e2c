/*
 * Tests the character controller by playing short scenes, each in a fresh test world. SpawnWalker
 * places a capsule by its feet, Walk drives it frame by frame with gravity, and Feet reads its
 * height back. The expected numbers follow from the controller's default sizes and limits, so
 * changing a default shifts them. Several scenes first walk in place for five frames to get
 * grounded, because steps are climbed only from that state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TestShapes.h"

namespace engine {
namespace {

using testing::FloorMesh;
using testing::SpawnMesh;

constexpr float kDt = 0.02f;

// A capsule 2 high and 0.5 in radius whose object stands at its centre.
CharacterController& SpawnWalker(testing::World& w, Vector3 feet) {
  SceneObject& o = w.Spawn("walker");
  // Adds half the default height of 2, as the capsule is centred on the object; Feet takes the
  // same 1 off again.
  o.transform().set_position(feet + Vector3(0, 1, 0));
  return o.AddComponent<CharacterController>();
}

float Feet(const CharacterController& cc) { return cc.transform().position().y - 1.0f; }

// Moves at `velocity` across the ground for `frames`, with gravity, as game code does.
CollisionFlags Walk(testing::World& w, CharacterController& cc, Vector3 velocity, int frames) {
  float fall = 0;
  CollisionFlags all = CollisionFlags::None;
  for (int i = 0; i < frames; ++i) {
    // On the ground a steady -1 presses the capsule down by 0.02 a frame. Standing still without
    // it, Move would make no downward sweep and grounding would be lost. In the air the speed
    // builds up instead.
    fall = cc.isGrounded() ? -1.0f : fall - 9.81f * kDt;
    // Flags are gathered over all frames, so a wall touched in just one of them still shows.
    all = all | cc.Move(Vector3(velocity.x, fall, velocity.z) * kDt);
    w.Step(kDt);
  }
  return all;
}

MeshCollider& Block(testing::World& w, const char* name, Vector3 lo, Vector3 hi) {
  auto mesh = std::make_shared<CollisionMesh>();
  testing::AddBox(*mesh, lo, hi);
  return SpawnMesh(w, name, mesh);
}

class Hits : public Behaviour, public ControllerColliderHitReceiver {
 public:
  std::vector<ControllerColliderHit> hits;
  void OnControllerColliderHit(const ControllerColliderHit& hit) override { hits.push_back(hit); }
};

TEST(CharacterController, FallsOntoTheFloorAndStandsThere) {
  testing::World world;
  MeshCollider& floor = SpawnMesh(world, "floor", FloorMesh(20, 0));
  CharacterController& cc = SpawnWalker(world, Vector3(0, 3, 0));
  auto& hits = cc.gameObject().AddComponent<Hits>();
  EXPECT_FALSE(cc.isGrounded());
  // The fall of 3 units takes about 39 frames, and the rest let the walker settle.
  Walk(world, cc, Vector3::zero, 60);
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_TRUE(HasFlag(cc.collisionFlags(), CollisionFlags::Below));
  EXPECT_FALSE(HasFlag(cc.collisionFlags(), CollisionFlags::Sides));
  EXPECT_GE(Feet(cc), -1e-3f);
  // The walker rests up to one skin width above the floor, not right on it.
  EXPECT_LE(Feet(cc), cc.skinWidth() + 0.01f);
  ASSERT_FALSE(hits.hits.empty());
  EXPECT_EQ(hits.hits.back().collider, &floor);
  EXPECT_NEAR(hits.hits.back().normal.y, 1.0f, 1e-3f);

  // Standing still for a long time does not sink or drift.
  float y = Feet(cc);
  Walk(world, cc, Vector3::zero, 100);
  EXPECT_NEAR(Feet(cc), y, 1e-3f);
  // A move shorter than minMoveDistance moves nothing and keeps the ground.
  EXPECT_EQ(cc.Move(Vector3(0.0001f, 0, 0)), CollisionFlags::None);
  EXPECT_TRUE(cc.isGrounded());
}

TEST(CharacterController, SlidesAlongAWall) {
  testing::World world;
  SpawnMesh(world, "floor", FloorMesh(20, 0));
  Block(world, "wall", Vector3(1.5f, 0, -10), Vector3(2.5f, 3, 10));
  CharacterController& cc = SpawnWalker(world, Vector3(0, 0, 0));
  Walk(world, cc, Vector3::zero, 5);
  // Diagonally into the wall at 5 units per second along each axis for one second.
  CollisionFlags flags = Walk(world, cc, Vector3(5, 0, 5), 50);
  Vector3 p = cc.transform().position();
  EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
  // The wall's face at 1.5 less the radius of 0.5 lets the centre reach 1.0 at most, and the skin
  // of 0.08 holds it near 0.92.
  EXPECT_LE(p.x, 1.0f + 1e-3f);          // never into the wall
  EXPECT_GE(p.x, 1.0f - cc.skinWidth() - 0.02f);  // but up against it
  // 50 frames of 0.02 at speed 5 make 5 units along z.
  EXPECT_GT(p.z, 4.5f);                  // the motion along the wall goes on
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_NEAR(cc.velocity().z, 5.0f, 0.5f);
}

TEST(CharacterController, ClimbsAStepButNotAWall) {
  struct Case {
    float height;
    bool climbs;
  };
  // The two heights lie on either side of the default step offset of 0.3.
  for (Case c : {Case{0.25f, true}, Case{0.6f, false}}) {
    SCOPED_TRACE(c.height);
    testing::World world;
    SpawnMesh(world, "floor", FloorMesh(20, 0));
    Block(world, "step", Vector3(1, 0, -5), Vector3(4, c.height, 5));
    CharacterController& cc = SpawnWalker(world, Vector3(0, 0, 0));
    Walk(world, cc, Vector3::zero, 5);
    // 60 frames at speed 3 cover up to 3.6 units, enough to pass x = 2.5 on top of the step; a
    // blocked walker stays below 1 - 0.5 = 0.5.
    CollisionFlags flags = Walk(world, cc, Vector3(3, 0, 0), 60);
    float x = cc.transform().position().x;
    if (c.climbs) {
      EXPECT_GT(x, 2.5f);
      EXPECT_NEAR(Feet(cc), c.height, cc.skinWidth() + 0.02f);
      EXPECT_TRUE(cc.isGrounded());
    } else {
      EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
      EXPECT_LT(x, 0.5f + 1e-3f);
      EXPECT_LT(Feet(cc), 0.1f);
    }
  }
}

TEST(CharacterController, WalksUpRampsWithinTheSlopeLimit) {
  struct Case {
    float degrees;
    bool climbs;
  };
  // The default slope limit of 45 degrees lies between the two cases.
  for (Case c : {Case{30, true}, Case{60, false}}) {
    SCOPED_TRACE(c.degrees);
    testing::World world;
    SpawnMesh(world, "floor", FloorMesh(20, 0));
    // A ramp rising along +x from x = 1.
    float rise = std::tan(c.degrees * Mathf::Deg2Rad) * 6;
    auto mesh = std::make_shared<CollisionMesh>();
    // Over its run of 6 the ramp rises about 3.46 at 30 degrees and 10.39 at 60.
    mesh->vertices = {Vector3(1, 0, -5), Vector3(1, 0, 5), Vector3(7, rise, 5), Vector3(7, rise, -5)};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    SpawnMesh(world, "ramp", mesh);
    CharacterController& cc = SpawnWalker(world, Vector3(0, 0, 0));
    Walk(world, cc, Vector3::zero, 5);
    Walk(world, cc, Vector3(2, 0, 0), 75);
    if (c.climbs) {
      EXPECT_GT(Feet(cc), 1.0f);
    } else {
      EXPECT_LT(Feet(cc), 0.6f);
      EXPECT_LT(cc.transform().position().x, 1.5f);
    }
  }
}

TEST(CharacterController, ReportsACeilingAbove) {
  testing::World world;
  SpawnMesh(world, "floor", FloorMesh(20, 0));
  Block(world, "ceiling", Vector3(-5, 2.5f, -5), Vector3(5, 3, 5));
  CharacterController& cc = SpawnWalker(world, Vector3(0, 0, 0));
  Walk(world, cc, Vector3::zero, 5);
  // With no sideways motion there is no step lift, and with no fall there is nothing to come back
  // down, so the downward sweep is skipped and grounding ends.
  CollisionFlags flags = cc.Move(Vector3(0, 2, 0));
  EXPECT_TRUE(HasFlag(flags, CollisionFlags::Above));
  EXPECT_FALSE(cc.isGrounded());
  // The walker's top is its position plus 1; the skin should hold it near 2.42, below the
  // ceiling's underside at 2.5.
  EXPECT_LE(cc.transform().position().y + 1.0f, 2.5f + 1e-3f);
  EXPECT_GT(cc.transform().position().y + 1.0f, 2.3f);
}

TEST(CharacterController, IgnoresItsOwnCollidersTriggersAndIgnoredLayers) {
  testing::World world;
  SpawnMesh(world, "floor", FloorMesh(20, 0));
  CharacterController& cc = SpawnWalker(world, Vector3(0, 0, 0));
  SceneObject& bone = world.Spawn("bone", &cc.transform());
  // The child sits ahead of the walker and moves with it, so if it counted as an obstacle it would
  // be in the way of every move.
  bone.transform().set_localPosition(Vector3(0.6f, 0, 0));
  bone.AddComponent<BoxCollider>();
  // A trigger in the way and a wall on a layer the walker's layer ignores.
  SceneObject& zone = world.Spawn("zone");
  zone.transform().set_position(Vector3(3, 1, 0));
  auto& trigger = zone.AddComponent<BoxCollider>();
  trigger.set_size(Vector3(1, 2, 10));
  trigger.set_isTrigger(true);
  MeshCollider& glass = Block(world, "glass", Vector3(5, 0, -5), Vector3(5.5f, 3, 5));
  glass.gameObject().set_layer(12);
  Physics::IgnoreLayerCollision(0, 12);
  Walk(world, cc, Vector3::zero, 5);
  // 100 frames at speed 4 make 8 units, through the zone at 2.5 to 3.5 and the glass at 5 to 5.5.
  Walk(world, cc, Vector3(4, 0, 0), 100);
  EXPECT_GT(cc.transform().position().x, 7.0f);
}

TEST(CharacterController, RecoversFromBeingPlacedInsideAWall) {
  testing::World world;
  SpawnMesh(world, "floor", FloorMesh(20, 0));
  SceneObject& post = world.Spawn("post");
  // The post spans x from 0.4 to 0.8, so a capsule of radius 0.5 at x = 0 starts 0.1 deep in it.
  post.transform().set_position(Vector3(0.6f, 1, 0));
  post.AddComponent<BoxCollider>().set_size(Vector3(0.4f, 2, 4));
  CharacterController& cc = SpawnWalker(world, Vector3(0, 0.1f, 0));
  world.Step();
  Walk(world, cc, Vector3::zero, 10);
  // Walk asks for no sideways motion, so the shift in x has to come from overlap recovery; clear
  // of the post means 0.4 - 0.5 = -0.1 or less.
  EXPECT_LT(cc.transform().position().x, 0.4f - 0.5f + 1e-2f);
}

TEST(CharacterController, MoveOnAnInactiveControllerIsRefused) {
  testing::World world;
  CharacterController& cc = SpawnWalker(world, Vector3::zero);
  cc.set_enabled(false);
  LogCapture log;
  EXPECT_EQ(cc.Move(Vector3(1, 0, 0)), CollisionFlags::None);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "inactive controller"));
  EXPECT_EQ(cc.transform().position(), Vector3(0, 1, 0));
}

TEST(CharacterController, IsSolidToBodiesUnlessCollisionsAreOff) {
  for (bool detect : {true, false}) {
    SCOPED_TRACE(detect);
    testing::World world;
    CharacterController& cc = SpawnWalker(world, Vector3(0, 0, 0));
    cc.set_detectCollisions(detect);
    SceneObject& crate = world.Spawn("crate");
    crate.transform().set_position(Vector3(-3, 1, 0));
    crate.AddComponent<BoxCollider>().set_size(Vector3(0.5f, 0.5f, 0.5f));
    auto& rb = crate.AddComponent<Rigidbody>();
    // Without gravity the crate flies level at the height of the walker's centre.
    rb.set_useGravity(false);
    rb.set_velocity(Vector3(5, 0, 0));
    world.StepSeconds(1.0);
    if (detect) {
      // The radius of 0.5 plus the crate's half width of 0.25 stops its centre near -0.75.
      EXPECT_LT(crate.transform().position().x, -0.7f);
    } else {
      // Unhindered, the crate goes from -3 to about 2 in one second.
      EXPECT_GT(crate.transform().position().x, 1.5f);
    }
  }
}

}  // namespace
}  // namespace engine
