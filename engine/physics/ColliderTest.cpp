/*
 * Checks colliders from outside, through closest points, bounds, raycasts and simulated steps.
 * Each test builds its own World, spawns objects with shapes, and compares the results with values
 * worked out by hand or from the transform. Where a transform changes, world.Step() runs before
 * the next ray is cast, while a new mesh is raycast at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TestShapes.h"

namespace engine {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Solid shapes return an inside point unchanged, while the non-convex mesh returns the nearest
// point of its faces, so the same mesh is spawned twice, once as it is and once convex.
TEST(Collider, ClosestPointsOfEachShape) {
  testing::World world;
  SceneObject& o = world.Spawn("shapes");
  o.transform().set_position(Vector3(10, 0, 0));
  o.transform().set_rotation(Quaternion::Euler(0, 90, 0));  // local +x faces world -z
  o.transform().set_localScale(Vector3(2, 1, 1));
  auto& box = o.AddComponent<BoxCollider>();
  box.set_center(Vector3(1, 0, 0));  // world (10, 0, -2); half size (1, 0.5, 0.5) scaled to (2, .5, .5) along -z
  SceneObject& s = world.Spawn("sphere");
  auto& sphere = s.AddComponent<SphereCollider>();
  sphere.set_radius(1);
  SceneObject& c = world.Spawn("capsule");
  c.transform().set_position(Vector3(0, 0, 10));
  auto& capsule = c.AddComponent<CapsuleCollider>();
  // Direction 0 lays the capsule along x; height 4 includes the round ends, so it reaches from x =
  // -2 to 2 and its straight part from -1.5 to 1.5.
  capsule.set_direction(0);
  capsule.set_height(4);
  capsule.set_radius(0.5f);
  auto mesh = std::make_shared<CollisionMesh>();
  testing::AddBox(*mesh, Vector3(-1, -1, -1), Vector3(1, 1, 1));
  auto& solid = testing::SpawnMesh(world, "solid", mesh);
  solid.transform().set_position(Vector3(0, 10, 0));
  auto& hull = testing::SpawnMesh(world, "hull", mesh);
  hull.transform().set_position(Vector3(0, -10, 0));
  hull.set_convex(true);

  struct Case {
    Collider* collider;
    Vector3 from;
    Vector3 expected;
    float eps;
  };
  // The box spans x 9.5 to 10.5, y -0.5 to 0.5 and z -3 to -1, so (20, 3, -2) clamps to (10.5,
  // 0.5, -2). For the solid mesh, (0, 10.2, 0) lies 0.8 below the top face at y = 11 and at least
  // 1 from the others, so the top wins.
  for (Case k : {
           Case{&box, Vector3(10, 0, -2), Vector3(10, 0, -2), 1e-3f},  // inside
           Case{&box, Vector3(10, 0, 5), Vector3(10, 0, -1), 1e-3f},
           Case{&box, Vector3(20, 3, -2), Vector3(10.5f, 0.5f, -2), 1e-3f},
           Case{&sphere, Vector3(0, 5, 0), Vector3(0, 1, 0), 1e-3f},
           Case{&sphere, Vector3(0.2f, 0, 0), Vector3(0.2f, 0, 0), 1e-3f},
           Case{&capsule, Vector3(5, 0, 10), Vector3(2, 0, 10), 1e-3f},
           Case{&capsule, Vector3(1, 3, 10), Vector3(1, 0.5f, 10), 1e-3f},
           Case{&solid, Vector3(0, 15, 0.5f), Vector3(0, 11, 0.5f), 1e-3f},
           Case{&solid, Vector3(0, 10.2f, 0), Vector3(0, 11, 0), 1e-3f},  // a surface, not a volume
           Case{&hull, Vector3(3, -10, 0), Vector3(1, -10, 0), 0.02f},
           Case{&hull, Vector3(0.5f, -10, 0), Vector3(0.5f, -10, 0), 1e-3f},
       }) {
    SCOPED_TRACE(k.collider->name() + " from " + std::to_string(k.from.x) + "," + std::to_string(k.from.y) + "," +
                 std::to_string(k.from.z));
    ExpectNear(k.collider->ClosestPoint(k.from), k.expected, k.eps);
  }
}

TEST(Collider, BoundsFollowTheTransformedShape) {
  testing::World world;
  SceneObject& o = world.Spawn("box");
  o.transform().set_position(Vector3(1, 2, 3));
  o.transform().set_rotation(Quaternion::Euler(0, 45, 0));
  auto& box = o.AddComponent<BoxCollider>();
  box.set_size(Vector3(2, 2, 2));
  Bounds b = box.bounds();
  ExpectNear(b.center, Vector3(1, 2, 3));
  // The corners of a square of half size 1 turned 45 degrees reach sqrt(2) along x and z; the turn
  // leaves y alone.
  ExpectNear(b.extents, Vector3(std::sqrt(2.0f), 1, std::sqrt(2.0f)));
  EXPECT_NEAR(box.ClosestPointOnBounds(Vector3(1, 10, 3)).y, 3.0f, 1e-4f);

  SceneObject& w = world.Spawn("walker");
  auto& cc = w.AddComponent<CharacterController>();
  // Height and radius are left at their defaults: the expected box is that of height 2 and radius
  // 0.5 with the centre lifted by 1.
  cc.set_center(Vector3(0, 1, 0));
  ExpectNear(cc.bounds().min(), Vector3(-0.5f, 0, -0.5f));
  ExpectNear(cc.bounds().max(), Vector3(0.5f, 2, 0.5f));
}

// A shape whose own object never moves still follows each move above it,
// and stays put while nothing moves.
TEST(Collider, AShapeFollowsEveryMoveAboveIt) {
  testing::World world;
  SceneObject& base = world.Spawn("base");
  SceneObject& arm = world.Spawn("arm", &base.transform());
  SceneObject& o = world.Spawn("box", &arm.transform());
  arm.transform().set_localPosition(Vector3(0, 1, 0));
  auto& box = o.AddComponent<BoxCollider>();
  Vector3 center;  // local, before scale
  // The moves add up, each starting from the state the last one left. The two that do nothing
  // check that a kept pose still gives the right place.
  const std::vector<std::pair<const char*, std::function<void()>>> moves = {
      {"nothing", [] {}},
      {"the base moves", [&] { base.transform().set_position(Vector3(10, 0, 0)); }},
      {"nothing again", [] {}},
      {"the arm moves", [&] { arm.transform().set_localPosition(Vector3(0, 3, 4)); }},
      {"the base turns", [&] { base.transform().set_localEulerAngles(Vector3(0, 90, 0)); }},
      {"the base grows", [&] { base.transform().set_localScale(Vector3(2, 2, 2)); }},
      {"the centre moves", [&] { box.set_center(center = Vector3(1, 0, 0)); }},
      {"the arm is taken off", [&] { arm.transform().SetParent(nullptr, false); }},
  };
  for (const auto& [what, move] : moves) {
    move();
    world.Step();
    // The expected place comes from the transform itself. After the base grows, for example, the
    // box's centre is (18, 6, 0) and its half height 0.5 * 2 = 1, so the ray should hit at y = 7.
    const Vector3 at = o.transform().TransformPoint(center);
    const float half = 0.5f * o.transform().lossyScale().y;
    RaycastHit hit;
    // The ray covers 20 units above and below the expected centre, so a shape left at the wrong
    // height is still hit and the point check catches it.
    ASSERT_TRUE(Physics::Raycast(at + Vector3(0, 20, 0), Vector3::down, hit, 40)) << what;
    EXPECT_EQ(hit.collider, &box) << what;
    ExpectNear(hit.point, at + Vector3(0, half, 0));
  }
}

TEST(Collider, ScaleChangesReshapeTheCollider) {
  testing::World world;
  SceneObject& o = world.Spawn("ball");
  auto& sphere = o.AddComponent<SphereCollider>();
  // At the starting radius of 0.5 the sphere is well clear of a ray at x = 2.
  EXPECT_FALSE(Physics::Raycast(Vector3(2, 5, 0), Vector3::down, 10));
  o.transform().set_localScale(Vector3(1, 5, 1));  // the largest scale sets the radius
  world.Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(2, 5, 0), Vector3::down, hit, 10));
  EXPECT_EQ(hit.collider, &sphere);
  // The radius is 0.5 * 5 = 2.5 about the origin: the ray at x = 2 meets the sphere at y = 1.5,
  // and that point lies 2.5 from the centre.
  EXPECT_NEAR(hit.point.magnitude(), 2.5f, 1e-3f);
}

TEST(MeshCollider, RefusesBrokenMeshesAndTakesNewOnes) {
  testing::World world;
  SceneObject& o = world.Spawn("chunk");
  auto& mc = o.AddComponent<MeshCollider>();
  LogCapture log;
  struct Case {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    const char* error;
  };
  // Three vertices allow indices 0 to 2, so both 3 and -1 are outside; the last case has valid
  // indices but a NaN coordinate.
  for (const Case& k : {Case{{}, {}, "no triangles"},
                        Case{{Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)}, {0, 1}, "multiple of 3"},
                        Case{{Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)}, {0, 1, 3}, "outside"},
                        Case{{Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)}, {0, -1, 2}, "outside"},
                        Case{{Vector3(std::nanf(""), 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)}, {0, 1, 2},
                             "not finite"}}) {
    SCOPED_TRACE(k.error);
    // Cleared for each case, or a message from an earlier one, such as the shared "outside", could
    // satisfy this check.
    log.Clear();
    mc.SetMesh(k.vertices, k.triangles);
    EXPECT_TRUE(log.Contains(LogLevel::Error, k.error));
    EXPECT_EQ(mc.attachedRigidbody(), nullptr);
    EXPECT_EQ(mc.bounds().size(), Vector3::zero);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down, 10));
  }
  // A chunk rebuilt after a block change: none, then the new mesh.
  mc.set_sharedMesh(testing::FloorMesh(5, 1));
  EXPECT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down, 10));
  mc.set_sharedMesh(nullptr);
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down, 10));
  mc.set_sharedMesh(testing::FloorMesh(5, 2));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down, hit, 10));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
}

TEST(MeshCollider, AConvexMeshCanFallAndBounceByItsMaterial) {
  testing::World world;
  MeshCollider& floor = testing::SpawnMesh(world, "floor", testing::FloorMesh(20, 0));
  auto rock = std::make_shared<CollisionMesh>();
  testing::AddBox(*rock, Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f));
  auto& hull = testing::SpawnMesh(world, "rock", rock);
  hull.set_convex(true);
  auto rubber = std::make_shared<PhysicMaterial>("rubber");
  rubber->set_bounciness(1);
  hull.set_sharedMaterial(rubber);
  floor.set_sharedMaterial(rubber);
  hull.transform().set_position(Vector3(0, 3, 0));
  auto& rb = hull.gameObject().AddComponent<Rigidbody>();
  EXPECT_EQ(hull.sharedMaterial()->name(), "rubber");
  float highest = 0;
  bool fell = false;
  for (int i = 0; i < 150; ++i) {
    world.Step();
    float y = rb.position().y;
    // The rock's half height is 0.5, so at rest its centre is near 0.5, and below 0.7 counts as
    // having reached the floor. Heights are recorded only from then on, or the start at 3 would
    // pass as a bounce.
    if (y < 0.7f) fell = true;
    if (fell) highest = std::max(highest, y);
  }
  EXPECT_TRUE(fell);
  EXPECT_GT(highest, 1.5f);  // it bounced back up
}

}  // namespace
}  // namespace engine
