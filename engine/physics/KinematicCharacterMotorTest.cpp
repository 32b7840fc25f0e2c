#include "engine/physics/KinematicCharacterMotor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TestShapes.h"

namespace engine {
namespace {

using testing::FloorMesh;
using testing::SpawnMesh;

constexpr float kDt = 0.02f;

// Walks at a set speed on stable ground, falls under gravity otherwise.
struct Walker : ICharacterController {
  Vector3 input;
  std::vector<std::string> calls;
  int groundHits = 0, movementHits = 0;
  KinematicCharacterMotor* motor = nullptr;
  void BeforeCharacterUpdate(float) override { calls.push_back("before"); }
  void PostGroundingUpdate(float) override { calls.push_back("grounding"); }
  void UpdateRotation(Quaternion&, float) override { calls.push_back("rotation"); }
  void UpdateVelocity(Vector3& v, float dt) override {
    calls.push_back("velocity");
    if (motor->GroundingStatus().IsStableOnGround) v = input;
    else v += Vector3(0, -15, 0) * dt;
  }
  void AfterCharacterUpdate(float) override { calls.push_back("after"); }
  void OnGroundHit(Collider&, const Vector3&, const Vector3&, HitStabilityReport&) override {
    calls.push_back("groundHit");
    ++groundHits;
  }
  void OnMovementHit(Collider&, const Vector3&, const Vector3&, HitStabilityReport&) override {
    calls.push_back("movementHit");
    ++movementHits;
  }
};

struct MotorScene : ::testing::Test {
  testing::World world;
  Walker walker;
  KinematicCharacterMotor* motor = nullptr;

  MotorScene() { SpawnMesh(world, "floor", FloorMesh(50, 0)); }

