// The drawing off screen through Mesa: what each camera must show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/GameWindow.h"
#include "engine/gfx/Gfx.h"
#include "engine/gfx/GfxTesting.h"
#include "engine/gfx/SceneRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SpriteRenderer.h"

namespace engine::gfx {
namespace {

// The name becomes part of a file name in the test framework's temporary directory, so two
// pictures kept under one name overwrite each other.
std::string Picture(const std::string& name) { return ::testing::TempDir() + "gfx-" + name + ".png"; }

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// The streamed part runs only when the check fails, so a passing test writes no picture; a failing
// one keeps it under the running test's name. There is no closing semicolon, which lets a caller
// stream more text after it. A colour written with braces needs its own parentheses at the call,
// as in (Rgb{128, 0, 128}), or its commas would split the macro's arguments.
#define EXPECT_RGB(scene, x, y, colour)                                                                \
  EXPECT_TRUE((scene).At(x, y).Near(colour))                                                           \
      << "at (" << (x) << ", " << (y) << "): " << ToString((scene).At(x, y)) << " is not " << ToString(colour) \
      << "; " << (scene).Keep(Picture(::testing::UnitTest::GetInstance()->current_test_info()->name()))

// The test framework builds a new fixture for each test, so cubes and cameras added to the scene
// do not carry over into the next one.
class GfxTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test's body from running, which matters because gfx()
  // dereferences a pointer that is null without a device.
  void SetUp() override { ASSERT_TRUE(scene.drawing()) << "no OpenGL off screen"; }
  GfxScene scene;
};

// The block's front face is 2.5 ahead and 0.5 to each side of the axis. With 60 degrees of
// vertical view it covers 0.5 / 2.5 / tan(30°) / 2, about 0.17 of the height either way from the
// centre, so the corner keeps the background.
TEST_F(GfxTest, ARedBlockAheadFillsTheCentre) {
  scene.AddCamera({0, 0, 0});
  scene.AddCube({0, 0, 3}, Color::red);
  scene.Draw();
  EXPECT_RGB(scene, 0.5f, 0.5f, kRed);
  EXPECT_RGB(scene, 0.02f, 0.02f, kBlack);
  // Nothing behind the camera is drawn.
  scene.AddCube({0, 0, -8}, Color::green, 10);
  scene.Draw();
  // The green block is 10 wide around z = -8, so its nearest side is at -3 and the whole of it
  // lies behind the camera. The count is of the latest frame, in which the red block is still
  // drawn.
  EXPECT_EQ(scene.gfx().renderer().stats().culled, 1) << "out of the frustum";
  EXPECT_RGB(scene, 0.5f, 0.5f, kRed);
  EXPECT_RGB(scene, 0.02f, 0.02f, kBlack);
}

TEST_F(GfxTest, TheSkyIsAboveTheHorizon) {
  Camera& camera = scene.AddCamera({0, 0, 0});
  camera.clearFlags = CameraClearFlags::Skybox;
  scene.Draw();
  // Heights count from the top of the screen, so 0.05 looks into the sky and 0.95 below the
  // horizon. The sky must be clearly bluer than it is red, while the ground must be nearly grey in
  // those two channels.
  const Rgb top = scene.At(0.5f, 0.05f), below = scene.At(0.5f, 0.95f);
  EXPECT_GT(top.b, top.r + 40) << ToString(top) << "; " << scene.Keep(Picture("sky"));
  EXPECT_LT(std::abs(below.b - below.r), 20) << ToString(below) << " below the horizon";
  // Looking up shows the zenith's deeper blue.
  camera.transform().set_eulerAngles({-89, 0, 0});
  scene.Draw();
  EXPECT_LT(scene.At(0.5f, 0.5f).r, top.r) << ToString(scene.At(0.5f, 0.5f));
}

TEST_F(GfxTest, ABlockBehindAnotherIsHidden) {
  scene.AddCamera({0, 0, 0});
  // The far one, larger, is made first: the depth test, not the order, hides its middle.
  scene.AddCube({0, 0, 8}, Color::green, 6);
  scene.AddCube({0, 0, 3}, Color::red);
  scene.Draw();
  EXPECT_RGB(scene, 0.5f, 0.5f, kRed);
  // The green block's front face, 5 ahead and 3 to each side, fills the whole height. The red one
  // ends at about 0.33 from the top, so 0.15 is above it and shows green.
  EXPECT_RGB(scene, 0.5f, 0.15f, kGreen);
}

TEST_F(GfxTest, WaterIsDrawnOverWhatIsBehindIt) {
  scene.AddCamera({0, 0, 0});
  // The water comes first in the scene: only its pass after the opaque one shows the block through it.
  scene.AddCube({0, 0, 3}, Color(0, 0, 1, 0.5f), 1, "Cubes/WaterAnim");
  scene.AddCube({0, 0, 6}, Color::red, 3);
  scene.Draw();
  // Half of blue over red leaves half of each: 0.5 * 255 is 127.5, rounded to 128. An opaque water
  // block would give plain blue, and one drawn before the red block could not mix with it.
  EXPECT_RGB(scene, 0.5f, 0.5f, (Rgb{128, 0, 128}));
}

TEST_F(GfxTest, ACameraDrawsIntoItsRectOnly) {
  Camera& back = scene.AddCamera({0, 0, 0}, "back");
  // The lower depth draws first, so this camera's clear of the whole screen does not wipe out what
  // the left one draws.
  back.depth = -1;
  Camera& left = scene.AddCamera({0, 0, 0}, "left");
  left.backgroundColor = Color::blue;
  // The rect is in shares of the screen, so this is the left half at full height. Its own centre,
  // where the block must appear, is at 0.25 of the screen's width.
  left.rect = {0, 0, 0.5f, 1};
  scene.AddCube({0, 0, 3}, Color::red, 0.5f);
  scene.Draw();
  EXPECT_RGB(scene, 0.25f, 0.5f, kRed) << "the left half's centre";
  EXPECT_RGB(scene, 0.05f, 0.1f, kBlue);
  // Blue here would mean that the left camera's clear had spilled out of its rect.
  EXPECT_RGB(scene, 0.75f, 0.1f, kBlack) << "the back camera's, left as it was";
}

TEST_F(GfxTest, TheRenderScaleDrawsTheSceneSmallerAndStretchesItOverTheScreen) {
  // The pipeline settings are static and outlive the scene, so the earlier ones are kept here and
  // put back at the end.
  const auto before = QualitySettings::renderPipeline();
  Camera& camera = scene.AddCamera({0, 0, 0});
  camera.backgroundColor = Color::blue;
  scene.AddCube({0, 0, 3}, Color::red);
  // On the 160 by 120 screen, 0.5 gives a scene of 80 by 60. The values 0 and 2 are the
  // out-of-range cases and must give 160 by 120, as 1 does.
  for (float scale : {0.5f, 1.0f, 0.0f, 2.0f}) {
    auto settings = std::make_shared<RenderPipelineSettings>();
    settings->renderScale = scale;
    QualitySettings::set_renderPipeline(settings);
    scene.Draw();
    const int expected = scale == 0.5f ? 80 : 160;  // out of range draws at full size
    EXPECT_EQ(scene.gfx().renderer().stats().sceneWidth, expected) << "at " << scale;
    EXPECT_EQ(scene.gfx().renderer().stats().sceneHeight, expected * 3 / 4) << "at " << scale;
    EXPECT_RGB(scene, 0.5f, 0.5f, kRed) << "at " << scale;
    EXPECT_RGB(scene, 0.02f, 0.02f, kBlue) << "at " << scale;
    // A half-size scene copied without stretching would leave the opposite corner of the screen
    // uncovered; checking both corners catches that whichever corner it started from.
    EXPECT_RGB(scene, 0.98f, 0.98f, kBlue) << "the whole screen, not a corner, at " << scale;
  }
  // The checks in the loop are not fatal, so this line is reached even after one of them fails.
  QualitySettings::set_renderPipeline(before);
}

TEST_F(GfxTest, ARenderTextureHoldsWhatItsCameraDrew) {
  Camera& screen = scene.AddCamera({0, 0, 0}, "screen");
  // With no layer in its mask this camera only clears the screen. Any red found there would have
  // leaked from the camera that draws into the texture.
  screen.cullingMask = 0;
  Camera& camera = scene.AddCamera({0, 0, 0}, "target");
  camera.targetTexture = std::make_shared<Texture>("target", 64, 32, true, 24);
  camera.backgroundColor = Color::blue;
  scene.AddCube({0, 0, 3}, Color::red);
  scene.Draw();
  EXPECT_RGB(scene, 0.5f, 0.5f, kBlack) << "the screen's camera sees no layer";
  const std::vector<Color32> pixels = camera.targetTexture->GetPixels32();
  ASSERT_EQ(pixels.size(), 64u * 32u);
  // The pixels lie row by row, 64 to a row: row 16, column 32 is index 1056, the middle of the 64
  // by 32 picture. The block covers about 5 rows either side of it, and index 0 is a corner well
  // outside.
  const Color32 centre = pixels[16 * 64 + 32], corner = pixels[0];
  EXPECT_EQ(centre, Color32(255, 0, 0, 255));
  EXPECT_EQ(corner, Color32(0, 0, 255, 255));
}

TEST_F(GfxTest, CulledLayersAndDistancesAreNotDrawn) {
  struct Case {
    int mask;
    float distance;  // of the block's layer
    bool drawn;
  };
  // A mask of -1 has every layer's bit set, and ~(1 << 8) lacks only the block's. A distance of 0
  // sets no limit; 2 falls short of the block, whose nearest side is 2.5 away, and 10 reaches past
  // it.
  const Case cases[] = {{-1, 0, true}, {~(1 << 8), 0, false}, {-1, 2, false}, {-1, 10, true}};
  Camera& camera = scene.AddCamera({0, 0, 0});
  scene.AddCube({0, 0, 3}, Color::red).set_layer(8);
  for (const Case& c : cases) {
    // Both settings are written for each case, so nothing is left over from the case before.
    camera.cullingMask = c.mask;
    camera.layerCullDistances[8] = c.distance;
    scene.Draw();
    EXPECT_RGB(scene, 0.5f, 0.5f, c.drawn ? kRed : kBlack) << "mask " << c.mask << ", distance " << c.distance;
  }
}

TEST_F(GfxTest, ProjectionFollowsTheFieldOfViewAndOrthographicSize) {
  Camera& camera = scene.AddCamera({0, 0, 0});
  scene.AddCube({0, 0, 5}, Color::red, 2);  // its front face 4 ahead, 2 high
  // At 2·atan(1/4) of vertical view, the face fills the height exactly.
  camera.fieldOfView = 2 * std::atan(0.25f) * Mathf::Rad2Deg * 1.25f;
  scene.Draw();
  // The view is 1.25 times the angle that fits the face, about 35.1 degrees, so the face takes
  // 0.25 / tan(17.5°), about 0.79 of the height. Its top edge is then near 0.105, between the two
  // points checked.
  EXPECT_RGB(scene, 0.5f, 0.13f, kRed);
  EXPECT_RGB(scene, 0.5f, 0.07f, kBlack);
  camera.orthographic = true;
  camera.orthographicSize = 2;  // the view 4 high, the block half of it
  scene.Draw();
  // Without perspective the block's top is 1 of the 2 units above the centre, which puts its edge
  // at 0.25. The points at 0.27 and 0.23 lie just inside and just outside.
  EXPECT_RGB(scene, 0.5f, 0.27f, kRed);
  EXPECT_RGB(scene, 0.5f, 0.23f, kBlack);
  // The front face is 4 ahead, so a far plane at 3.5 cuts off the whole block.
  camera.farClipPlane = 3.5f;
  scene.Draw();
  EXPECT_RGB(scene, 0.5f, 0.5f, kBlack) << "beyond the far clip plane";
}

TEST_F(GfxTest, AnOverlayOfTheStackDrawsOverItsBase) {
  Camera& base = scene.AddCamera({0, 0, 0}, "base");
  // The base leaves out layer 9, so the red block on that layer can only come from the overlay.
  base.cullingMask = ~(1 << 9);
  Camera& overlay = scene.AddCamera({0, 0, 0}, "overlay");
  // Clearing depth alone keeps the base's colours. It is also what lets the red block show: the
  // green one's front face is 2 ahead and the red one's 2.5, so against the base's depth the red
  // would be hidden.
  overlay.clearFlags = CameraClearFlags::Depth;
  overlay.cullingMask = 1 << 9;
  overlay.depth = -5;  // drawn after its base all the same
  base.cameraStack.push_back(&overlay);
  scene.AddCube({0, 0, 3}, Color::red).set_layer(9);
  scene.AddCube({0, 0, 6}, Color::green, 8);
  scene.Draw();
  EXPECT_RGB(scene, 0.5f, 0.5f, kRed) << "the overlay's block in front of the base's";
  EXPECT_RGB(scene, 0.1f, 0.1f, kGreen);
}

TEST_F(GfxTest, FogSunAndAmbientLight) {
  Camera& camera = scene.AddCamera({0, 0, 0});
  (void)camera;
  SceneObject& cube = scene.AddCube({0, 0, 3}, Color::white, 1, "Standard");
  (void)cube;
  RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1};
  scene.Draw();
  // Without a light the white face shows just the ambient share, 0.2 * 255 = 51.
  EXPECT_RGB(scene, 0.5f, 0.5f, (Rgb{51, 51, 51})) << "ambient alone";
  auto& light = scene.world().Spawn("sun").AddComponent<Light>();
  light.type = LightType::Directional;
  light.transform().set_forward({0, 0, 1});  // shining onto the face the camera sees
  scene.Draw();
  // The sun meets the face head on, and with the ambient part added the sum is held at 255, the
  // most a channel can store.
  EXPECT_RGB(scene, 0.5f, 0.5f, (Rgb{255, 255, 255})) << "sun and ambient";
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::Linear;
  RenderSettings::fogColor = Color::blue;
  RenderSettings::fogStartDistance = 0;
  // The face is 2.5 away, past the end at 2, so the fog replaces its colour completely.
  RenderSettings::fogEndDistance = 2;
  scene.Draw();
  // Fog is static state, so it is switched off again. The check below still sees it, because it
  // reads the pixels that the last Draw stored.
  RenderSettings::fog = false;
  EXPECT_RGB(scene, 0.5f, 0.5f, kBlue) << "beyond the fog's end";
}

