/*
 * Pins down the box ray test, box growth and point queries, and also planes and rays, which have
 * their tests here too. The expected numbers follow from unit-length ray directions, so a distance
 * is in world units however long the given direction was. Several cases sit exactly on a face or
 * edge, to fix that boundaries count as hits.
 */
#include "engine/math/Bounds.h"

#include <gtest/gtest.h>

#include "engine/math/MathTesting.h"
#include "engine/math/Ray.h"

namespace engine {
namespace {

using math_testing::Near;

TEST(Bounds, IntersectRay) {
  const Bounds box(Vector3(0, 0, 0), Vector3(2, 2, 2));  // -1..1 on each axis
  struct Case {
    const char* what;
    Ray ray;
    bool hit;
    float distance;
  };
  // The diagonal ray travels 2 units on x and on y to reach the corner at (-1, -1), hence 2 *
  // sqrt(2). The direction of length 50 still gives 10 - 1 = 9, because Ray normalizes it. From
  // inside, the entry face x = -1 lies 1.5 behind the origin at 0.5, so the distance is -1.5.
  const Case cases[] = {
      {"head on", Ray(Vector3(-5, 0, 0), Vector3::right), true, 4},
      {"diagonal", Ray(Vector3(-3, -3, 0), Vector3(1, 1, 0)), true, 2.0f * Mathf::Sqrt(2.0f)},
      {"unnormalized direction", Ray(Vector3(0, 0, 10), Vector3(0, 0, -50)), true, 9},
      {"grazing a face", Ray(Vector3(-5, 1, 0), Vector3::right), true, 4},
      {"misses", Ray(Vector3(-5, 1.5f, 0), Vector3::right), false, 0},
      {"points away", Ray(Vector3(-5, 0, 0), Vector3::left), false, 0},
      {"parallel outside slab", Ray(Vector3(0, 2, -5), Vector3::forward), false, 0},
      {"from inside", Ray(Vector3(0.5f, 0, 0), Vector3::right), true, -1.5f},
  };
  for (const Case& c : cases) {
    float distance = 0.0f;
    EXPECT_EQ(box.IntersectRay(c.ray, distance), c.hit) << c.what;
    // IntersectRay leaves distance unwritten on a miss, so it is compared for hits only.
    if (c.hit) {
      EXPECT_NEAR(distance, c.distance, 1e-5f) << c.what;
    }
  }
}

TEST(Bounds, EncapsulateExpandAndQueries) {
  // A zero size makes the box a single point, which then counts as part of the grown box.
  Bounds b(Vector3(1, 1, 1), Vector3::zero);
  b.Encapsulate(Vector3(3, -1, 2));
  EXPECT_EQ(b.min(), Vector3(1, -1, 1));
  EXPECT_EQ(b.max(), Vector3(3, 1, 2));
  // The added box spans (-1, -1, 4) to (1, 1, 6), so only min.x and max.z move.
  b.Encapsulate(Bounds(Vector3(0, 0, 5), Vector3(2, 2, 2)));
  EXPECT_EQ(b.min(), Vector3(-1, -1, 1));
  EXPECT_EQ(b.max(), Vector3(3, 1, 6));
  b.Expand(2);  // size grows by 2, each face moves by 1
  EXPECT_EQ(b.size(), Vector3(6, 4, 7));
  b.Expand(Vector3(0, 2, 0));
  EXPECT_EQ(b.size(), Vector3(6, 6, 7));

  Bounds unit;
  unit.SetMinMax(Vector3::zero, Vector3::one);
  EXPECT_EQ(unit.center, Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(unit.Contains(Vector3::one));  // faces are inside
  EXPECT_FALSE(unit.Contains(Vector3(1.01f, 0.5f, 0.5f)));
  EXPECT_TRUE(unit.Intersects(Bounds(Vector3(1.5f, 0.5f, 0.5f), Vector3::one)));  // touching
  EXPECT_FALSE(unit.Intersects(Bounds(Vector3(1.6f, 0.5f, 0.5f), Vector3::one)));
  EXPECT_EQ(unit.ClosestPoint(Vector3(2, 0.5f, -1)), Vector3(1, 0.5f, 0));
  EXPECT_EQ(unit.ClosestPoint(Vector3(0.2f, 0.3f, 0.4f)), Vector3(0.2f, 0.3f, 0.4f));
  // The offset to the closest point is (1, 0, -1) in size, so the square is 1 + 0 + 1 = 2.
  EXPECT_FLOAT_EQ(unit.SqrDistance(Vector3(2, 0.5f, -1)), 2.0f);
  EXPECT_EQ(unit.SqrDistance(Vector3(0.5f, 0.5f, 0.5f)), 0.0f);
}

TEST(Plane, SidesDistancesAndRaycast) {
  // The normal comes first, then a point on the plane; the length 5 is normalized away.
  Plane floor(Vector3(0, 5, 0), Vector3(0, 2, 0));  // y == 2, normal up
  EXPECT_EQ(floor.normal, Vector3::up);
  EXPECT_FLOAT_EQ(floor.GetDistanceToPoint(Vector3(3, 7, 1)), 5.0f);
  EXPECT_FLOAT_EQ(floor.GetDistanceToPoint(Vector3(3, 0, 1)), -2.0f);
  EXPECT_TRUE(floor.GetSide(Vector3(0, 3, 0)));
  EXPECT_FALSE(floor.GetSide(Vector3(0, 1, 0)));
  EXPECT_TRUE(floor.SameSide(Vector3(0, 3, 0), Vector3(9, 4, 9)));
  EXPECT_EQ(floor.ClosestPointOnPlane(Vector3(3, 7, 1)), Vector3(3, 2, 1));
  EXPECT_FLOAT_EQ(floor.flipped().GetDistanceToPoint(Vector3(3, 7, 1)), -5.0f);

  float enter = -1.0f;
  EXPECT_TRUE(floor.Raycast(Ray(Vector3(0, 10, 0), Vector3(0, -2, 0)), enter));
  EXPECT_FLOAT_EQ(enter, 8.0f);
  // A miss still writes enter: the plane lies 8 units behind the origin, so it becomes -8.
  EXPECT_FALSE(floor.Raycast(Ray(Vector3(0, 10, 0), Vector3::up), enter));  // plane behind
  EXPECT_FLOAT_EQ(enter, -8.0f);
  // The parallel case resets enter to 0, which shows because -8 was left from the call before.
  EXPECT_FALSE(floor.Raycast(Ray(Vector3(0, 10, 0), Vector3::right), enter));  // parallel
  EXPECT_EQ(enter, 0.0f);

  // Three points: normal follows Cross(b - a, c - a).
  Plane p(Vector3::zero, Vector3::forward, Vector3::right);
  EXPECT_TRUE(Near(p.normal, Vector3::up));
}

TEST(Ray, NormalizesDirection) {
  // GetPoint(3) moves 3 units, not 30, since the length 10 is dropped on construction.
  Ray ray(Vector3(1, 1, 1), Vector3(0, 0, 10));
  EXPECT_EQ(ray.direction, Vector3::forward);
  EXPECT_EQ(ray.GetPoint(3), Vector3(1, 1, 4));
}

}  // namespace
}  // namespace engine
