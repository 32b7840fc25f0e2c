/*
 * Runs the camera brain and the impulse system in a small stepped world and checks what reaches
 * the output camera. The fixture owns one output object with a camera and its brain, and each test
 * adds virtual cameras around it. Nothing shows until the world is stepped, so the tests change
 * priorities or fire impulses first, step, and then read the output.
 */
#include "engine/render/VirtualCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

struct Rig : ::testing::Test {
  testing::World world;
  // Members are initialised in declaration order, so the world has to stand before the objects
  // spawned in it.
  SceneObject& output = world.Spawn("output");
  Camera& camera = output.AddComponent<Camera>();
  CameraBrain& brain = output.AddComponent<CameraBrain>();

  VirtualCamera& Add(const char* name, Vector3 at, int priority, float fov = 60) {
    auto& vc = world.Spawn(name).AddComponent<VirtualCamera>();
    vc.transform().set_position(at);
    vc.priority = priority;
    vc.fieldOfView = fov;
    return vc;
  }
};

TEST_F(Rig, HighestPriorityDrivesAndSwitchesBlendOverTheSetTime) {
  brain.defaultBlend = 1;
  auto& low = Add("low", {0, 0, 0}, 5, 40);
  auto& high = Add("high", {10, 0, 0}, 10, 80);
  world.Step(0.1f);
  EXPECT_EQ(brain.activeVirtualCamera(), &high);
  EXPECT_EQ(output.transform().position(), (Vector3{10, 0, 0})) << "the first camera is a cut";
  EXPECT_TRUE(high.IsLive());
  EXPECT_FALSE(low.IsLive());

  low.priority = 20;
  world.Step(0.1f);
  EXPECT_EQ(brain.activeVirtualCamera(), &low);
  EXPECT_TRUE(brain.isBlending());
  // The step that made the switch counts as time zero, so two more put t at 0.2: 3 * 0.04 - 2 *
  // 0.008 = 0.104.
  world.StepFrames(2, 0.1f);  // a fifth of the time: eased, 3t² - 2t³ of the way, not t
  EXPECT_NEAR(output.transform().position().x, 10 - 10 * 0.104f, 1e-3f);
  EXPECT_NEAR(camera.fieldOfView, 80 - 40 * 0.104f, 1e-3f);
  world.StepFrames(3, 0.1f);  // halfway: the eased blend is at the middle
  EXPECT_NEAR(output.transform().position().x, 5, 1e-3f);
  EXPECT_NEAR(camera.fieldOfView, 60, 1e-3f);
  // Eleven steps of 0.1 since the switch pass the blend time of 1, so the end values can be
  // compared exactly.
  world.StepFrames(6, 0.1f);
  EXPECT_FALSE(brain.isBlending());
  EXPECT_EQ(output.transform().position(), (Vector3{0, 0, 0}));
  EXPECT_FLOAT_EQ(camera.fieldOfView, 40);

  // Disabling the live camera hands the view back; equal priorities go to the newest.
  low.set_enabled(false);
  // With low disabled, twin ties with high at 10 and wins as the later one.
  auto& twin = Add("twin", {0, 5, 0}, 10);
  brain.defaultBlend = 0;
  world.Step(0.1f);
  EXPECT_EQ(brain.activeVirtualCamera(), &twin);
  EXPECT_EQ(output.transform().position(), (Vector3{0, 5, 0})) << "a zero blend cuts";
  // This turns off the whole object, where low lost only its component.
  twin.gameObject().SetActive(false);
  world.Step(0.1f);
  EXPECT_EQ(brain.activeVirtualCamera(), &high);
}

TEST_F(Rig, ImpulsesShakeListenersAndDecayToNothing) {
  auto& vc = Add("main", {0, 0, 0}, 10);
  vc.gameObject().AddComponent<CameraImpulseListener>();
  auto& far = Add("far", {0, 0, 500}, 1);
  far.gameObject().AddComponent<CameraImpulseListener>();
  auto& source = vc.gameObject().AddComponent<CameraImpulseSource>();
  source.sustainTime = 0.15f;
  source.decayTime = 0.5f;
  source.frequency = 0;  // a steady push shows the envelope alone
  world.Step(0.02f);
  source.GenerateImpulse(2.0f);

  auto shake = [&] { return vc.GetComponent<CameraImpulseListener>()->Displacement().y; };
  EXPECT_FLOAT_EQ(shake(), -2);
  EXPECT_EQ(far.GetComponent<CameraImpulseListener>()->Displacement(), Vector3::zero) << "beyond its reach";
  world.StepSeconds(0.1);
  EXPECT_FLOAT_EQ(shake(), -2) << "holds through the sustain";
  float previous = 2;
  // The impulse is 0.2 to 0.6 old in these rounds, inside the decay that runs from 0.15 to 0.65,
  // so each reading must be smaller.
  for (int i = 0; i < 5; ++i) {
    world.StepSeconds(0.1);
    float now = std::abs(shake());
    EXPECT_LT(now, previous);
    previous = now;
  }
  // At an age of 0.8 the impulse is over and must also have left the system's list.
  world.StepSeconds(0.2);
  EXPECT_EQ(shake(), 0);
  EXPECT_EQ(VirtualCameraSystem::Current().activeImpulses(), 0u);

  // A listener moves the view the brain shows.
  source.GenerateImpulseWithVelocity({0.5f, 0, 0});
  world.Step(0.02f);
  EXPECT_NEAR(output.transform().position().x, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace engine
