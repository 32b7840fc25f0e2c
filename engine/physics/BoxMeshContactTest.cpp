#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TestShapes.h"

namespace engine {
namespace {

// A floor of 0.25 squares (two triangles each) over -4..4, under `pose`.
MeshCollider& SpawnFineFloor(testing::World& w, const Quaternion& pose) {
  auto mesh = std::make_shared<CollisionMesh>();
  for (int x = -16; x < 16; ++x)
    for (int z = -16; z < 16; ++z)
      testing::AddQuad(*mesh, Vector3(x * 0.25f + 0.125f, 0, z * 0.25f + 0.125f), Vector3(0, 0, 0.125f),
                       Vector3(0.125f, 0, 0));
  MeshCollider& floor = testing::SpawnMesh(w, "floor", mesh);
  floor.transform().set_rotation(pose);
  return floor;
}

// A box whose middle stands at `at`; with `centre`, its body's origin lies
// that far off the box's middle.
Rigidbody& SpawnDrop(testing::World& w, const Vector3& size, const Vector3& at, const Quaternion& turn,
                     const Vector3& centre = Vector3::zero) {
  SceneObject& drop = w.Spawn("drop");
  drop.transform().set_position(at - turn * centre);
  drop.transform().set_rotation(turn);
  BoxCollider& box = drop.AddComponent<BoxCollider>();
  box.set_size(size);
  box.set_center(centre);
  return drop.AddComponent<Rigidbody>();
}

Vector3 BoxMiddle(const Rigidbody& body) {
  const Transform& t = body.transform();
  return t.position() + t.rotation() * body.GetComponent<BoxCollider>()->center();
}

// A weapon-like box put down, dropped or thrown onto a floor of many small
// triangles, flat or sloped, ends at rest on its surface and falls asleep:
// whichever of the two was made first, and for a box off its body's origin.
TEST(BoxMeshContact, ABoxComesToRestOnAFineMeshAndSleeps) {
  struct SetUp {
    const char* name;
    bool boxFirst;
    Vector3 centre;
  };
  struct Case {
    const char* name;
    float slope;        // the floor's tilt about z, degrees
    Vector3 turn;       // the box's Euler angles on the floor
    float height;       // of the box's middle above the floor
    float speed;        // towards the floor
  };
  const Vector3 size(0.8f, 0.2f, 0.3f);
  const Case cases[] = {
      {"put down flat", 0, Vector3(0, 0, 0), 0.1f, 0},
      {"put down turned", 0, Vector3(0, 33, 0), 0.1f, 0},
      {"dropped on an edge", 0, Vector3(0, 20, 45), 1.0f, 0},
      {"dropped on a corner", 0, Vector3(30, 40, 50), 1.0f, 0},
      {"dropped on a slope", 20, Vector3(0, 10, 0), 0.5f, 0},
      {"thrown down fast", 0, Vector3(10, 0, 20), 2.0f, 15},
      {"thrown onto a slope", 15, Vector3(0, 45, 30), 2.0f, 12},
  };
  const SetUp setUps[] = {
      {"floor first", false, Vector3::zero},
      {"box first", true, Vector3::zero},
      {"off its origin", false, Vector3(0.3f, 0.1f, -0.2f)},
  };
  for (const SetUp& u : setUps) {
    for (const Case& c : cases) {
      testing::World world;
      const Quaternion tilt = Quaternion::Euler(0, 0, c.slope);
      const Vector3 up = tilt * Vector3::up;
      const Vector3 start = up * c.height + tilt * Vector3(0.3f, 0, 0.2f);
      const Quaternion turn = tilt * Quaternion::Euler(c.turn.x, c.turn.y, c.turn.z);
      Rigidbody* body = nullptr;
      if (u.boxFirst) body = &SpawnDrop(world, size, start, turn, u.centre);
      SpawnFineFloor(world, tilt);
      if (!u.boxFirst) body = &SpawnDrop(world, size, start, turn, u.centre);
      body->set_velocity(up * -c.speed);
      world.StepSeconds(4.0);
      const Vector3 rest = BoxMiddle(*body);
      const float above = Vector3::Dot(rest, up);
      const std::string name = std::string(u.name) + ", " + c.name;
      EXPECT_GT(above, 0.1f - 0.02f) << name;
      EXPECT_LT(above, 0.15f + 0.02f) << name;
      EXPECT_LT(body->velocity().magnitude(), 0.05f) << name;
      EXPECT_TRUE(body->IsSleeping()) << name;
      if (c.speed == 0 && c.height == 0.1f) {
        EXPECT_LT((rest - start).magnitude(), 0.01f) << name;
      }
    }
  }
}

// A box sliding over the floor's triangle edges, at any heading, keeps its
// height and its footing: no edge catches it or lifts it.
TEST(BoxMeshContact, ABoxSlidingAcrossTriangleEdgesKeepsItsHeight) {
  struct Case {
    float heading, yaw;  // degrees
  };
  for (const Case c : {Case{0, 0}, Case{30, 0}, Case{45, 10}, Case{90, 45}}) {
    testing::World world;
    auto slippery = std::make_shared<PhysicMaterial>();
    slippery->set_dynamicFriction(0.1f);
    slippery->set_staticFriction(0.1f);
    SpawnFineFloor(world, Quaternion::identity).set_sharedMaterial(slippery);
    Rigidbody& body = SpawnDrop(world, Vector3(0.8f, 0.2f, 0.3f), Vector3(-2, 0.1f, -1),
                                Quaternion::Euler(0, c.yaw, 0));
    body.GetComponent<BoxCollider>()->set_sharedMaterial(slippery);
    world.StepSeconds(0.5);
    const float rest = body.transform().position().y;
    const Vector3 from = body.transform().position();
    const float heading = c.heading * 3.14159265f / 180;
    body.set_velocity(Vector3(std::cos(heading), 0, std::sin(heading)) * 2.5f);
    float low = rest, high = rest, spin = 0;
    for (int i = 0; i < 100; ++i) {
      world.Step();
      low = std::min(low, body.transform().position().y);
      high = std::max(high, body.transform().position().y);
      spin = std::max(spin, body.angularVelocity().magnitude());
    }
    const std::string name = "heading " + std::to_string(c.heading) + " yaw " + std::to_string(c.yaw);
    EXPECT_GT(low, rest - 0.005f) << name;
    EXPECT_LT(high, rest + 0.005f) << name;
    EXPECT_LT(spin, 0.2f) << name;
    // After 2 s it has gone about 3.0 (friction stops it at about 3.2): a
    // catching edge would shorten that.
    EXPECT_GT((body.transform().position() - from).magnitude(), 2.5f) << name;
  }
}

}  // namespace
}  // namespace engine
