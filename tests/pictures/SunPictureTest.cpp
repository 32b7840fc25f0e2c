// A shipped weapon model drawn in the map's scene: the scene's sun lights it
// beyond the ambient light, and its boxes make a gun's shape.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gfx/GfxTesting.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/app/BuiltInPackTesting.h"
#include "game/app/PackPrefab.h"
#include "game/world/MapSceneRecord.h"
#include "game/world/MapScenes.h"

namespace vexel {
namespace {

using engine::gfx::GfxScene;
using engine::gfx::Rgb;

int Brightness(const Rgb& c) { return (c.r + c.g + c.b) / 3; }

TEST(ScenePicture, AShippedWeaponUnderTheMapsSunIsLitAndGunShaped) {
  GfxScene scene(160, 160);
  ASSERT_TRUE(scene.drawing()) << "no OpenGL off screen";
  PackPrefab::Install();
  auto pack = testing::BuiltInPack("Assets6");
  ASSERT_TRUE(pack);
  auto mesh = pack->LoadAsset<engine::Mesh>("weapons/Longbow/Model");
  auto material = pack->LoadAsset<engine::Material>("weapons/Showcase");
  ASSERT_TRUE(mesh && material);
  engine::RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1};
  // Seen from above, lying along the screen's height.
  engine::Camera& camera = scene.AddCamera({0, 1.5f, 0.36f});
  camera.transform().set_forward({0, -1, 0});
  engine::SceneObject& gun = scene.world().Spawn("Longbow");
  gun.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
  gun.AddComponent<engine::MeshRenderer>().set_sharedMaterial(material);
  scene.Draw();
  const int ambientOnly = Brightness(scene.At(0.5f, 0.5f));
  EXPECT_LT(ambientOnly, 40) << "no sun yet";

  MapSceneRecord record;
  record.sceneName = "arena";
  BuildMapScene(record);
  scene.Draw();
  EXPECT_GT(Brightness(scene.At(0.5f, 0.5f)), 90)
      << "the map's sun lights the top: " << engine::gfx::ToString(scene.At(0.5f, 0.5f)) << ", "
      << scene.Keep("weapon-lit-taken.png");
  // A long gun: along one of the screen's axes it covers many times what it covers across.
  int rows = 0, columns = 0;
  for (int i = 0; i < 160; ++i) {
    rows += Brightness(scene.At(0.5f, (i + 0.5f) / 160)) > 20;
    columns += Brightness(scene.At((i + 0.5f) / 160, 0.5f)) > 20;
  }
  EXPECT_GT(std::max(rows, columns), 3 * std::min(rows, columns)) << scene.Keep("weapon-lit-taken.png");
  EXPECT_GT(std::max(rows, columns), 60) << "a long gun";
  int directionals = 0;
  for (engine::Light* light : engine::World::Get().FindObjectsOfType<engine::Light>())
    directionals += light->type == engine::LightType::Directional;
  EXPECT_EQ(directionals, 1) << "one sun: the drawing uses the first it finds";
}

}  // namespace
}  // namespace vexel
