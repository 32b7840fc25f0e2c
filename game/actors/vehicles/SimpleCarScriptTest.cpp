// The car on Bullet wheels: the throttle, brake and reverse rules, the motor
// fading at top speed, the steering and its return, the wheel models' spin;
// then on two clients of the in-process room, who sends the state and the
// followers easing to it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/actors/vehicles/AntiRollScript.h"
#include "game/actors/vehicles/SimpleCarScript.h"
#include "game/actors/vehicles/testing/VehicleRoom.h"
#include "game/net/PhotonStream.h"

namespace vexel {
namespace {

using engine::Vector3;

// A car whose driver's input is set by the test.
struct TestCar : SimpleCarScript {
  Controls in;
  std::vector<int32_t> guiSeats;  // the seats of the GUI passes run
  void TransportDrive(int32_t seat) override {
    if (seat == 0) DriveCar(in);
  }
  void TransportGUI(int32_t seat) override { guiSeats.push_back(seat); }
};

constexpr float kMotor = 1500, kBrake = 3000, kFriction = 50;

// A 1000 kg body on four wheels (rear-driven, front-steered) at `at`.
TestCar& BuildCar(engine::testing::World& world, const Vector3& at) {
  engine::SceneObject& car = world.Spawn("car");
  car.set_tag("Transport");
  car.transform().set_position(at);
  car.AddComponent<engine::BoxCollider>().set_size({2, 0.5f, 4});
  car.AddComponent<engine::Rigidbody>().set_mass(1000);
  auto& script = car.AddComponent<TestCar>();
  script.motorTorque = kMotor;
  script.frictionTorque = kFriction;
  script.isWheelDriven = {false, false, true, true};
  script.wheelMaxRotateAngle = {25, 25, 0, 0};
  script.wheelBrakeTorque = {kBrake, kBrake, kBrake, kBrake};
  for (Vector3 p : {Vector3(-0.9f, -0.2f, 1.5f), Vector3(0.9f, -0.2f, 1.5f), Vector3(-0.9f, -0.2f, -1.5f),
                    Vector3(0.9f, -0.2f, -1.5f)}) {
    engine::SceneObject& wheel = world.Spawn("wheel", &car.transform());
    wheel.transform().set_localPosition(p);
    wheel.AddComponent<engine::WheelCollider>().set_radius(0.35f);
    script.wheelsPhysGO.emplace_back(&wheel);
    engine::SceneObject& model = world.Spawn("model", &car.transform());
    model.transform().set_localPosition(p);
    script.wheelsModels.emplace_back(&model);
  }
  engine::SceneObject& rule = world.Spawn("steering wheel", &car.transform());
  rule.transform().set_localEulerAngles({20, 0, 0});
  script.ruleGO = &rule;
  return script;
}

class CarOnGround : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& floor = world.Spawn("floor");
    floor.transform().set_position({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().set_size({400, 1, 400});
    car = &BuildCar(world, {0, 1, 0});
    world.Step();
    // The local player (none here: online id -1) takes the driver's seat.
    car->driversId[0] = -1;
    car->driversGO[0] = &world.Spawn("driver");
    world.StepSeconds(1);  // settles on its wheels
    for (size_t i = 0; i < 4; ++i) ASSERT_TRUE(W(i).isGrounded()) << i;
  }
  engine::WheelCollider& W(size_t i) { return *car->wheelsPhys[i]; }
  float ZSpeed() { return car->GetComponent<engine::Rigidbody>()->velocity().z; }
  // Holds the input until `until` holds or `seconds` pass.
  template <class Until>
  void Hold(float vertical, float seconds, Until until) {
    car->in.vertical = vertical;
    for (int f = 0; f < static_cast<int>(seconds / 0.02f) && !until(); ++f) world.Step();
  }

  engine::testing::World world;
  TestCar* car = nullptr;
};

TEST_F(CarOnGround, ThrottleDrivesAndPushingAgainstTheRollBrakesFirst) {
  Hold(1, 2, [] { return false; });
  EXPECT_GT(car->transform().position().z, 1.0f);
  EXPECT_GT(car->meanRPM, 10.0f);
  for (size_t i : {0u, 1u}) EXPECT_EQ(W(i).motorTorque(), 0.0f) << "a free wheel";
  for (size_t i : {2u, 3u}) {
    EXPECT_GT(W(i).motorTorque(), 0.0f);
    EXPECT_LT(W(i).motorTorque(), kMotor) << "weaker as the wheels spin up";
  }
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(W(i).brakeTorque(), 0.0f);

  // Reverse while rolling forwards brakes every wheel, motors off.
  Hold(-1, 0.04f, [] { return false; });
  ASSERT_GT(car->meanRPM, 10.0f);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(W(i).motorTorque(), 0.0f);
    EXPECT_EQ(W(i).brakeTorque(), kBrake);
  }
  // Once the roll is slow enough, reverse drives backwards.
  Hold(-1, 6, [&] { return car->meanRPM < -10; });
  ASSERT_LT(car->meanRPM, -10.0f);
  EXPECT_LT(ZSpeed(), 0.0f);
  EXPECT_LT(W(2).motorTorque(), 0.0f);