TEST_F(GfxTest, LinesSpritesAndParticlesAreDrawn) {
  scene.AddCamera({0, 0, 0});
  auto& line = scene.world().Spawn("line").AddComponent<LineRenderer>();
  line.SetPositions(std::vector<Vector3>{{-5, -1, 5}, {5, -1, 5}});
  line.startWidth = line.endWidth = 0.5f;
  line.startColor = line.endColor = Color::red;
  SceneObject& sprite = scene.world().Spawn("sprite");
  sprite.transform().set_position({0, 1, 5});
  // Only a colour is set, no picture, and the renderer must still draw something at its place.
  sprite.AddComponent<SpriteRenderer>().color = Color::green;
  SceneObject& smoke = scene.world().Spawn("smoke");
  smoke.transform().set_position({2, 0, 5});
  auto& ps = smoke.AddComponent<ParticleSystem>();
  // Without speed the particles stay at the emitter, where the check looks for them.
  ps.startSpeed = 0;
  ps.startColor = Color::blue;
  ps.Emit(3);
  scene.Draw();
  // A point 1 below the axis at distance 5 lands 1 / 5 / tan(30°) / 2, about 0.17, below the
  // centre, so the line is at 0.67 from the top. The sprite, 1 above the axis, mirrors it at 0.33.
  const float lineY = 0.5f + 1.0f / 5.0f / std::tan(30 * Mathf::Deg2Rad) / 2;
  EXPECT_RGB(scene, 0.5f, lineY, kRed) << "the line";
  EXPECT_RGB(scene, 0.5f, 1 - lineY, kGreen) << "the sprite";
  // The same projection sideways, scaled by height over width because the angle of view is
  // vertical: 2 to the right at distance 5 gives about 0.76.
  const float smokeX = 0.5f + 2.0f / 5.0f / std::tan(30 * Mathf::Deg2Rad) / 2 * 120 / 160;
  EXPECT_TRUE(scene.At(smokeX, 0.5f).b > 100) << ToString(scene.At(smokeX, 0.5f)) << "; " << scene.Keep(Picture("effects"));
}

