// The HUD's minimap drawn off screen through Mesa over the arena: the
// top-view camera films the map's blocks into the minimap's picture, and the
// HUD shows the part of it around the own character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/base/DataFolder.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Gfx.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Tools.h"
#include "game/ui/battle/HudTesting.h"
#include "game/ui/battle/MiniMap.h"
#include "game/world/CubeGen.h"
#include "game/world/DefaultBlockAssets.h"
#include "game/world/MapSceneRecord.h"
#include "game/world/MinimapCamera.h"
#include "game/world/WorldCubes.h"
#include "game/world/WorldHolderScript.h"
#include "tests/pictures/PictureCheck.h"

namespace vexel {
namespace {

// An unfound data folder and an unreadable file both give an empty vector, so a missing asset
// first shows in the caller's own assertions.
std::vector<uint8_t> Asset(const char* name) {
  const std::filesystem::path root = engine::FindDataFolder(engine::AssetsPlaces());
  return root.empty() ? std::vector<uint8_t>{} : pictures::ReadFile(root / name);
}

// `a` points at three bytes in RGB order, as Screen::at returns them. The bytes widen to int
// before the subtraction, so a difference can't wrap, and alpha takes no part.
bool Near(const uint8_t* a, const engine::Color32& b, int tolerance) {
  return std::abs(a[0] - b.r) <= tolerance && std::abs(a[1] - b.g) <= tolerance && std::abs(a[2] - b.b) <= tolerance;
}

// Called inside an expectation's streamed message, which gtest evaluates only on failure, so a
// passing run writes no file.
std::string Keep(const pictures::Screen& s, const std::string& name) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / (name + "-taken.png");
  pictures::WriteFile(path, engine::ScreenCapture::EncodePng(s.width, s.height, s.rgb));
  return "picture taken: " + path.string();
}

TEST(MiniMapPicture, TheHudsMinimapShowsTheArenasBlocksAroundTheCharacter) {
  testing::HudWorld w;
  auto gfx = engine::gfx::Gfx::OpenOffscreen();
  ASSERT_NE(gfx, nullptr) << "no OpenGL off screen";
  CubeGen::ASS = MakeDefaultBlockAssets();
  WorldCubes& cubes = w.world.Spawn("WorldCubes").AddComponent<WorldCubes>();
  ASSERT_GE(cubes.LoadWorld(Asset("maps/arena.map")), 0);
  std::string error;
  const auto scene = MapSceneRecord::Decode(Asset("maps/arena.scene"), error);
  ASSERT_TRUE(scene) << error;
  // The first respawn point of either kind serves; the character is placed there and all expected
  // pixels derive from it.
  const auto spawn = std::find_if(scene->objects.begin(), scene->objects.end(), [](const MapSceneObject& o) {
    return o.kind == MapSceneKind::respawn || o.kind == MapSceneKind::respawnRed;
  });
  ASSERT_NE(spawn, scene->objects.end());

  engine::SceneObject& map = w.world.Spawn("map");
  map.SetActive(false);  // the holder of a map already built
  WorldHolderScript& holder = map.AddComponent<WorldHolderScript>();
  Vexel::Register(Vexel::WHS, &holder);
  holder.sizeX = cubes.sizeX;
  holder.sizeY = cubes.sizeY;
  holder.sizeZ = cubes.sizeZ;
  engine::Camera* camera = MakeMinimapCamera(holder);
  ASSERT_NE(camera, nullptr);
  // A reference, not a copy: the identity check against the HUD's texture and the pixel read after
  // the draw both need the camera's own target.
  const engine::Texture& picture = *camera->targetTexture;

  PlayerScript& me = w.Own(0);
  // The behaviours go off before the character is placed, so that its own scripts don't move it
  // from the spawn point while the world steps.
  for (engine::Behaviour* b : me.gameObject().GetComponents<engine::Behaviour>()) b->set_enabled(false);
  me.transform().SetPositionAndRotation(spawn->position, engine::Quaternion::identity);
  w.oh->EndLoading();
  w.world.StepSeconds(0.2);  // the HUD shows the minimap of the viewer
  MiniMap& mini = *w.hud->miniMapScript;
  ASSERT_TRUE(mini.gameObject().activeInHierarchy());
  ASSERT_EQ(mini.tx->mainTexture().get(), &picture);
  gfx->DrawFrame();
  const pictures::Screen screen = pictures::Read(*gfx);

  // The picture: the blocks around the character, not the background alone.
  const std::vector<engine::Color32> pixels = picture.GetPixels32();
  // The indexing below relies on exactly width * height pixels.
  ASSERT_EQ(pixels.size(), static_cast<size_t>(picture.width()) * picture.height());
  const engine::Color32 background = camera->backgroundColor;
  const float scale = holder.minimap.mapscale.x;
  // The map's middle falls on the picture's middle, and `scale` is picture pixels per world unit.
  // With width 256, sizeX 64, scale 4 and a spawn at x = 40 this gives 128 + (40 - 32) * 4 = 160.
  // World z becomes the picture's y in the same way.
  const int meX = static_cast<int>(std::lround(picture.width() * 0.5f + (spawn->position.x - cubes.sizeX / 2) * scale));
  const int meY =
      static_cast<int>(std::lround(picture.height() * 0.5f + (spawn->position.z - cubes.sizeZ / 2) * scale));
  const int reach = static_cast<int>(10 * scale);
  int blocks = 0, around = 0;
  std::set<int> shades;
  // The window is cut at the picture's edges. A reach of 40 gives at most 80 x 80 = 6400 pixels,
  // of which more than 5760 must be blocks.
  for (int y = std::max(0, meY - reach); y < std::min(picture.height(), meY + reach); ++y)
    for (int x = std::max(0, meX - reach); x < std::min(picture.width(), meX + reach); ++x) {
      const engine::Color32 c = pixels[static_cast<size_t>(y) * picture.width() + x];
      ++around;
      // The three channel differences are summed: 3 off in each makes 9 and counts as a block,
      // while a sum of 8 still passes for background.
      blocks += std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 8;
      shades.insert(c.r << 16 | c.g << 8 | c.b);
    }
  ASSERT_GT(around, 0);
  EXPECT_GT(blocks, around * 9 / 10) << "the ground around the spawn point is filmed";
  EXPECT_GT(shades.size(), 8u) << "textured blocks have many shades";

  // The screen: under the minimap, the picture's pixels around the character,
  // the character's own at the minimap's centre.
  engine::ui::EventCamera* ui = engine::ui::Tools::FindCameraForLayer(mini.gameObject().layer());
  ASSERT_NE(ui, nullptr);
  const engine::Transform& rotator = mini.transform();
  const engine::Vector3 centre = ui->WorldToScreenPoint(rotator.position());
  // One local unit to the right, projected, measures the UI's scale in screen pixels. Taking x
  // alone gives the full length only while the minimap's local x axis lies along the screen's.
  const engine::Vector3 unit = ui->WorldToScreenPoint(rotator.TransformPoint(engine::Vector3(1, 0, 0)));
  const float pixelsPerUnit = unit.x - centre.x;
  // A scale near zero would put all samples on almost the same screen pixel.
  ASSERT_GT(pixelsPerUnit, 0.1f);
  const engine::Vector3 shift = mini.tx->transform().localPosition();
  int samples = 0, matching = 0;
  // A grid of 13 x 13 = 169 points in the minimap's local units, centred on the character.
  for (int v = -48; v <= 48; v += 8)
    for (int u = -48; u <= 48; u += 8) {
      const int sx = static_cast<int>(std::lround(centre.x + u * pixelsPerUnit));
      // Screen points count y from the bottom, but Screen's rows start at the top, hence the flip:
      // in a height of 600, y = 0 is row 599.
      const int sy = screen.height - 1 - static_cast<int>(std::lround(centre.y + v * pixelsPerUnit));
      // Moving the texture by `shift` brings picture pixel width / 2 - shift.x to the centre. With
      // width 256 and shift.x = -32 that is 160, one local unit being one picture pixel.
      const int px = static_cast<int>(std::lround(picture.width() * 0.5f - shift.x + u));
      const int py = static_cast<int>(std::lround(picture.height() * 0.5f - shift.y + v));
      if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height) continue;
      // The one-pixel margin keeps the neighbour lookup below inside the picture.
      if (px < 1 || py < 1 || px >= picture.width() - 1 || py >= picture.height() - 1) continue;
      ++samples;
      // Sampling may blend a pixel with its neighbours: any of them matches.
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx)
          near = Near(screen.at(sx, sy), pixels[static_cast<size_t>(py + dy) * picture.width() + px + dx], 32);
      matching += near;
    }
  // Skipped points don't count, so this keeps the share below from resting on a handful of
  // samples. With all 169 used, at least 136 must match.
  ASSERT_GT(samples, 60);
  EXPECT_GT(matching, samples * 8 / 10) << matching << " of " << samples << "; " << Keep(screen, "minimap");
  // meX and meY were rounded to whole pixels, which the tolerance of one pixel absorbs.
  EXPECT_NEAR(picture.width() * 0.5f - shift.x, static_cast<float>(meX), 1.0f) << "the character at the centre";
  EXPECT_NEAR(picture.height() * 0.5f - shift.y, static_cast<float>(meY), 1.0f);
  // Both registrations are static and outlive this test's world, so they are cleared while the
  // holder still exists.
  Vexel::Unregister(Vexel::WHS, &holder);
  CubeGen::ASS = nullptr;
}

}  // namespace
}  // namespace vexel
