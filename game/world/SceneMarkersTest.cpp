/*
 * Steps a small world and checks what the scene markers show after each frame: the team material,
 * the torch's light, the arrow's visibility and the flare's brightness. The arrow test and the
 * last flare test hand over the local player through `w.battle.player`, which has to be set before
 * the step that should see it. The other flare test sets the viewer directly and so needs no
 * player.
 */
#include "game/world/SceneMarkers.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/world/MapObjectTesting.h"

namespace vexel {
namespace {

class Viewer : public testing::FakeCharacter {
 public:
  // Held as a reference, so CameraTransform returns null once the camera object is destroyed.
  engine::Ref<engine::Transform> camera;
  engine::Transform* CameraTransform() override { return camera.get(); }
};

struct SceneMarkersTest : ::testing::Test {
  testing::MapObjectWorld w;
  engine::testing::World& world = w.world;
};

TEST_F(SceneMarkersTest, TeamDressTakesOnlyATeamItHasAMaterialFor) {
  auto& item = world.Spawn("cap");
  // The renderer sits on a child, so SetColor has to find it below the item itself.
  auto& renderer = world.Spawn("mesh", &item.transform()).AddComponent<engine::MeshRenderer>();
  const auto own = std::make_shared<engine::Material>("own");
  renderer.set_sharedMaterial(own);
  auto& dress = item.AddComponent<TeamDress>();
  dress.mat = {std::make_shared<engine::Material>("red"), std::make_shared<engine::Material>("blue")};
  // Teams -1 and 2 lie one step to either side of the two materials given.
  dress.SetColor(-1);
  dress.SetColor(2);
  EXPECT_EQ(renderer.sharedMaterial(), own);
  dress.SetColor(0);
  EXPECT_EQ(renderer.sharedMaterial(), dress.mat[0]);
  dress.SetColor(1);
  EXPECT_EQ(renderer.sharedMaterial(), dress.mat[1]);
}

TEST_F(SceneMarkersTest, TorchFlickersBySumOfTwoWaves) {
  auto& torch = world.Spawn("torch");
  auto& light = torch.AddComponent<engine::Light>();
  torch.AddComponent<TorchLightScript>();
  for (int i = 0; i < 50; ++i) {
    world.Step(0.1f);
    const float t = engine::Time::time();
    EXPECT_FLOAT_EQ(light.intensity, 1.2f + 0.3f * std::sin(t) + 0.1f * std::sin(2.1f * t));
    // The two waves add at most 0.3 + 0.1 to the base of 1.2, which gives the limits 0.8 and 1.6.
    EXPECT_GE(light.intensity, 0.8f);
    EXPECT_LE(light.intensity, 1.6f);
  }
}

TEST_F(SceneMarkersTest, ArrowHidesUpToItsDistance) {
  auto& player = testing::SpawnCharacter(world, {0, 0, 0});
  auto& arrow = world.Spawn("arrow");
  auto& renderer = arrow.AddComponent<engine::MeshRenderer>();
  arrow.AddComponent<PointingArrow>();
  // Exactly distToHide away: the arrow shows only beyond that distance, so it is hidden here and
  // back at 3.01.
  arrow.transform().set_position({3, 0, 0});
  world.Step();
  EXPECT_TRUE(renderer.enabled) << "no local player yet";
  w.battle.player = &player;
  world.Step();
  EXPECT_FALSE(renderer.enabled);
  arrow.transform().set_position({3.01f, 0, 0});
  world.Step();
  EXPECT_TRUE(renderer.enabled);
}

TEST_F(SceneMarkersTest, FlareBrightnessFollowsTheViewer) {
  auto& camera = world.Spawn("camera");  // looks along +z
  auto& flareObject = world.Spawn("flare");
  auto& flare = flareObject.AddComponent<LensFlare>();
  auto& dir = flareObject.AddComponent<LensDir>();
  dir.lf = &flare;
  dir.tr = &camera.transform();

  struct Case {
    bool directional;
    float distance;
    float brightness;
    bool shown;
  };
  // The flare stands on +z of the viewer; directional ones face it, the others
  // face the same way as the viewer's opposite.
  const Case cases[] = {
      {true, 0.5f, 1.6f, false}, {true, 4.0f, 0.5f, true},   {false, 2.0f, 0.5f, true},
      {false, 6.0f, 1 / 6.0f, true}, {false, 11.0f, 1 / 11.0f, false},
  };
  // Flare and viewer face each other, so the angle is 180 degrees and its share 1. Directional
  // flares add the bonus before dividing: (1 + 0.1 * 10) / 4 = 0.5 at distance 4, while at 0.5 the
  // result 2 is capped to 1.6 and the flare is hidden for being nearer than 1. The others divide
  // first: at 6 the share is 1/6, below the bonus barrier, and at 11 it is under 0.1, so the flare
  // is hidden.
  for (const Case& c : cases) {
    dir.Directional = c.directional;
    flareObject.transform().set_position({0, 0, c.distance});
    flareObject.transform().set_rotation(engine::Quaternion::Euler(0, 180, 0));
    world.Step();
    EXPECT_NEAR(flare.brightness, c.brightness, 1e-4f) << c.directional << " " << c.distance;
    EXPECT_EQ(flare.enabled(), c.shown) << c.directional << " " << c.distance;
  }
}

TEST_F(SceneMarkersTest, FlareFindsTheNextLocalPlayersCamera) {
  auto& flareObject = world.Spawn("flare");
  auto& flare = flareObject.AddComponent<LensFlare>();
  auto& dir = flareObject.AddComponent<LensDir>();
  dir.lf = &flare;
  // Differs from the default of 1, so an update that wrote to the flare without a viewer would
  // show.
  flare.brightness = 0.25f;
  world.Step();
  EXPECT_EQ(flare.brightness, 0.25f) << "no viewer: the frame is skipped";

  auto& first = world.Spawn("camera1");
  auto& player = world.Spawn("player").AddComponent<Viewer>();
  player.camera = &first.transform();
  w.battle.player = &player;
  world.Step();
  EXPECT_EQ(dir.tr.get(), &first.transform());

  engine::Object::Destroy(&first);
  // This step lets the destruction take effect, so that `tr` is empty and a later update asks the
  // player for its camera again.
  world.Step();
  auto& second = world.Spawn("camera2");
  player.camera = &second.transform();
  world.Step();
  EXPECT_EQ(dir.tr.get(), &second.transform());
}

}  // namespace
}  // namespace vexel