  // The same the other way: throttle while rolling backwards brakes.
  Hold(1, 0.04f, [] { return false; });
  EXPECT_EQ(W(2).motorTorque(), 0.0f);
  EXPECT_EQ(W(2).brakeTorque(), kBrake);

  // No input: every wheel gets the friction brake.
  Hold(0, 0.04f, [] { return false; });
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(W(i).motorTorque(), 0.0f);
    EXPECT_EQ(W(i).brakeTorque(), kFriction);
  }
}

TEST_F(CarOnGround, TheMotorFadesWithTheWheelSpeedAndStopsAtTheTopSpeed) {
  car->maxRPM = 200;
  car->in.vertical = 1;
  for (int f = 0; f < 50; ++f) {
    const float rpm = car->meanRPM;  // what this frame's controls see
    world.Step();
    EXPECT_FLOAT_EQ(W(2).motorTorque(), kMotor * std::max(0.0f, 1 - std::fabs(rpm) / 200)) << f;
  }
  // Pushed past the top speed, the motor gives nothing.
  car->GetComponent<engine::Rigidbody>()->set_velocity({0, 0, 12});
  world.Step();
  ASSERT_GE(car->meanRPM, 200.0f);
  world.Step();
  EXPECT_EQ(W(2).motorTorque(), 0.0f);
}

TEST_F(CarOnGround, SteeringStepsWithThePhysicsStepAndReturnsToTheMiddle) {
  ASSERT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
  struct Frame {
    float horizontal;
    bool right, left;
    float rule;
  };
  // Steps of 15 × 0.02; a light touch of the stick does not steer; back in the middle it stays there.
  const Frame frames[] = {{0, true, false, 0.3f},  {0.5f, false, false, 0.6f}, {0, true, false, 0.9f},
                          {0, true, false, 1.0f},  {0.1f, false, false, 0.7f}, {0, false, false, 0.4f},
                          {0, false, false, 0.1f}, {0, false, false, 0.0f},    {0, false, false, 0.0f},
                          {-1, false, false, -0.3f}, {0, false, true, -0.6f}};
  for (const Frame& f : frames) {
    car->in.horizontal = f.horizontal;
    car->in.right = f.right;
    car->in.left = f.left;
    world.Step();
    EXPECT_NEAR(car->ruleRotate, f.rule, 1e-5f);
    EXPECT_NEAR(W(0).steerAngle(), 25 * f.rule, 1e-4f);
    EXPECT_EQ(W(2).steerAngle(), 0.0f) << "a rear wheel does not steer";
    EXPECT_TRUE(W(0).transform().localRotation() == engine::Quaternion::Euler(0, 25 * f.rule, 0));
    EXPECT_TRUE(car->ruleGO->transform().localRotation() == engine::Quaternion::Euler(20, 30 * f.rule, 0));
  }
}

// A wheel in the air keeps its roll from frame to frame; its model still turns with its steering.
TEST(SimpleCar, AStillWheelsModelTurnsWithItsSteering) {
  engine::testing::World world;
  TestCar& car = BuildCar(world, {0, 50, 0});
  world.Step();
  engine::WheelCollider& wheel = *car.wheelsPhys[0];
  for (float steer : {20.0f, 20.0f, -10.0f, 0.0f}) {
    wheel.transform().set_localRotation(engine::Quaternion::Euler(0, steer, 0));  // as the driver's steering does
    world.Step();
    ASSERT_EQ(wheel.rpm(), 0.0f);
    EXPECT_TRUE(car.wheelsModels[0]->transform().localRotation() ==
                engine::Quaternion::Euler(0, wheel.transform().localEulerAngles().y, car.wheelsRotateAngle[0]))
        << steer;
  }
}