// A particle system draws with its renderer's material: the colour and texture
// tint it, an additive shader adds to what is behind instead of covering it, and
// a disabled renderer hides the particles.
TEST_F(GfxTest, ParticlesDrawWithTheirRenderersMaterial) {
  scene.AddCamera({0, 0, 0});
  // This block's front face is 5 ahead and fills the height, so blue is what lies behind the
  // particle in each case.
  scene.AddCube({0, 0, 8}, Color::blue, 6);
  SceneObject& smoke = scene.world().Spawn("smoke");
  smoke.transform().set_position({0, 0, 4});
  auto& ps = smoke.AddComponent<ParticleSystem>();
  ps.startSpeed = 0;
  ps.startSize = 2;
  // One particle, emitted once, serves all the cases; between them only the material and the
  // renderer's switch change.
  ps.Emit(1);
  auto& renderer = smoke.AddComponent<ParticleSystemRenderer>();
  auto red = std::make_shared<Texture>("red", 2, 2);
  red->SetPixels32(std::vector<Color32>(4, Color32(255, 0, 0, 255)));
  struct Case {
    const char* what;
    const char* shader;
    Color colour;
    std::shared_ptr<Texture> texture;
    bool enabled;
    Rgb centre;
  };
  // The blue block behind tells the blends apart: alpha blending covers it with the particle's
  // colour, while adding red to it gives 255, 0, 255.
  const Case cases[] = {
      {"the material's colour", "Particles/Alpha Blended", Color::green, nullptr, true, kGreen},
      {"its texture", "Particles/Alpha Blended", Color::white, red, true, kRed},
      {"additive blending", "Particles/Additive", Color::red, nullptr, true, Rgb{255, 0, 255}},
      {"a disabled renderer", "Particles/Alpha Blended", Color::green, nullptr, false, kBlue},
  };
  for (const Case& c : cases) {
    auto material = std::make_shared<Material>(c.shader);
    material->color = c.colour;
    material->mainTexture = c.texture;
    renderer.set_sharedMaterial(material);
    renderer.enabled = c.enabled;
    scene.Draw();
    EXPECT_RGB(scene, 0.5f, 0.5f, c.centre) << c.what;
    // The particle, 2 wide and 4 ahead, reaches up to about 0.28 from the top, so 0.1 is beside it
    // and must stay blue.
    EXPECT_RGB(scene, 0.5f, 0.1f, kBlue) << c.what << ": the block beside the particle";
  }
}