  KinematicCharacterMotor& Spawn(Vector3 feet) {
    auto& o = world.Spawn("player");
    o.transform().set_position(feet);
    motor = &o.AddComponent<KinematicCharacterMotor>();
    motor->SetCapsuleDimensions(0.5f, 2, 1);
    motor->MaxStepHeight = 0.35f;
    motor->CharacterController = &walker;
    walker.motor = motor;
    return *motor;
  }
  void Block(const char* name, Vector3 lo, Vector3 hi) {
    auto mesh = std::make_shared<CollisionMesh>();
    testing::AddBox(*mesh, lo, hi);
    SpawnMesh(world, name, mesh);
  }
  // A ramp rising along +x from x0 at `degrees`.
  void Ramp(float x0, float degrees) {
    float len = 10, rise = len * std::tan(degrees * Mathf::Deg2Rad);
    auto mesh = std::make_shared<CollisionMesh>();
    Vector3 u(len * 0.5f, rise * 0.5f, 0), v(0, 0, 5);
    testing::AddQuad(*mesh, Vector3(x0, 0, 0) + u, v, u);
    SpawnMesh(world, "ramp", mesh);
  }
  void Run(float seconds) { world.StepSeconds(seconds, kDt); }
  Vector3 Feet() const { return motor->TransientPosition(); }
};

TEST_F(MotorScene, FallsLandsAndCallsBackInOrder) {
  Spawn({0, 3, 0});
  Run(0.1);
  EXPECT_FALSE(motor->GroundingStatus().FoundAnyGround);
  Run(1.5);
  EXPECT_TRUE(motor->GroundingStatus().IsStableOnGround);
  EXPECT_NEAR(Feet().y, 0, 0.02f);
  EXPECT_NEAR(motor->GroundingStatus().GroundNormal.y, 1, 1e-3f);
  EXPECT_NEAR(motor->transform().position().y, Feet().y, 1e-5f);
  walker.calls.clear();
  world.Step(kDt);
  EXPECT_EQ(walker.calls, (std::vector<std::string>{"before", "groundHit", "grounding", "rotation", "velocity", "after"}));

  // Forced off the ground, it does not see the ground for that time.
  motor->ForceUnground(0.1f);
  world.Step(kDt);
  EXPECT_FALSE(motor->GroundingStatus().FoundAnyGround);
}

TEST_F(MotorScene, ClimbsAStepButNotAWall) {
  Block("step", {2, 0, -2}, {6, 0.3f, 2});
  Block("wall", {8, 0, -2}, {9, 1.0f, 2});
  Spawn({0, 0, 0});
  walker.input = {3, 0, 0};
  Run(1.5);
  EXPECT_GT(Feet().x, 3.0f);
  EXPECT_NEAR(Feet().y, 0.3f, 0.03f) << "on top of the step";
  EXPECT_TRUE(motor->GroundingStatus().IsStableOnGround);
  Run(3);
  EXPECT_LT(Feet().x, 8 - 0.5f + 0.02f) << "the 1 m wall stops it";
  EXPECT_GT(Feet().x, 7.0f);
  EXPECT_GT(walker.movementHits, 0);

  motor->StepHandling = StepHandlingMethod::None;
  motor->SetPosition({0, 0, 0});
  Run(1.5);
  EXPECT_LT(Feet().x, 1.6f) << "without step handling the step is a wall";
}

TEST_F(MotorScene, WalksUpGentleSlopesAndStopsAtSteepOnes) {
  Ramp(2, 30);
  Spawn({0, 0, 0});
  walker.input = {3, 0, 0};
  Run(2);
  EXPECT_GT(Feet().y, 1.0f) << "up the 30 degree ramp";
  EXPECT_TRUE(motor->GroundingStatus().IsStableOnGround);
}

TEST_F(MotorScene, StopsAtASlopeSteeperThanTheLimit) {
  Ramp(2, 70);
  Spawn({0, 0, 0});
  walker.input = {3, 0, 0};
  Run(2);
  EXPECT_LT(Feet().y, 0.4f);
  EXPECT_LT(Feet().x, 2.2f);
}

TEST_F(MotorScene, RidesAMovingPlatform) {
  auto& platform = world.Spawn("platform");
  platform.transform().set_position({0, 0.5f, 0});
  platform.AddComponent<BoxCollider>().set_size({4, 1, 4});
  Spawn({0, 1.0f, 0});
  Run(0.5);
  ASSERT_TRUE(motor->GroundingStatus().IsStableOnGround);
  ASSERT_EQ(motor->GroundingStatus().GroundCollider, platform.GetComponent<BoxCollider>());
  float startX = Feet().x;
  for (int i = 0; i < 50; ++i) {
    platform.transform().set_position(platform.transform().position() + Vector3(1.0f * kDt, 0, 0));
    world.Step(kDt);
  }
  EXPECT_NEAR(Feet().x - startX, 1.0f, 0.05f) << "carried one metre";
  EXPECT_NEAR(Feet().y, 1.0f, 0.03f);

  // Leaving it (a jump) keeps the platform's speed.
  motor->ForceUnground(0.1f);
  platform.transform().set_position(platform.transform().position() + Vector3(1.0f * kDt, 0, 0));
  world.Step(kDt);
  EXPECT_NEAR(motor->BaseVelocity.x, 1.0f, 0.01f);
}

// A turntable spun a quarter turn about its centre: a rider off the axis is
// carried a quarter round and turned with it; one on the axis turns in place.
TEST_F(MotorScene, TurnsWithARotatingPlatform) {
  for (float offset : {2.0f, 0.0f}) {
    auto& platform = world.Spawn("turntable");
    platform.transform().set_position({20, 0.5f, 0});
    platform.AddComponent<BoxCollider>().set_size({8, 1, 8});
    Spawn({20 + offset, 1.0f, 0});
    Run(0.5);
    ASSERT_EQ(motor->GroundingStatus().GroundCollider, platform.GetComponent<BoxCollider>()) << offset;
    for (int i = 0; i < 50; ++i) {
      platform.transform().set_rotation(Quaternion::Euler(0, 90.0f * (i + 1) / 50, 0));
      world.Step(kDt);
    }
    EXPECT_NEAR(Feet().x, 20, 0.05f) << offset;
    EXPECT_NEAR(Feet().z, -offset, 0.05f) << "a quarter turn about y takes +x to -z";
    EXPECT_NEAR(Quaternion::Angle(motor->TransientRotation(), Quaternion::Euler(0, 90, 0)), 0, 1.0f) << offset;
    motor->gameObject().SetActive(false);
    platform.SetActive(false);
  }
}

// A character standing still asks the same questions step after step; whatever
// changes about the ground under it, it sees at the next step. Each case rests
// on a ledge 2 m over the floor, then the ledge changes.
TEST_F(MotorScene, AtRestSeesEveryChangeOfTheGroundUnderIt) {
  struct Case {
    const char* change;
    std::function<void(SceneObject&, BoxCollider&)> apply;
    float landsAt;  // feet height after the change
  };
  const std::vector<Case> cases = {
      {"none", [](SceneObject&, BoxCollider&) {}, 2.0f},
      {"disabled", [](SceneObject&, BoxCollider& b) { b.set_enabled(false); }, 0.0f},
      {"moved down", [](SceneObject& o, BoxCollider&) { o.transform().set_position({30, 0.5f, 0}); }, 1.0f},
      {"shape lowered", [](SceneObject&, BoxCollider& b) { b.set_center({0, -0.5f, 0}); }, 1.5f},
      // The last shape and object may be made where the first ones were.
      {"resized twice in one step",
       [](SceneObject&, BoxCollider& b) {
         b.set_size({4, 0.6f, 4});
         b.set_size({4, 0.2f, 4});
       },
       1.6f},
      {"replaced by a thinner collider",
       [](SceneObject& o, BoxCollider& b) {
         b.set_enabled(false);
         o.AddComponent<BoxCollider>().set_size({4, 0.2f, 4});
       },
       1.6f},
      {"made a trigger", [](SceneObject&, BoxCollider& b) { b.set_isTrigger(true); }, 0.0f},
      {"moved to a layer the motor ignores", [](SceneObject& o, BoxCollider&) { o.set_layer(9); }, 0.0f},
      {"its layer no longer collides",
       [](SceneObject&, BoxCollider&) { Physics::IgnoreLayerCollision(0, 8, true); }, 0.0f},
  };
  for (const Case& c : cases) {
    Physics::IgnoreLayerCollision(0, 8, false);
    auto& ledge = world.Spawn("ledge");
    ledge.set_layer(8);
    ledge.transform().set_position({30, 1.5f, 0});
    auto& box = ledge.AddComponent<BoxCollider>();
    box.set_size({4, 1, 4});
    Spawn({30, 2.0f, 0});
    motor->CollidableLayers = ~(1 << 9);
    Run(0.5f);
    ASSERT_TRUE(motor->GroundingStatus().IsStableOnGround) << c.change;
    ASSERT_NEAR(Feet().y, 2.0f, 0.02f) << c.change;
    Run(0.2f);  // at rest: the same questions again
    c.apply(ledge, box);
    Run(1.0f);
    EXPECT_NEAR(Feet().y, c.landsAt, 0.03f) << c.change;
    EXPECT_TRUE(motor->GroundingStatus().IsStableOnGround) << c.change;
    motor->gameObject().SetActive(false);
    ledge.SetActive(false);
  }
  Physics::IgnoreLayerCollision(0, 8, false);
}

// A body that comes to lie in a resting character pushes it out, whether it
// is made there or moved there from close beside it, and one that leaves lets
// it stand where it was.
TEST_F(MotorScene, AtRestIsPushedByWhatArrivesInIt) {
  for (const float besideX : {0.0f, 1.25f}) {
    Spawn({0, 0, 0});
    Run(0.5f);
    ASSERT_NEAR(Feet().x, 0, 1e-3f) << besideX;
    auto& crate = world.Spawn("crate");
    crate.transform().set_position({besideX > 0 ? besideX : 0.7f, 1, 0});
    crate.AddComponent<BoxCollider>().set_size({1, 2, 1});
    if (besideX > 0) {
      Run(0.2f);
      ASSERT_NEAR(Feet().x, 0, 1e-3f) << "a crate beside it does not push";
    }
    crate.transform().set_position({0.7f, 1, 0});
    Run(0.1f);
    EXPECT_LT(Feet().x, 0.7f - 0.5f - 0.5f + 0.02f) << "out of the crate " << besideX;
    const float pushed = Feet().x;
    crate.SetActive(false);
    Run(0.2f);
    EXPECT_NEAR(Feet().x, pushed, 1e-4f) << besideX;
    Collider* found[8];
    EXPECT_EQ(motor->CharacterOverlap({0.7f, -0.1f, 0}, Quaternion::identity, found, -1), 1) << "the floor alone";
    motor->gameObject().SetActive(false);
  }
}

// A character held still in the air sees ground that comes within its probe's
// reach, whether it is made there or moved there from beside it.
TEST_F(MotorScene, HeldInTheAirSeesGroundArriveUnderIt) {
  struct Hover : ICharacterController {
    void UpdateVelocity(Vector3& v, float) override { v = Vector3::zero; }
  } hover;
  for (const float besideX : {0.0f, 1.2f}) {
    Spawn({40, 1, 0});
    motor->CharacterController = &hover;
    Run(0.2f);
    ASSERT_FALSE(motor->GroundingStatus().FoundAnyGround) << besideX;
    auto& plate = world.Spawn("plate");
    plate.transform().set_position({40 + besideX, 0.87f, 0});
    plate.AddComponent<BoxCollider>().set_size({1, 0.2f, 1});
    if (besideX > 0) {
      Run(0.2f);
      ASSERT_FALSE(motor->GroundingStatus().FoundAnyGround) << "a plate beside it is no ground";
    }
    plate.transform().set_position({40, 0.87f, 0});  // its top 3 cm under the feet
    Run(0.1f);
    EXPECT_TRUE(motor->GroundingStatus().FoundAnyGround) << besideX;
    EXPECT_EQ(motor->GroundingStatus().GroundCollider, plate.GetComponent<BoxCollider>()) << besideX;
    // Nearer ground made on top of it is found in its place.
    auto& shim = world.Spawn("shim");
    shim.transform().set_position({40, 0.98f, 0});
    shim.AddComponent<BoxCollider>().set_size({1, 0.02f, 1});
    Run(0.1f);
    EXPECT_EQ(motor->GroundingStatus().GroundCollider, shim.GetComponent<BoxCollider>()) << besideX;
    motor->gameObject().SetActive(false);
    plate.SetActive(false);
    shim.SetActive(false);
  }
}

// A character that solves no movement is not pushed out of what comes into it,
// but hears it, whether it is made there or moved there from beside it.
TEST_F(MotorScene, AtRestHearsWhatComesToOverlapIt) {
  struct Toucher : ICharacterController {
    int touches = 0;
    void UpdateVelocity(Vector3& v, float) override { v = Vector3::zero; }
    void OnDiscreteCollisionDetected(Collider&) override { ++touches; }
  } toucher;
  for (const float besideX : {0.0f, 1.25f}) {
    Spawn({60, 0, 0});
    motor->CharacterController = &toucher;
    motor->SetMovementCollisionsSolvingActivation(false);
    motor->DiscreteCollisionEvents = true;
    toucher.touches = 0;
    Run(0.2f);
    ASSERT_EQ(toucher.touches, 0) << "the floor under it is no overlap";
    auto& crate = world.Spawn("crate");
    crate.transform().set_position({60 + (besideX > 0 ? besideX : 0.7f), 1, 0});
    crate.AddComponent<BoxCollider>().set_size({1, 2, 1});
    if (besideX > 0) {
      Run(0.2f);
      ASSERT_EQ(toucher.touches, 0) << "a crate beside it is no overlap";
    }
    crate.transform().set_position({60.7f, 1, 0});
    Run(0.1f);
    EXPECT_GT(toucher.touches, 0) << besideX;
    EXPECT_NEAR(Feet().x, 60, 1e-3f) << besideX;
    motor->gameObject().SetActive(false);
    crate.SetActive(false);
  }
}

TEST_F(MotorScene, OverlapQueryIgnoresItselfAndTriggers) {
  Block("ceiling", {-1, 1.5f, -1}, {1, 3, 1});
  auto& trigger = world.Spawn("zone");
  auto& box = trigger.AddComponent<BoxCollider>();
  box.set_size({3, 3, 3});
  box.set_isTrigger(true);
  Spawn({0, 0, 0});
  world.Step(kDt);
  Collider* found[8];
  EXPECT_EQ(motor->CharacterOverlap({0, -0.1f, 0}, Quaternion::identity, found, -1), 2) << "floor and ceiling";
  EXPECT_EQ(motor->CharacterOverlap({5, -0.1f, 0}, Quaternion::identity, found, -1), 1);
  EXPECT_EQ(motor->CharacterOverlap({5, 3, 0}, Quaternion::identity, found, -1), 0);
}

}  // namespace
}  // namespace engine