TEST_F(CarOnGround, WheelModelsSpinWithTheRpmWrappedToAHalfTurn) {
  Hold(1, 1.5f, [] { return false; });
  for (int f = 0; f < 20; ++f) {
    const float before = car->wheelsRotateAngle[2];
    world.Step();
    float expected = before + W(2).rpm() * 0.02f * 6;
    while (expected > 180) expected -= 360;
    while (expected < -180) expected += 360;
    EXPECT_NEAR(car->wheelsRotateAngle[2], expected, 1e-3f);
    EXPECT_LE(std::fabs(car->wheelsRotateAngle[2]), 180.0f);
    EXPECT_TRUE(car->wheelsModels[2]->transform().localRotation() ==
                engine::Quaternion::Euler(0, W(2).transform().localEulerAngles().y, car->wheelsRotateAngle[2]));
  }
  EXPECT_GT(W(2).rpm(), 30.0f);
}

TEST_F(CarOnGround, TheGuiPassRunsOnlyForTheLocalPlayersSeat) {
  car->guiSeats.clear();
  world.StepFrames(2);
  EXPECT_EQ(car->guiSeats, (std::vector<int32_t>{0, 0}));
  car->driversId[0] = 0;  // he got out
  car->guiSeats.clear();
  world.StepFrames(2);
  EXPECT_TRUE(car->guiSeats.empty());
}

TEST_F(CarOnGround, TheViewStreamCarriesTheStateMessagesValuesAndRefusesBadOnes) {
  car->in.vertical = 1;
  car->in.right = true;
  world.StepSeconds(0.5f);
  PhotonStream out(true, {});
  car->SerializeWrite(out);
  const engine::ValueArray state = out.ToArray();
  ASSERT_EQ(state.size(), 7u);
  auto* body = car->GetComponent<engine::Rigidbody>();
  EXPECT_TRUE(state[0] == engine::Value(car->transform().position()));
  EXPECT_TRUE(state[1] == engine::Value(car->transform().rotation()));
  EXPECT_TRUE(state[2] == engine::Value(body->velocity()));
  EXPECT_TRUE(state[3] == engine::Value(body->angularVelocity()));
  EXPECT_TRUE(state[4] == engine::Value(W(0).motorTorque()));
  EXPECT_TRUE(state[5] == engine::Value(W(0).brakeTorque()));
  EXPECT_TRUE(state[6] == engine::Value(car->ruleRotate));
  ASSERT_GT(car->ruleRotate, 0.0f);

  TestCar& other = BuildCar(world, {10, 1, 0});
  world.Step();
  PhotonStream in(false, state);
  other.SerializeRead(in);
  EXPECT_TRUE(other.flagNewVelocities);
  EXPECT_TRUE(engine::Value(other.newPosition) == state[0]);
  EXPECT_TRUE(engine::Value(other.newVelocity) == state[2]);
  EXPECT_TRUE(engine::Value(other.newAngularVelocity) == state[3]);
  EXPECT_FLOAT_EQ(other.newRuleRotate, car->ruleRotate);

  struct Bad {
    const char* what;
    size_t index;
    engine::Value value;  // null: the stream ends before it
  };
  const Bad bad[] = {{"short", 6, engine::Value()},
                     {"a torque of another type", 4, engine::Value(int32_t{1})},
                     {"a rotation not of unit length", 1, engine::Value(engine::Quaternion(0, 0, 0, 3))},
                     {"too fast", 2, engine::Value(Vector3(0, 0, 1000))},
                     {"a steering that is no number", 6, engine::Value(std::nanf(""))}};
  for (const Bad& b : bad) {
    engine::ValueArray values = state;
    if (b.value.IsNull()) values.resize(b.index);
    else values[b.index] = b.value;
    TestCar& fresh = BuildCar(world, {-10, 1, 0});
    world.Step();
    const Vector3 before = fresh.newPosition;
    PhotonStream stream(false, values);
    fresh.SerializeRead(stream);
    EXPECT_FALSE(fresh.flagNewVelocities) << b.what;
    EXPECT_TRUE(fresh.newPosition == before) << b.what;
  }
}