// An outline draws a rim of its colour around its object; through a wall in
// front only where its renderer allows no occlusion, and never over the object.
TEST_F(GfxTest, AnOutlineRimsItsObjectAndShowsThroughWallsWhereItsRendererAllowsNoOcclusion) {
  scene.AddCamera({0, 0, 0});
  SceneObject& cube = scene.AddCube({0, 0, 5}, Color::red, 2);
  auto& outline = cube.AddComponent<Outline>();
  outline.LoadProfile({Color::green, 6, OutlineMode::OutlineAll});
  // The cube's right edge seen from the camera, a little outside it.
  const float edge = 0.5f + 1.0f / 4.0f / std::tan(30 * Mathf::Deg2Rad) / 2 * 120 / 160;
  scene.Draw();
  EXPECT_RGB(scene, 0.5f, 0.5f, kRed) << "the object itself";
  // The edge comes out near 0.66 of the width. On 160 pixels, 0.015 is 2.4 pixels past it, inside
  // the rim, and 0.15 is 24 pixels past it, outside.
  EXPECT_RGB(scene, edge + 0.015f, 0.5f, kGreen) << "its rim";
  EXPECT_RGB(scene, edge + 0.15f, 0.5f, kBlack) << "beyond the rim";
  outline.set_enabled(false);
  scene.Draw();
  EXPECT_RGB(scene, edge + 0.015f, 0.5f, kBlack) << "a disabled outline";
  outline.set_enabled(true);

  // The wall's front face is 2.7 ahead and covers about 0.40 to 0.60 of the height. The object's
  // reaches from 0.28 to 0.72, so 0.5 is behind the wall and 0.3 is beside it.
  scene.AddCube({0, 0, 3}, Color::blue, 0.6f);
  auto* renderer = cube.GetComponent<MeshRenderer>();
  for (const bool occludable : {true, false}) {
    renderer->allowOcclusionWhenDynamic = occludable;
    scene.Draw();
    // Where the wall hides the object and occlusion is not allowed, the outline's colour fills the
    // hidden part, so the centre turns green and not red.
    EXPECT_RGB(scene, 0.5f, 0.5f, occludable ? kBlue : kGreen) << "behind the wall, occludable " << occludable;
    EXPECT_RGB(scene, 0.5f, 0.3f, kRed) << "the object beside the wall";
  }
}

