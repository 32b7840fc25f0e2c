// The local player's motor controller driving a kinematic capsule through
// Bullet on small block maps.
#include "game/player/MyCharacterController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/TestShapes.h"
#include "game/app/PlayerConfig.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {
namespace {

using engine::KinematicCharacterMotor;
using engine::Vector3;
using Motion = MyCharacterController::CharacterState;

// Fifty updates a second, so Run(0.2f) makes ten steps.
constexpr float kDt = 0.02f;

float Horizontal(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

struct ControllerScene : ::testing::Test {
  engine::testing::World world;
  PlayerConfig config;
  KinematicCharacterMotor* motor = nullptr;
  MyCharacterController* controller = nullptr;
  PlayerCharacterInputs inputs;

  ControllerScene() { engine::testing::SpawnMesh(world, "floor", engine::testing::FloorMesh(40, 0), 8); }

  // The motor is added first because SetInitialValues needs a reference to it. A second call
  // redirects both pointers but leaves the earlier player in the world.
  void Spawn(Vector3 feet) {
    auto& o = world.Spawn("player");
    o.transform().set_position(feet);
    motor = &o.AddComponent<KinematicCharacterMotor>();
    controller = &o.AddComponent<MyCharacterController>();
    controller->SetInitialValues(*motor, config);
    controller->SetWeaponWeight(0.5f);
  }
  void Block(Vector3 lo, Vector3 hi) {
    auto mesh = std::make_shared<engine::CollisionMesh>();
    engine::testing::AddBox(*mesh, lo, hi);
    engine::testing::SpawnMesh(world, "block", mesh, 8);
  }
  // A ramp rising along +x from x0 at `degrees`.
  void Ramp(float x0, float degrees, float z = 0) {
    const float len = 10, rise = len * std::tan(degrees * engine::Mathf::Deg2Rad);
    auto mesh = std::make_shared<engine::CollisionMesh>();
    // u is half the slope and v half the width, so the quad is centred on the slope's middle and
    // spans x0 to x0 + 10 and z - 2 to z + 2. At 45 degrees its upper edge is at height 10.
    const Vector3 u(len * 0.5f, rise * 0.5f, 0), v(0, 0, 2);
    engine::testing::AddQuad(*mesh, Vector3(x0, 0, z) + u, v, u);
    engine::testing::SpawnMesh(world, "ramp", mesh, 8);
  }
  // One frame: the inputs, then one motor update.
  void Step() {
    // The same inputs go in again each frame until the test changes them, so a held button needs
    // no further code.
    controller->SetInputs(inputs);
    world.Step(kDt);
  }
  void Run(float seconds) {
    // Rounding matters: a float quotient just under a whole number would lose a frame if it were
    // merely cut off.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) Step();
  }
  bool Stable() const { return motor->GroundingStatus().IsStableOnGround; }
  Vector3 Feet() const { return motor->TransientPosition(); }
};

TEST_F(ControllerScene, GroundSpeedFollowsTheStickAtOnceWithTheWeaponWeight) {
  struct Case {
    float forward;
    bool sprint, crouch, aim;
    float speed;
  } cases[] = {
      {1, false, false, false, config.runSpeed},
      {0.5f, false, false, false, config.runSpeed * 0.5f},
      {1, true, false, false, config.sprintSpeed},
      {1, false, true, false, config.CrouchSpeed},
      {1, false, false, true, config.runSpeed},  // aiming on the ground keeps the run speed
      {0, false, false, false, 0},
  };
  Spawn({0, 0, 0});
  // Lets the capsule settle first, since the gait speeds under test hold only on stable ground.
  Run(0.2f);
  ASSERT_TRUE(Stable());
  for (const Case& c : cases) {
    inputs = {};
    inputs.MoveAxisForward = c.forward;
    inputs.SprintDown = c.sprint;
    inputs.CrouchDown = c.crouch;
    inputs.AimDown = c.aim;
    Step();
    // The weapon's 0.5 scales with the stick like the speed does: half a stick expects half the
    // run speed plus 0.25, and a released one expects exactly nothing.
    const float weight = c.forward == 0 ? 0 : 0.5f * c.forward;
    EXPECT_NEAR(motor->BaseVelocity.z, c.speed + weight, 1e-3f) << c.forward << c.sprint << c.crouch << c.aim;
    EXPECT_NEAR(motor->BaseVelocity.x, 0, 1e-3f);
    // Five updates without crouch let the capsule stand up again, so the crouch case does not slow
    // the next one.
    inputs.CrouchDown = false;
    Run(0.1f);
  }
}

TEST_F(ControllerScene, TheMoveFollowsTheCameraYaw) {
  Spawn({0, 0, 0});
  Run(0.2f);
  inputs.MoveAxisForward = 1;
  // The pitch is there to show that it costs no speed: a forward vector merely projected onto the
  // ground would keep only cos 30, about 0.87 of it.
  inputs.CameraRotation = engine::Quaternion::Euler(30, 90, 0);  // pitched down, facing +x
  Step();
  EXPECT_NEAR(motor->BaseVelocity.x, config.runSpeed + 0.5f, 1e-3f);
  EXPECT_NEAR(motor->BaseVelocity.z, 0, 1e-3f);
}

TEST_F(ControllerScene, AimSpeedOnlyInTheLandingUpdate) {
  Spawn({0, 0, 0});
  Run(0.2f);
  inputs.MoveAxisForward = 1;
  inputs.AimDown = true;
  ASSERT_TRUE(controller->DoJump());
  Step();  // the take-off, still grounded when probed
  Step();
  ASSERT_FALSE(Stable()) << "took off";
  EXPECT_EQ(motor->MaxStableSlopeAngle, 50);
  // The cap of 200 updates, four seconds, turns a landing that never comes into a failed assertion
  // instead of an endless loop.
  int frames = 0;
  while (!Stable() && frames++ < 200) Step();
  ASSERT_TRUE(Stable());
  EXPECT_NEAR(Horizontal(motor->BaseVelocity), config.InAimSpeed + 0.5f, 1e-3f) << "the landing update";
  Step();
  EXPECT_NEAR(Horizontal(motor->BaseVelocity), config.runSpeed + 0.5f, 1e-3f) << "the next one";
  EXPECT_EQ(motor->MaxStableSlopeAngle, 70) << "flat ground again";
}

TEST_F(ControllerScene, InTheAirAReleasedStickStopsAndAHeldOneAcceleratesTowardFour) {
  // High enough to stay airborne throughout: at the controller's default gravity of 15, a fall of
  // 1.5 s covers about 17 units.
  Spawn({0, 30, 0});
  inputs.MoveAxisForward = 1;
  Run(1.0f);
  ASSERT_FALSE(motor->GroundingStatus().FoundAnyGround);
  const float after1s = Horizontal(motor->BaseVelocity);
  EXPECT_GT(after1s, 3.8f);
  EXPECT_LE(after1s, 4.0f) << "the weight does not raise the air target";
  Run(0.5f);
  EXPECT_LE(Horizontal(motor->BaseVelocity), 4.0f);
  const float fall = motor->BaseVelocity.y;
  inputs.MoveAxisForward = 0;
  Step();
  // Compared exactly, because the horizontal speed must vanish in a single update and not fade
  // out.
  EXPECT_EQ(Horizontal(motor->BaseVelocity), 0);
  EXPECT_LT(motor->BaseVelocity.y, fall) << "gravity goes on";
}

TEST_F(ControllerScene, CrouchLastsUnderALowBlockUntilTheHeadIsFree) {
  // The underside at 1.5 lies between the default crouched height of 1.26 and the standing 1.8.
  Block({1, 1.5f, -2}, {3, 2.5f, 2});  // room for the crouched capsule only
  Spawn({0, 0, 0});
  Run(0.2f);
  inputs.CrouchDown = true;
  Step();
  EXPECT_NEAR(motor->CapsuleHeight(), config.CrouchHeight, 1e-5f);
  inputs.MoveAxisRight = 1;
  // The time is distance over speed, crouch speed plus weapon weight, so the walk ends near x = 2,
  // the middle of the block. The bounds 1.3 and 2.7 keep a capsule of radius 0.23 wholly beneath
  // it.
  Run((2.0f) / (config.CrouchSpeed + 0.5f));  // walk under the block
  ASSERT_GT(Feet().x, 1.3f);
  ASSERT_LT(Feet().x, 2.7f);
  inputs.MoveAxisRight = 0;
  inputs.CrouchDown = false;
  Run(0.2f);
  EXPECT_TRUE(controller->isCrouching()) << "the head would be in the block";
  EXPECT_NEAR(motor->CapsuleHeight(), config.CrouchHeight, 1e-5f);
  inputs.MoveAxisRight = 1;
  Run(1.0f);
  ASSERT_GT(Feet().x, 3.5f);
  EXPECT_FALSE(controller->isCrouching()) << "stood up once free";
  EXPECT_NEAR(motor->CapsuleHeight(), config.height, 1e-5f);
}

// 70 degrees while the ground is flat enough to jump from, 50 otherwise.
TEST_F(ControllerScene, JumpAndSlopeLimitFollowTheFlatGroundRule) {
  struct Case {
    float degrees;
    bool jump;
    float limit;
  } cases[] = {
      {0, true, 70},
      {45, true, 70},   // normal y 0.71 > 0.5
      {56, true, 70},   // 0.56: flat, and stable under 70
      {62, false, 50},  // 0.47: not flat, so not stable either
  };
  float z = -20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // Lanes lie 6 apart and ramps are 4 wide, so neighbours leave a gap of 2 and no case touches
    // another's ramp.
    z += 6;
    if (c.degrees > 0) Ramp(0, c.degrees, z);
    // The previous case's player has to be switched off here, before Spawn overwrites the only
    // pointer to it.
    if (controller != nullptr) controller->gameObject().SetActive(false);
    // Starts 0.3 above the slope's surface at x = 2, for example at 2.3 on the 45 degree ramp, and
    // then drops onto it.
    Spawn({2, 2.0f * std::tan(c.degrees * engine::Mathf::Deg2Rad) + 0.3f, z});
    Run(0.5f);
    EXPECT_EQ(controller->IsOnFlat(), c.jump);
    EXPECT_EQ(motor->MaxStableSlopeAngle, c.limit);
    EXPECT_EQ(controller->DoJump(), c.jump);
    if (c.jump) {
      Step();
      EXPECT_GT(motor->BaseVelocity.y, config.jumpSpeed * 0.9f);
    }
  }
}

TEST_F(ControllerScene, AMapOfOtherGravityKeepsTheFlatGroundRuleOff) {
  // The map exists before the player does. The ramp is the same 62 degrees that refuses a jump in
  // the test above, so the different outcome comes from gravityMul alone.
  auto& map = world.Spawn("map").AddComponent<WorldHolderScript>();
  map.gravityMul = 0.5f;
  Ramp(0, 62);  // not flat enough to jump from under the usual rule
  Spawn({2, 2.0f * std::tan(62 * engine::Mathf::Deg2Rad) + 0.3f, 0});
  Run(0.5f);
  EXPECT_TRUE(controller->IsOnFlat());
  EXPECT_EQ(motor->MaxStableSlopeAngle, 70);
  EXPECT_TRUE(controller->DoJump());
}

TEST_F(ControllerScene, NothingMovesWhileDead) {
  Spawn({0, 5, 0});
  // One update in mid-air before the death, so that the zero velocity checked later is not just
  // the starting value.
  world.Step(kDt);
  controller->TransitionToState(Motion::Dead);
  EXPECT_FALSE(motor->CapsuleCollisionsActivated());
  EXPECT_FALSE(motor->DiscreteCollisionEvents) << "a dead body asks for no overlaps";
  inputs.MoveAxisForward = 1;
  const Vector3 start = Feet();
  Run(1.0f);
  EXPECT_EQ(Feet(), start) << "no fall, no walk";
  EXPECT_EQ(motor->BaseVelocity, Vector3::zero);
  EXPECT_EQ(controller->moveInputVector(), Vector3::zero);
  // Reviving must restore what death switched off, both the capsule's collisions and the overlap
  // events, and the fall must resume.
  controller->TransitionToState(Motion::Default);
  EXPECT_TRUE(motor->CapsuleCollisionsActivated());
  EXPECT_TRUE(motor->DiscreteCollisionEvents);
  Run(0.5f);
  EXPECT_LT(Feet().y, start.y);
}

}  // namespace
}  // namespace vexel