// One axle with its left wheel over a ledge's edge and its right one over the drop.
float RiseOverTheLedge(bool antiRoll) {
  engine::testing::World world;
  auto& ledge = world.Spawn("ledge");
  ledge.transform().set_position({-5, -0.5f, 0});
  ledge.AddComponent<engine::BoxCollider>().set_size({10, 1, 10});
  auto& axle = world.Spawn("axle");
  axle.transform().set_position({0, 0.7f, 0});
  axle.AddComponent<engine::BoxCollider>().set_size({2, 0.3f, 1});
  auto& body = axle.AddComponent<engine::Rigidbody>();
  body.set_mass(500);
  std::vector<engine::WheelCollider*> wheels;
  for (float x : {-0.9f, 0.9f}) {
    auto& w = world.Spawn("wheel", &axle.transform());
    w.transform().set_localPosition({x, -0.2f, 0});
    wheels.push_back(&w.AddComponent<engine::WheelCollider>());
  }
  if (antiRoll) {
    auto& bar = axle.AddComponent<AntiRollScript>();
    bar.WheelL = wheels[0];
    bar.WheelR = wheels[1];
  }
  world.StepFrames(4);
  EXPECT_TRUE(wheels[0]->isGrounded());
  EXPECT_FALSE(wheels[1]->isGrounded());
  return body.velocity().y;
}

TEST(AntiRollScript, PushesOnlyAtTheWheelOnTheGround) {
  // Pressed in, the grounded wheel is pushed up; the wheel in the air gets nothing (no push down).
  EXPECT_GT(RiseOverTheLedge(true), RiseOverTheLedge(false) + 0.01f);
}

// ------------------------------------------------------------------ two clients

class CarRoom : public testing::VehicleRoom<TestCar> {
 protected:
  void SetUp() override {
    StartWith([](engine::testing::World& w) -> TestCar& { return BuildCar(w, {0, 1, 20}); });
    Run(0.4f);
  }
  TestCar& Car(size_t client) { return Vehicle(client); }
  float Gap() { return Vector3::Distance(Car(0).transform().position(), Car(1).transform().position()); }
};

TEST_F(CarRoom, TheDriverSendsTheOthersEaseToItAndTheOwnerTakesOverWhenHeLeaves) {
  // Player 1 takes the wheel on his own client and drives off.
  Use(1);
  Car(1).TryToDrive(Id(1));
  Run(0.2f);
  ASSERT_EQ(Car(0).driversId[0], Id(1));
  Car(1).in.vertical = 1;
  characters[1][1]->rotationYmouseX = 100;
  Run(3);
  EXPECT_EQ(characters[1][1]->rotationYmouseX, 60.0f) << "the driver's look stays within 60 degrees";
  const float driven = Car(1).transform().position().z - 20;
  EXPECT_GT(driven, 2.0f);
  // The owner's copy follows what it receives (a quarter second behind at most).
  EXPECT_LT(Gap(), 0.5f + 0.25f * Car(1).GetComponent<engine::Rigidbody>()->velocity().magnitude());
  EXPECT_GT(Car(0).transform().position().z - 20, driven * 0.6f);

  // The owner is not the one who speaks while someone drives: its state is dropped.
  Use(0);
  log.Clear();
  Car(0).photonView()->RPC("_NS", PhotonTargets::Others,
                           {engine::Value(Vector3(0, 1, -50)), engine::Value(engine::Quaternion::identity),
                            engine::Value(Vector3::zero), engine::Value(Vector3::zero), engine::Value(0.0f),
                            engine::Value(0.0f), engine::Value(0.0f)});
  Run(0.2f);
  EXPECT_TRUE(log.Contains("Refused vehicle _NS"));
  EXPECT_GT(Car(1).transform().position().z, 20.0f);

  // He stops and gets out: the owner speaks again and his client follows it.
  Car(1).in.vertical = 0;
  Run(2);
  Use(1);
  characters[1][1]->transportToDriveScript->ExitDrive(Id(1));
  Run(0.2f);
  ASSERT_EQ(Car(1).driversId[0], 0);
  Use(0);
  Car(0).GetComponent<engine::Rigidbody>()->set_velocity({3, 0, 0});
  Run(2);
  ASSERT_GT(Car(0).transform().position().x, 0.2f) << "pushed on the owner's side (the parking brake holds it soon)";
  EXPECT_NEAR(Car(1).transform().position().x, Car(0).transform().position().x, 0.1f) << "and moved on the other";
  EXPECT_LT(Gap(), 0.3f);
}

}  // namespace
}  // namespace vexel
