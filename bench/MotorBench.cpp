// One physics step of the local player's kinematic motor driven by its
// controller, walking on a block floor, beside the engine's character
// controller moving the same capsule by the same walk and gravity.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "engine/physics/TestShapes.h"
#include "game/app/PlayerConfig.h"
#include "game/player/MyCharacterController.h"

namespace {

using engine::Vector3;

constexpr float kDt = 0.02f;

// 1600 unit blocks in one mesh, from -20 to 20 along x and z, with their tops at y = 0.
struct Floor {
  engine::testing::World world;
  Floor() {
    auto mesh = std::make_shared<engine::CollisionMesh>();
    for (int x = -20; x < 20; ++x)
      for (int z = -20; z < 20; ++z) engine::testing::AddBox(*mesh, Vector3(x, -1, z), Vector3(x + 1, 0, z + 1));
    engine::testing::SpawnMesh(world, "blocks", mesh, 8);
  }
};

void BM_MotorStepWithItsController(benchmark::State& state) {
  Floor f;
  auto& o = f.world.Spawn("player");
  auto& motor = o.AddComponent<engine::KinematicCharacterMotor>();
  auto& controller = o.AddComponent<vexel::MyCharacterController>();
  // The controller gets its motor and settings before the first step, in which its start runs.
  controller.SetInitialValues(motor, vexel::PlayerConfig());
  f.world.Step(kDt);  // its start
  vexel::PlayerCharacterInputs walk;
  walk.MoveAxisForward = 1;
  int steps = 0;
  for (auto _ : state) {
    controller.SetInputs(walk);
    motor.UpdateMotor(kDt);
    // 200 steps are 4 simulated seconds. From z = -15 to the floor's edge at z = 20 is 35 units,
    // so a walker slower than 8.75 units a second stays on the blocks.
    if (++steps % 200 == 0) motor.SetPosition({0, 0, -15});
  }
  benchmark::DoNotOptimize(motor.TransientPosition());
}
BENCHMARK(BM_MotorStepWithItsController);

void BM_CharacterControllerStep(benchmark::State& state) {
  Floor f;
  const vexel::PlayerConfig config;
  auto& o = f.world.Spawn("player");
  auto& cc = o.AddComponent<engine::CharacterController>();
  cc.set_radius(config.colliderRadius);
  cc.set_height(config.height);
  // A centre at half the height puts the capsule's bottom at the object's position.
  cc.set_center({0, config.height * 0.5f, 0});
  f.world.Step(kDt);
  Vector3 velocity;
  int steps = 0;
  for (auto _ : state) {
    // The right-hand side is worked out before the assignment, so velocity.y is still last step's:
    // on the ground it restarts at 0, in the air it drops by 15 * 0.02 = 0.3 a step.
    velocity = {0, cc.isGrounded() ? 0 : velocity.y - 15 * kDt, config.runSpeed};
    cc.Move(velocity * kDt);
    if (++steps % 200 == 0) o.transform().set_position({0, 0, -15});
  }
  benchmark::DoNotOptimize(o.transform().position());
}
BENCHMARK(BM_CharacterControllerStep);

}  // namespace