TEST_F(GfxTest, AMeshUploadsWhenItChangesOnly) {
  scene.AddCamera({0, 0, 0});
  SceneObject& cube = scene.AddCube({0, 0, 3}, Color::red);
  scene.Draw();
  EXPECT_EQ(scene.gfx().renderer().stats().uploads, 1);
  scene.Draw();
  // The upload count starts again with each frame: the first one sent the cube's mesh, and this
  // one reuses it.
  EXPECT_EQ(scene.gfx().renderer().stats().uploads, 0);
  EXPECT_EQ(scene.gfx().renderer().stats().drawCalls, 1);
  // Moving the vertices in place and saying so uploads them again.
  auto mesh = std::make_shared<Mesh>(*cube.GetComponent<MeshFilter>()->sharedMesh);
  // The scene's cubes share one mesh, so the test edits a copy of its own. The copy is a new mesh
  // to the renderer and costs one upload.
  cube.GetComponent<MeshFilter>()->sharedMesh = mesh;
  scene.Draw();
  EXPECT_EQ(scene.gfx().renderer().stats().uploads, 1);
  // The block then spans 0.1 to 1.1 in x, which takes it off the line through the screen's centre.
  for (Vector3& v : mesh->vertices) v.x += 0.6f;  // off the centre, still in view
  scene.Draw();
  EXPECT_RGB(scene, 0.5f, 0.5f, kRed) << "not told: the buffers stay";
  // Writing to the vertices does not announce the change by itself. Code that edits them in place
  // has to call this, or the old shape stays on the screen.
  mesh->MarkModified();
  mesh->RecalculateBounds();
  scene.Draw();
  EXPECT_EQ(scene.gfx().renderer().stats().uploads, 1);
  EXPECT_RGB(scene, 0.5f, 0.5f, kBlack);
}

