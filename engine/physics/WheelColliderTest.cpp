/*
 * Puts a four-wheeled car into a test world, steps the simulation and checks what its wheels and
 * body report. SpawnCar builds the chassis, the body and the child wheels and returns them as a
 * Car, whose helpers pass torque and steering to the wheels concerned. The tests cover resting on
 * the suspension, a drive with a turn and a stop, and wheels that lack a body or ground. Each
 * group of checks follows a Step call, since the results come from the simulation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TestShapes.h"
#include "engine/physics/WheelCollider.h"

namespace engine {
namespace {

using testing::FloorMesh;
using testing::SpawnMesh;

struct Car {
  // Plain pointers to components held by the world's objects; Car owns none of them.
  Rigidbody* body = nullptr;
  std::vector<WheelCollider*> wheels;  // front left, front right, rear left, rear right

  // Drives the rear pair only, which leaves the front wheels free to show that rolling alone turns
  // them.
  void Motor(float torque) {
    wheels[2]->set_motorTorque(torque);
    wheels[3]->set_motorTorque(torque);
  }
  void Steer(float degrees) {
    wheels[0]->set_steerAngle(degrees);
    wheels[1]->set_steerAngle(degrees);
  }
  void Brake(float torque) {
    for (WheelCollider* w : wheels) w->set_brakeTorque(torque);
  }
  float Speed() const { return body->velocity().magnitude(); }
};

Car SpawnCar(testing::World& w) {
  SceneObject& chassis = w.Spawn("car");
  chassis.transform().set_position(Vector3(0, 1, 0));
  chassis.AddComponent<BoxCollider>().set_size(Vector3(2, 0.5f, 4));
  Car car;
  car.body = &chassis.AddComponent<Rigidbody>();
  car.body->set_mass(1000);
  for (Vector3 at : {Vector3(-0.9f, -0.2f, 1.5f), Vector3(0.9f, -0.2f, 1.5f), Vector3(-0.9f, -0.2f, -1.5f),
                     Vector3(0.9f, -0.2f, -1.5f)}) {
    // The wheels start at y = 1 - 0.2 = 0.8. With radius 0.35 and 0.3 of travel they end 0.15
    // above a floor at 0, so the car drops first.
    SceneObject& o = w.Spawn("wheel", &chassis.transform());
    o.transform().set_localPosition(at);
    auto& wheel = o.AddComponent<WheelCollider>();
    wheel.set_radius(0.35f);
    car.wheels.push_back(&wheel);
  }
  return car;
}

TEST(WheelCollider, CarriesTheCarOnItsSuspension) {
  testing::World world;
  MeshCollider& floor = SpawnMesh(world, "floor", FloorMesh(200, 0));
  Car car = SpawnCar(world);
  car.Brake(100);
  world.StepSeconds(3.0);
  for (WheelCollider* w : car.wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_TRUE(w->isGrounded());
    EXPECT_EQ(hit.collider, &floor);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // Each wheel holds a quarter of the weight.
    EXPECT_NEAR(hit.force, 1000 * 9.81f / 4, 250);
  }
  // The chassis rides above the ground, level.
  float y = car.body->transform().position().y;
  // The box is 0.5 high, so at y = 0.5 its underside is still 0.25 off the floor.
  EXPECT_GT(y, 0.5f);
  EXPECT_LT(y, 0.95f);
  EXPECT_NEAR(Vector3::Angle(car.body->transform().up(), Vector3::up), 0.0f, 1.0f);
  EXPECT_LT(car.Speed(), 0.05f);
}

TEST(WheelCollider, DrivesForwardTurnsRightAndBrakes) {
  testing::World world;
  SpawnMesh(world, "floor", FloorMesh(200, 0));
  Car car = SpawnCar(world);
  world.StepSeconds(1.0);

  car.Motor(800);
  world.StepSeconds(2.0);
  Vector3 p = car.body->transform().position();
  EXPECT_GT(p.z, 2.0f);
  EXPECT_NEAR(p.x, 0.0f, 0.1f);
  EXPECT_GT(car.wheels[2]->rpm(), 10.0f);
  EXPECT_GT(car.wheels[0]->rpm(), 10.0f);  // free wheels roll too
  // Rolling without slipping: rpm matches the ground speed.
  float rpm = car.body->velocity().z / (2 * Mathf::PI * 0.35f) * 60;
  // Speed over circumference gives turns per second: at 5 units per second, 5 / 2.199 * 60 is
  // about 136 rpm.
  EXPECT_NEAR(car.wheels[0]->rpm(), rpm, rpm * 0.1f);

  car.Steer(25);
  world.StepSeconds(1.5);
  p = car.body->transform().position();
  EXPECT_GT(p.x, 0.5f);
  float yaw = car.body->transform().eulerAngles().y;
  EXPECT_GT(yaw, 10.0f);
  // Rejects a left turn, which would pass the lower bound if it were reported as, say, 350.
  EXPECT_LT(yaw, 180.0f);

  car.Steer(0);
  car.Motor(0);
  car.Brake(3000);
  world.StepSeconds(3.0);
  EXPECT_LT(car.Speed(), 0.1f);
  EXPECT_NEAR(car.wheels[0]->rpm(), 0.0f, 1.0f);
}

TEST(WheelCollider, IsInertWithoutABodyAndInTheAir) {
  testing::World world;
  SceneObject& lone = world.Spawn("lone");
  auto& wheel = lone.AddComponent<WheelCollider>();
  world.StepFrames(3);
  WheelHit hit;
  EXPECT_FALSE(wheel.GetGroundHit(hit));
  EXPECT_EQ(hit.collider, nullptr);

  Car car = SpawnCar(world);  // no floor: falls
  world.StepFrames(10);
  for (WheelCollider* w : car.wheels) EXPECT_FALSE(w->isGrounded());
  // Taking a wheel away leaves a working car.
  Object::Destroy(&car.wheels[3]->gameObject());
  world.StepFrames(2);
  // car.wheels still lists the destroyed wheel, so only the body is read from here on.
  EXPECT_LT(car.body->velocity().y, -1.0f);
}

}  // namespace
}  // namespace engine
