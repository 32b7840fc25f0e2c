/*
 * Exercises the static Physics queries (rays, lines, sphere sweeps and overlaps), mesh views and
 * the layer tables against small scenes whose answers can be worked out by hand. Each test builds
 * a testing::World, spawns colliders into it and queries at once. A freshly spawned collider is
 * found without a step, while a later move of its transform needs a step, SyncTransforms or auto
 * sync first. Expected distances follow from box sizes, which are full edge lengths: a unit box
 * centred at z = 5 has its near face at z = 4.5.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <thread>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TestShapes.h"

namespace engine {
namespace {

using testing::FloorMesh;
using testing::SpawnMesh;

constexpr float kEps = 1e-3f;

// The tolerance applies to each axis separately, and a wrong axis does not stop the other two from
// being reported.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Position and layer are set before the collider is added, so it is created in place and the tests
// can query it without a step or a sync.
BoxCollider& SpawnBox(testing::World& w, const char* name, Vector3 pos, Vector3 size, int layer = 0) {
  SceneObject& o = w.Spawn(name);
  o.transform().set_position(pos);
  o.set_layer(layer);
  auto& box = o.AddComponent<BoxCollider>();
  box.set_size(size);
  return box;
}

TEST(Raycast, HitsATriangleMeshFloorAtThePointAndNormal) {
  testing::World world;
  MeshCollider& floor = SpawnMesh(world, "floor", FloorMesh(10, 1.5f));
  RaycastHit hit;
  // A slanted ray from (1, 4, 1) towards +x, down 45 degrees: it meets y = 1.5 at x = 3.5.
  ASSERT_TRUE(Physics::Raycast(Vector3(1, 4, 1), Vector3(1, -1, 0), hit, 100));
  ExpectNear(hit.point, Vector3(3.5f, 1.5f, 1));
  ExpectNear(hit.normal, Vector3::up);
  // The ray drops 2.5 while it moves 2.5 along x, so it covers 2.5 * sqrt(2), about 3.54. The
  // direction passed in has length sqrt(2), so a distance measured in multiples of it would
  // wrongly read 2.5.
  EXPECT_NEAR(hit.distance, 2.5f * std::sqrt(2.0f), kEps);
  EXPECT_EQ(hit.collider, &floor);
  EXPECT_EQ(hit.transform(), &floor.transform());
  // The test accepts either triangle of the floor, because which one holds x = 3.5, z = 1 depends
  // on how the quad is split.
  EXPECT_GE(hit.triangleIndex, 0);
  EXPECT_LE(hit.triangleIndex, 1);
}

TEST(Raycast, ObeysLengthAndFaceSide) {
  testing::World world;
  SpawnMesh(world, "floor", FloorMesh(10, 0));
  // The floor is exactly 5 below the origin, so 4.9 ends 0.1 short and 5.1 passes through it.
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down, 4.9f));
  EXPECT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down, 5.1f));
  // The floor's back face does not stop rays from below.
  EXPECT_FALSE(Physics::Raycast(Vector3(0, -5, 0), Vector3::up, 100));
  // A zero direction casts nothing.
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3::zero, 100));
}

TEST(Raycast, StartingInsideASolidShapeMissesIt) {
  testing::World world;
  SpawnBox(world, "box", Vector3::zero, Vector3(2, 2, 2));
  // The ray starts at the box's centre and leaves through the face at x = 1, yet that exit is not
  // reported either.
  EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::right, 10));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(-5, 0, 0), Vector3::right, hit, 10));
  ExpectNear(hit.point, Vector3(-1, 0, 0));
  ExpectNear(hit.normal, Vector3::left);
  EXPECT_NEAR(hit.distance, 4, kEps);
}

TEST(Raycast, MasksLeaveLayersOut) {
  testing::World world;
  BoxCollider& near = SpawnBox(world, "near", Vector3(0, 0, 5), Vector3::one, 8);
  BoxCollider& far = SpawnBox(world, "far", Vector3(0, 0, 10), Vector3::one, 10);
  RaycastHit hit;
  struct Case {
    int mask;
    Collider* expected;
  };
  // The near box is on layer 8 and the far one on layer 10. A mask of 1 << 10 lets the ray pass
  // through the near box to the far one, with both bits set the nearer wins, and a mask of 0
  // accepts no layer.
  for (Case c : {Case{Physics::AllLayers, &near}, Case{1 << 10, &far}, Case{(1 << 8) | (1 << 10), &near},
                 Case{1 << 3, nullptr}, Case{0, nullptr}}) {
    SCOPED_TRACE(c.mask);
    bool found = Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100, c.mask);
    // The same hit is reused by all cases, so its collider is compared only after a successful
    // cast; after a miss it could still hold an earlier result.
    EXPECT_EQ(found, c.expected != nullptr);
    if (found) {
      EXPECT_EQ(hit.collider, c.expected);
    }
  }
  // The default mask skips the "Ignore Raycast" layer.
  near.gameObject().set_layer(2);
  // No step or sync lies between the layer change and this cast, so a query must see a new layer
  // immediately.
  ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100));
  EXPECT_EQ(hit.collider, &far);
}

TEST(Raycast, TriggersAreHitOnlyWhenAsked) {
  testing::World world;
  BoxCollider& trigger = SpawnBox(world, "trigger", Vector3(0, 0, 5), Vector3::one);
  trigger.set_isTrigger(true);
  BoxCollider& wall = SpawnBox(world, "wall", Vector3(0, 0, 10), Vector3::one);
  using Q = QueryTriggerInteraction;
  RaycastHit hit;
  // Reduces a cast to the first collider met, or null on a miss, so that each trigger mode can be
  // checked in one line.
  auto first = [&](Q q) {
    return Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100, Physics::AllLayers, q) ? hit.collider
                                                                                               : nullptr;
  };
  EXPECT_EQ(first(Q::Collide), &trigger);
  EXPECT_EQ(first(Q::Ignore), &wall);
  // UseGlobal follows queriesHitTriggers, which is on until the next line turns it off. Collide
  // and Ignore override that setting, as the last check shows.
  EXPECT_EQ(first(Q::UseGlobal), &trigger);
  Physics::set_queriesHitTriggers(false);
  EXPECT_EQ(first(Q::UseGlobal), &wall);
  EXPECT_EQ(first(Q::Collide), &trigger);
}

TEST(Raycast, InactiveAndDisabledCollidersAreNotHit) {
  testing::World world;
  BoxCollider& box = SpawnBox(world, "box", Vector3(0, 0, 5), Vector3::one);
  EXPECT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, 100));
  box.set_enabled(false);
  EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, 100));
  // A disabled collider reports bounds of zero size rather than its last known box.
  EXPECT_EQ(box.bounds().size(), Vector3::zero);
  box.set_enabled(true);
  box.gameObject().SetActive(false);
  EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, 100));
  box.gameObject().SetActive(true);
  EXPECT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, 100));
  Object::Destroy(&box.gameObject());
  // Destruction is deferred, so a step has to run before the collider can be expected to be gone.
  world.Step();
  EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, 100));
}

TEST(Raycast, SeesMovedCollidersAfterTheStepOrASync) {
  testing::World world;
  BoxCollider& box = SpawnBox(world, "box", Vector3(0, 0, 5), Vector3::one);
  box.transform().set_position(Vector3(0, 0, 20));
  EXPECT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, 10));  // still where the last step saw it
  Physics::SyncTransforms();
  // The near face is now at z = 19.5, beyond the ray's length of 10. Before the sync the query
  // still met the old face at 4.5.
  EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, 10));
  box.transform().set_position(Vector3(0, 0, 5));
  world.Step();
  EXPECT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, 10));
  Physics::set_autoSyncTransforms(true);
  box.transform().set_position(Vector3(0, 0, 20));
  // With auto sync on, the query itself picks up the move, with no step or explicit sync between.
  EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, 10));
}

TEST(RaycastAll, ReportsEachColliderOnceIntoTheCallersBuffer) {
  testing::World world;
  // A mesh crossed twice still counts once, at its nearest hit.
  auto mesh = std::make_shared<CollisionMesh>();
  testing::AddQuad(*mesh, Vector3(0, 0, 9), Vector3::up, Vector3::right);
  testing::AddQuad(*mesh, Vector3(0, 0, 11), Vector3::up, Vector3::right);
  MeshCollider& closed = SpawnMesh(world, "closed", mesh);
  SpawnBox(world, "a", Vector3(0, 0, 3), Vector3::one);
  SpawnBox(world, "b", Vector3(0, 0, 6), Vector3::one);
  // This box spans x from 4.5 to 5.5, so a ray along x = 0 passes it by and only three colliders
  // are left to count.
  SpawnBox(world, "aside", Vector3(5, 0, 6), Vector3::one);

  std::vector<RaycastHit> hits = Physics::RaycastAll(Ray(Vector3::zero, Vector3::forward), 100);
  ASSERT_EQ(hits.size(), 3u);
  // The mesh is looked up by its collider rather than by index, so the test does not depend on the
  // order of the results.
  auto meshHit = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& h) { return h.collider == &closed; });
  ASSERT_NE(meshHit, hits.end());
  EXPECT_NEAR(meshHit->distance, 9, kEps);

  std::array<RaycastHit, 2> buffer;
  // Three colliders lie on the ray but the buffer holds two, so the count returned is what was
  // written, not what was found. Which two are kept is left open; they only have to differ.
  EXPECT_EQ(Physics::RaycastNonAlloc(Ray(Vector3::zero, Vector3::forward), buffer, 100), 2);
  EXPECT_NE(buffer[0].collider, nullptr);
  EXPECT_NE(buffer[0].collider, buffer[1].collider);
  EXPECT_EQ(Physics::RaycastNonAlloc(Ray(Vector3::zero, Vector3::forward), std::span<RaycastHit>(), 100), 0);
  // A length of 4 reaches box a, whose near face is at 2.5, but not box b at 5.5 or the mesh at 9.
  EXPECT_EQ(Physics::RaycastNonAlloc(Ray(Vector3::zero, Vector3::forward), buffer, 4), 1);
}

TEST(Raycast, ViewedAndPreparedMeshesAnswerAsCopiedOnes) {
  // A box of triangles copied, read in place from arrays its owner keeps
  // (only their first part), and prepared on another thread: every ray gets
  // the same answer, also once the collider is scaled (the prepared tree
  // does not serve there) and after the owner's last handle is gone.
  auto copied = std::make_shared<CollisionMesh>();
  testing::AddBox(*copied, Vector3(-1, -1, -1), Vector3(1, 2, 1));
  auto owner = std::make_shared<CollisionMesh>(*copied);
  owner->vertices.resize(owner->vertices.size() + 5);  // a zeroed tail the view leaves out
  owner->triangles.resize(owner->triangles.size() + 6);
  // The spans point into the owner's arrays, so they are taken after both resizes; a resize may
  // move the storage and leave them dangling.
  const std::span<const Vector3> vertices(owner->vertices.data(), copied->vertices.size());
  const std::span<const int> triangles(owner->triangles.data(), copied->triangles.size());
  auto viewed = CollisionMesh::View(owner, vertices, triangles);
  auto prepared = CollisionMesh::View(owner, vertices, triangles);
  // The join must come before owner.reset() and the first query, so that nothing else is touching
  // the prepared mesh by then.
  std::thread([&] { EXPECT_TRUE(prepared->Prepare("prepared")); }).join();
  owner.reset();
  testing::World world;
  MeshCollider* colliders[] = {&SpawnMesh(world, "copied", copied), &SpawnMesh(world, "viewed", viewed),
                               &SpawnMesh(world, "prepared", prepared)};
  for (float scale : {1.0f, 1.5f}) {
    for (int c = 0; c < 3; ++c) {
      // The three boxes stand 10 apart along x, and the rays below are shifted by the same amount,
      // so answers should differ only by that offset.
      colliders[c]->transform().set_position(Vector3(10.0f * static_cast<float>(c), 0, 0));
      colliders[c]->transform().set_localScale(Vector3::one * scale);
    }
    Physics::SyncTransforms();
    ExpectNear(colliders[2]->bounds().min(), colliders[0]->bounds().min() + Vector3(20, 0, 0));
    ExpectNear(colliders[2]->bounds().max(), colliders[0]->bounds().max() + Vector3(20, 0, 0));
    // Each start point lies outside the box at both scales, because a ray starting inside would
    // miss. Going down from y = 5, the first ray meets the top after 3 at scale 1 (top at 2) and
    // after 2 at scale 1.5 (top at 3).
    const Vector3 from[] = {{0, 5, 0.3f}, {3, 0.5f, -0.2f}, {-0.4f, 1, 4}, {0.9f, -3, 0.9f}};
    for (const Vector3& f : from)
      for (const Vector3& dir : {Vector3(0, -1, 0), Vector3(-1, 0, 0), Vector3(0, 0, -1), Vector3(0, 1, 0)}) {
        RaycastHit expected;
        // The copied mesh at x = 0 supplies the reference answer. Some of the 16 rays miss it, and
        // then the other two must miss as well.
        const bool hit = Physics::Raycast(f, dir, expected, 20);
        for (int c = 1; c < 3; ++c) {
          SCOPED_TRACE(colliders[c]->name());
          RaycastHit got;
          const Vector3 at = f + Vector3(10.0f * static_cast<float>(c), 0, 0);
          ASSERT_EQ(Physics::Raycast(at, dir, got, 20), hit);
          if (!hit) continue;
          EXPECT_EQ(got.collider, colliders[c]);
          ExpectNear(got.point, expected.point + Vector3(10.0f * static_cast<float>(c), 0, 0));
          ExpectNear(got.normal, expected.normal);
          EXPECT_EQ(got.triangleIndex, expected.triangleIndex);
        }
      }
  }
}

TEST(MeshCollider, BadViewsArePreparedToNothing) {
  LogCapture log;
  const std::vector<Vector3> vertices(3);
  // Three vertices allow indices 0 to 2, so 3 is out of range, while two indices cannot form a
  // triangle.
  const std::vector<int> outside = {0, 1, 3}, partial = {0, 1};
  // No owner is passed, so the vectors have to outlive the views; they are declared first and
  // therefore destroyed last.
  auto a = CollisionMesh::View(nullptr, vertices, outside), b = CollisionMesh::View(nullptr, vertices, partial);
  EXPECT_FALSE(a->Prepare("a"));
  EXPECT_FALSE(b->Prepare("b"));
  EXPECT_FALSE(a->prepared);
  EXPECT_TRUE(log.Contains("MeshCollider \"a\": index 3 is outside the 3 vertices"));
  EXPECT_TRUE(log.Contains("MeshCollider \"b\": the index count 2 is not a multiple of 3"));
  testing::World world;
  // A rejected mesh can still be given to a collider, which then has empty bounds and is never hit
  // by this ray, although the call itself goes through.
  auto& c = SpawnMesh(world, "bad", a);
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 1, 0), Vector3::down, 5));
  EXPECT_EQ(c.bounds().size(), Vector3::zero);
}

TEST(Linecast, StopsAtTheEndPoint) {
  testing::World world;
  SpawnBox(world, "box", Vector3(0, 0, 5), Vector3::one);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Linecast(Vector3::zero, Vector3(0, 0, 4.4f)));
  // The box's near face is at z = 4.5: a line ending at 4.4 stops short of it, and one ending at
  // 4.6 reaches it.
  ASSERT_TRUE(Physics::Linecast(Vector3::zero, Vector3(0, 0, 4.6f), hit));
  EXPECT_NEAR(hit.distance, 4.5f, kEps);
  EXPECT_TRUE(Physics::Linecast(Vector3(0, 0, 10), Vector3::zero));
}

TEST(SphereCast, TravelsUntilTheSphereTouches) {
  testing::World world;
  BoxCollider& wall = SpawnBox(world, "wall", Vector3(0, 0, 10), Vector3(10, 10, 1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast(Vector3::zero, 0.5f, Vector3::forward, hit, 100));
  EXPECT_EQ(hit.collider, &wall);
  // The distance is how far the centre travels: the wall's face is at 9.5 and the radius is 0.5,
  // so it stops at 9. The hit point below is the contact on the wall, at 9.5.
  EXPECT_NEAR(hit.distance, 9.0f, 0.01f);
  ExpectNear(hit.normal, Vector3::back, 0.01f);
  EXPECT_NEAR(hit.point.z, 9.5f, 0.01f);
  // Off to the side by less than the radius: the sphere grazes the wall's edge, a ray would not.
  SpawnBox(world, "post", Vector3(0.8f, 0, 4), Vector3(0.2f, 4, 0.2f));
  ASSERT_TRUE(Physics::SphereCast(Vector3::zero, 0.75f, Vector3::forward, hit, 100));
  // The post spans x from 0.7 to 0.9 with its front at z = 3.9. A sphere of radius 0.75 meets the
  // edge at x = 0.7 when its centre is sqrt(0.5625 - 0.49), about 0.27, in front of it, so near
  // 3.63.
  EXPECT_LT(hit.distance, 4.0f);
  EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, 8.0f));
  EXPECT_FALSE(Physics::SphereCast(Ray(Vector3::zero, Vector3::forward), 0.5f, 8.0f, 1 << 5));
}

TEST(SphereCast, IgnoresWhatItStartsIn) {
  testing::World world;
  SpawnBox(world, "around", Vector3::zero, Vector3(3, 3, 3));
  BoxCollider& wall = SpawnBox(world, "wall", Vector3(0, 0, 10), Vector3(10, 10, 1));
  RaycastHit hit;
  // The sphere starts wholly inside a box reaching 1.5 each way, and the sweep must still go on to
  // the wall.
  ASSERT_TRUE(Physics::SphereCast(Vector3::zero, 0.5f, Vector3::forward, hit, 100));
  EXPECT_EQ(hit.collider, &wall);
}

TEST(Overlap, SphereAndCapsuleFindWhatTheyTouch) {
  testing::World world;
  SpawnMesh(world, "floor", FloorMesh(10, 0), 8);
  BoxCollider& box = SpawnBox(world, "box", Vector3(2, 0.5f, 0), Vector3::one);
  SceneObject& ball = world.Spawn("ball");
  ball.transform().set_position(Vector3(-2, 1, 0));
  auto& sphere = ball.AddComponent<SphereCollider>();
  SceneObject& pill = world.Spawn("pill");
  pill.transform().set_position(Vector3(0, 1, 5));
  pill.set_layer(9);
  pill.AddComponent<CapsuleCollider>();

  // Sorts the names, since the order in which an overlap reports its colliders is not part of what
  // is tested.
  auto names = [](const std::vector<Collider*>& found) {
    std::vector<std::string> n;
    for (Collider* c : found) n.push_back(c->name());
    std::sort(n.begin(), n.end());
    return n;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names(Physics::OverlapSphere(Vector3(0, 1, 0), 0.9f)), V{});
  // From (0, 1, 0) the floor is 1 away and the box's near side, at x = 1.5, is 1.5 away. A radius
  // of 0.9 therefore reaches neither, and 1.6 reaches both.
  EXPECT_EQ(names(Physics::OverlapSphere(Vector3(0, 1, 0), 1.6f)), (V{"ball", "box", "floor"}));
  EXPECT_EQ(names(Physics::OverlapSphere(Vector3(0, 1, 0), 1.6f, 1 << 0)), (V{"ball", "box"}));
  EXPECT_EQ(names(Physics::OverlapSphere(Vector3(0, 0.5f, 0), 0.6f)), V{"floor"});
  // Fully inside a solid shape counts as overlapping.
  EXPECT_EQ(names(Physics::OverlapSphere(Vector3(2, 0.5f, 0), 0.1f)), V{"box"});
  // The capsule runs along y = 1 with radius 0.2, so it touches the top of the box but stays 0.8
  // above the floor.
  EXPECT_EQ(names(Physics::OverlapCapsule(Vector3(-3, 1, 0), Vector3(3, 1, 0), 0.2f)), (V{"ball", "box"}));
  EXPECT_EQ(names(Physics::OverlapCapsule(Vector3(0, 1, 3), Vector3(0, 1, 6), 0.2f, 1 << 9)), V{"pill"});
  EXPECT_TRUE(Physics::CheckCapsule(Vector3(0, 1, 3), Vector3(0, 1, 6), 0.2f));
  EXPECT_FALSE(Physics::CheckCapsule(Vector3(0, 3, 3), Vector3(0, 3, 6), 0.2f));
  EXPECT_TRUE(Physics::CheckSphere(Vector3(-2, 1, 0), 0.1f));
  EXPECT_FALSE(Physics::CheckSphere(Vector3(-2, 1, 0), 0.1f, 1 << 4));

  sphere.set_isTrigger(true);
  EXPECT_EQ(names(Physics::OverlapSphere(Vector3(0, 1, 0), 1.6f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
            (V{"box", "floor"}));

  std::array<Collider*, 1> one{};
  // Box and ball both match, but there is room for one. The count stops at 1, and either of them
  // may fill the slot.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0, 1, 0), 1.6f, one, 1 << 0), 1);
  EXPECT_TRUE(one[0] == &box || one[0] == &sphere);
}

TEST(Queries, BadArgumentsAreLoggedAndFindNothing) {
  testing::World world;
  SpawnBox(world, "box", Vector3::zero, Vector3::one);
  // The capture starts after the box is spawned, so the count below covers the four bad queries
  // alone, one error for each.
  LogCapture log;
  float nan = std::nanf("");
  EXPECT_FALSE(Physics::Raycast(Vector3(nan, 0, 0), Vector3::forward, 10));
  EXPECT_TRUE(Physics::OverlapSphere(Vector3::zero, -1).empty());
  EXPECT_FALSE(Physics::CheckCapsule(Vector3::zero, Vector3(0, nan, 0), 1));
  RaycastHit hit;
  // With a valid radius this sweep would hit the box, so the miss comes from the refused argument.
  EXPECT_FALSE(Physics::SphereCast(Vector3(0, 0, -5), -0.5f, Vector3::forward, hit, 10));
  EXPECT_EQ(log.Count(LogLevel::Error), 4u);
  // An endless ray is cut to the longest query rather than refused.
  EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, -5), Vector3::forward));
}

TEST(Layers, CollisionMatrixAndNames) {
  testing::World world;
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
  // The pair is set as (9, 8) and read as (8, 9), so the matrix must treat both orders as one
  // entry.
  Physics::IgnoreLayerCollision(9, 8);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
  Physics::IgnoreLayerCollision(8, 9, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 8));
  LogCapture log;
  // These are the nearest values outside either end of the range of 32 layers.
  Physics::IgnoreLayerCollision(-1, 32);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "0..31"));

  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("nothing"), -1);
  LayerMask::SetLayerName(9, "ThisPlayer");
  EXPECT_EQ(LayerMask::LayerToName(9), "ThisPlayer");
  // An unknown name adds no bit, so the mask is 1 + 512 = 513. Shifting by the -1 that NameToLayer
  // returns would be undefined.
  EXPECT_EQ(LayerMask::GetMask({"Default", "ThisPlayer", "unknown"}), (1 << 0) | (1 << 9));
  LayerMask::SetLayerName(9, "");
  EXPECT_EQ(LayerMask::NameToLayer("ThisPlayer"), -1);
}

}  // namespace
}  // namespace engine