TEST_F(GfxTest, TheScreenshotIsTheDrawnFrame) {
  scene.AddCamera({0, 0, 0});
  scene.AddCube({0, 0, 3}, Color::red);
  // The scene's Draw is never called in this test, so the capture itself has to bring about the
  // frame that it returns.
  const std::vector<uint8_t> png = ScreenCapture::CaptureScreenshotAsPng();
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(ScreenCapture::DecodePng(png, width, height, rgba));
  EXPECT_EQ(width, scene.width());
  EXPECT_EQ(height, scene.height());
  // Four bytes to a pixel: on 160 by 120 the centre is pixel 60 * 160 + 80 = 9680, and its red
  // byte is at 38720.
  const size_t centre = (static_cast<size_t>(height / 2) * static_cast<size_t>(width) + static_cast<size_t>(width / 2)) * 4;
  EXPECT_EQ(rgba[centre], 255);
  EXPECT_EQ(rgba[0], 0) << "a corner of the background";
  const auto texture = ScreenCapture::CaptureScreenshotAsTexture();
  ASSERT_EQ(texture->GetPixels32().size(), static_cast<size_t>(width * height));
  EXPECT_EQ(texture->GetPixels32()[static_cast<size_t>(height / 2 * width + width / 2)], Color32(255, 0, 0, 255));
}

TEST(GfxDevice, AWindowDrawsAsTheOffScreenDeviceDoes) {
  // SDL's own off-screen video driver: a real window's road without a display.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::testing::World world;
  // The input's screen size is set to that of the window opened below.
  Input::System().SetScreenSize(64, 48);
  std::string why;
  auto gfx = Gfx::Over(Device::OpenWindow("vexel", 64, 48, &why));
  ASSERT_NE(gfx, nullptr) << why;
  EXPECT_TRUE(gfx->device().windowed());
  auto& camera = world.Spawn("camera").AddComponent<Camera>();
  camera.clearFlags = CameraClearFlags::SolidColor;
  camera.backgroundColor = Color::green;
  gfx->DrawFrame();
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(gfx->device().ReadScreen(width, height, rgb));
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  // Byte 1 is the green channel of the first pixel.
  EXPECT_EQ(rgb[1], 255) << "the last frame shown is green";
}

TEST(GfxDevice, TheWindowHandsWhatTheGameCopiesToTheDesktopsClipboard) {
  // The last argument of 0 keeps a driver already set in the environment. The call has to come
  // before the window opens, since SDL picks its driver when its video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::testing::World world;
  auto& window = world.world().GetSystem<GameWindow>();
  ASSERT_TRUE(window.Open("vexel", 64, 48));
  Application::systemCopyBuffer = "Player1001 12 3";
  // The copied text reaches the desktop during a step of the world, not at the assignment.
  world.Step();
  EXPECT_EQ(GameWindow::DesktopClipboard(), "Player1001 12 3");
  // The buffer is static, so it is emptied for the tests that follow.
  Application::systemCopyBuffer.clear();
}

TEST(GfxDevice, WithoutOpenGlThereIsNoDeviceAndAReason) {
  std::string why;
  // A library name that cannot be found stands for a machine without OpenGL; the reason given must
  // name that library.
  EXPECT_EQ(Device::OpenOffscreen(&why, "libEGL-missing.so.9"), nullptr);
  EXPECT_NE(why.find("libEGL-missing.so.9"), std::string::npos) << why;
}

}  // namespace
}  // namespace engine::gfx
