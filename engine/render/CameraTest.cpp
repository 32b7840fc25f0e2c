/*
 * Checks the camera's conversions against hand-computed geometry, then its lookup by tag, depth
 * and world. Most cases share a fixture whose camera draws into a texture of fixed size, so
 * expected pixels do not depend on the screen. Round trips and rays are tested under rotation,
 * where a wrong axis or sign would show. The last test builds its own two worlds and switches the
 * current one, because the static lookups read only that.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct CameraScene : ::testing::Test {
  // Must stay declared before camera: members are initialized in order, and camera's initializer
  // spawns into this world.
  testing::World world;
  Camera& camera = world.Spawn("cam").AddComponent<Camera>();
  CameraScene() { camera.targetTexture = std::make_shared<Texture>("rt", 800, 400, true, 24); }
};

TEST_F(CameraScene, CentreAndEdgesOfThePerspectiveView) {
  camera.transform().set_position({1, 2, 3});
  EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
  // The point lies 10 units straight ahead, so it lands in the middle of the 800 by 400 target
  // with z 10.
  ExpectNear(camera.WorldToScreenPoint({1, 2, 13}), {400, 200, 10});
  // The top edge of a 60 degree view is tan(30) * distance above the axis.
  float top = std::tan(30.0f * Mathf::Deg2Rad) * 10;
  ExpectNear(camera.WorldToViewportPoint({1, 2 + top, 13}), {0.5f, 1, 10});
  // With aspect 2 the right edge is twice as far from the axis as the top edge.
  ExpectNear(camera.WorldToViewportPoint({1 + 2 * top, 2, 13}), {1, 0.5f, 10});
  EXPECT_LT(camera.WorldToViewportPoint({1, 2, -5}).z, 0) << "behind the camera";
}

TEST_F(CameraScene, FrustumCornersAtADistance) {
  // 60 degrees, aspect 2: at 10 units the view is 2 tan(30) 10 high, twice as wide.
  const float top = std::tan(30.0f * Mathf::Deg2Rad) * 10;
  auto c = camera.CalculateFrustumCorners(Rect(0, 0, 1, 1), 10);
  ExpectNear(c[0], {-2 * top, -top, 10});
  ExpectNear(c[1], {-2 * top, top, 10});
  ExpectNear(c[2], {2 * top, top, 10});
  ExpectNear(c[3], {2 * top, -top, 10});
  // The right half of the view, and an orthographic view ignoring the distance.
  c = camera.CalculateFrustumCorners(Rect(0.5f, 0, 0.5f, 1), 10);
  ExpectNear(c[0], {0, -top, 10});
  camera.orthographic = true;
  camera.orthographicSize = 3;
  c = camera.CalculateFrustumCorners(Rect(0, 0, 1, 1), 50);
  // Half height 3 times aspect 2 gives 6 across; the distance 50 only passes through as z.
  ExpectNear(c[2], {6, 3, 50});
}

TEST_F(CameraScene, ScreenAndWorldPointsRoundTripUnderRotation) {
  camera.transform().set_position({-4, 1, 7});
  camera.transform().set_rotation(Quaternion::Euler(20, 135, 10));
  for (bool ortho : {false, true}) {
    camera.orthographic = ortho;
    for (Vector3 p : {Vector3{-4, 1, 0}, Vector3{3, -2, 1}, Vector3{-10, 5, 2}}) {
      Vector3 screen = camera.WorldToScreenPoint(p);
      // Points behind the camera or no farther than the near plane are left out of the round trip.
      if (screen.z <= camera.nearClipPlane) continue;
      ExpectNear(camera.ScreenToWorldPoint(screen), p);
    }
  }
}

TEST_F(CameraScene, RaysFromScreenPointsPassThroughTheWorldPoint) {
  camera.transform().set_position({0, 5, 0});
  camera.transform().set_rotation(Quaternion::Euler(30, 45, 0));
  Vector3 target = camera.transform().position() + camera.transform().forward() * 20 +
                   camera.transform().right() * 3;
  Ray ray = camera.ScreenPointToRay(camera.WorldToScreenPoint(target));
  // Projects the target onto the ray. GetPoint then returns the target only if the ray passes
  // through it and the direction has unit length.
  float along = Vector3::Dot(target - ray.origin, ray.direction);
  ExpectNear(ray.GetPoint(along), target);
  EXPECT_NEAR(camera.transform().InverseTransformPoint(ray.origin).z, camera.nearClipPlane, 1e-3f)
      << "the ray starts on the near plane";

  camera.orthographic = true;
  // Even from the corner pixel, an orthographic ray runs parallel to the view axis.
  Ray straight = camera.ScreenPointToRay({0, 0, 0});
  ExpectNear(straight.direction, camera.transform().forward());
}

TEST_F(CameraScene, MainCameraMaskAndOrder) {
  // The fixture's camera is enabled but carries no tag, so it does not count as main.
  EXPECT_EQ(Camera::main(), nullptr);
  auto& mainObject = world.Spawn("main");
  mainObject.set_tag("MainCamera");
  auto& main = mainObject.AddComponent<Camera>();
  // Sorts ahead of the fixture's camera, which was created earlier but keeps the default depth 0.
  main.depth = -1;
  EXPECT_EQ(Camera::main(), &main);
  EXPECT_EQ(Camera::allCameras().front(), &main);
  main.set_enabled(false);
  EXPECT_EQ(Camera::main(), nullptr);

  camera.cullingMask = (1 << 8) | (1 << 10);
  EXPECT_TRUE(camera.CullsLayer(8));
  EXPECT_FALSE(camera.CullsLayer(9));
  // CullsLayer rejects layers outside 0 to 31 before shifting, since shifting an int by 40 is
  // undefined.
  EXPECT_FALSE(camera.CullsLayer(40));
  camera.targetTexture = nullptr;
  EXPECT_EQ(camera.pixelWidth(), Screen::width());
  camera.rect = {0, 0, 0.5f, 1};
  EXPECT_EQ(camera.pixelWidth(), Screen::width() / 2);
}

// Two clients in one process: each world's main camera is its own.
TEST(Camera, EachWorldHasItsOwnCameras) {
  testing::World first;
  auto& a = first.Spawn("a");
  a.set_tag("MainCamera");
  auto& firstCamera = a.AddComponent<Camera>();
  {
    testing::World second;
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
    auto& b = second.Spawn("b");
    b.set_tag("MainCamera");
    // A camera registers with the world current at its construction, so this must come before
    // first is made current again.
    auto& secondCamera = b.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &secondCamera);
    first.world().MakeCurrent();
    EXPECT_EQ(Camera::main(), &firstCamera);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    second.world().MakeCurrent();
  }
  // Lookups go through the current world, so first has to be selected again once second is gone.
  first.world().MakeCurrent();
  EXPECT_EQ(Camera::main(), &firstCamera);
}

}  // namespace
}  // namespace engine
