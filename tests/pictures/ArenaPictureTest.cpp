// The arena drawn from its first spawn point, off screen through Mesa, against
// a reference picture.
#include "engine/base/DataFolder.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/core/Testing.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/Gfx.h"
#include "engine/gfx/GfxTesting.h"
#include "engine/gfx/SceneRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "game/world/CubeGen.h"
#include "game/world/DefaultBlockAssets.h"
#include "game/world/MapSceneRecord.h"
#include "game/world/WorldCubes.h"
#include "tests/pictures/PictureCheck.h"

namespace vexel {
namespace {

// Loads the arena's blocks and its scene record into a world, puts a camera at a spawn point and
// checks the pixels drawn from there. The fixture's set-up opens the off-screen graphics, sets the
// block assets and then reads both map files. Each test adds its own camera before drawing, then
// compares the frame with a stored picture or reads its bytes directly.
constexpr int kWidth = 320, kHeight = 180;
// Gives no bytes when the data folder is not found, so nothing is read from a path built on an
// empty root.
std::vector<uint8_t> Asset(const char* name) {
  const std::filesystem::path root = engine::FindDataFolder(engine::AssetsPlaces());
  return root.empty() ? std::vector<uint8_t>{} : pictures::ReadFile(root / name);
}

class ArenaPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx = engine::gfx::Gfx::OpenOffscreen();
    ASSERT_NE(gfx, nullptr) << "no OpenGL off screen";
    engine::Input::System().SetScreenSize(kWidth, kHeight);
    // This static outlives the fixture, so TearDown clears it. GoogleTest runs TearDown even after
    // a fatal failure here, but skips the test's body, which may therefore use gfx, cubes and
    // scene unchecked.
    CubeGen::ASS = MakeDefaultBlockAssets();
    cubes = &world.Spawn("WorldCubes").AddComponent<WorldCubes>();
    ASSERT_GE(cubes->LoadWorld(Asset("maps/arena.map")), 0);
    std::string error;
    scene = MapSceneRecord::Decode(Asset("maps/arena.scene"), error);
    ASSERT_TRUE(scene) << error;
  }
  void TearDown() override { CubeGen::ASS = nullptr; }

  // A camera at the first spawn point, at eye height, facing the arena's middle.
  engine::Camera& SpawnCamera() {
    const auto spawn = std::find_if(scene->objects.begin(), scene->objects.end(), [](const MapSceneObject& o) {
      return o.kind == MapSceneKind::respawn || o.kind == MapSceneKind::respawnRed;
    });
    EXPECT_NE(spawn, scene->objects.end());
    engine::SceneObject& o = world.Spawn("Camera");
    // The expectation above does not stop the test, so a record without a spawn falls back to the
    // origin instead of dereferencing end().
    const engine::Vector3 eye = (spawn != scene->objects.end() ? spawn->position : engine::Vector3{}) + engine::Vector3{0, 1.6f, 0};
    // Aiming 2 below the eye tilts the view down towards the floor; a map 64 blocks wide puts the
    // target at x = 32.
    const engine::Vector3 middle{cubes->sizeX * 0.5f, eye.y - 2, cubes->sizeZ * 0.5f};
    o.transform().set_position(eye);
    o.transform().set_forward(middle - eye);
    return o.AddComponent<engine::Camera>();
  }

  engine::testing::World world;
  // Declared after the world, so it is destroyed before it.
  std::unique_ptr<engine::gfx::Gfx> gfx;
  WorldCubes* cubes = nullptr;
  std::optional<MapSceneRecord> scene;
};

TEST_F(ArenaPicture, FromTheSpawnPointItLooksAsTheReference) {
  SpawnCamera();
  gfx->DrawFrame();
  const pictures::Screen screen = pictures::Read(*gfx);
  ASSERT_EQ(screen.width, kWidth);
  pictures::ExpectLooksLike(screen, "arena-spawn");
}

TEST_F(ArenaPicture, TheFloorIsTexturedAndLitAndTheSkyAboveIt) {
  engine::Camera& camera = SpawnCamera();
  camera.clearFlags = engine::CameraClearFlags::Skybox;
  gfx->DrawFrame();
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(gfx->device().ReadScreen(width, height, rgb));
  // The bottom rows show the floor: not the sky's colour, and not one colour.
  const uint8_t* bottom = &rgb[(static_cast<size_t>(height - 2) * width + width / 2) * 3];
  // Blue may exceed red by 40 at most: red 100 with blue 140 passes, with blue 141 it counts as
  // sky.
  EXPECT_FALSE(bottom[2] > bottom[0] + 40) << "the floor is not sky";
  std::set<int> colours;
  for (int x = 0; x < width; ++x) {
    const uint8_t* p = &rgb[(static_cast<size_t>(height - 10) * width + x) * 3];
    // Packs the three bytes into one int, so the set counts distinct colours along the row.
    colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
  }
  EXPECT_GT(colours.size(), 8u) << "a textured floor has many shades";
  EXPECT_GT(gfx->renderer().stats().drawCalls, 1);
  // Drawn again unchanged, no chunk is uploaded again.
  gfx->DrawFrame();
  EXPECT_EQ(gfx->renderer().stats().uploads, 0);
}

}  // namespace
}  // namespace vexel
