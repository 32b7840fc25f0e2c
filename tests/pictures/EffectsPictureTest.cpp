// The shipped packs' particle effects drawn off screen with their own materials:
// every particle system has a renderer whose material the pack holds, and a blast
// burns orange, not white.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetPack.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/gfx/GfxTesting.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/app/BuiltInPackTesting.h"
#include "game/app/PackPrefab.h"

namespace vexel {
namespace {

// Instantiates effects from two packs and checks that their particle systems have a renderer with
// a material, then draws one blast and counts colours in the middle of the picture. The first part
// needs no drawing, so the camera is added only for the blast. PackPrefab::Install comes before
// the packs are opened and their templates loaded.
TEST(EffectsPicture, EveryParticleSystemIsDrawnWithItsPacksMaterial) {
  engine::gfx::GfxScene scene(160, 120);
  ASSERT_TRUE(scene.drawing()) << "no OpenGL off screen";
  PackPrefab::Install();
  const struct {
    const char* pack;
    const char* effect;
  } effects[] = {{"Assets3", "Effects/Blast"},        {"Assets3", "Effects/Explosion"},
                 {"Assets3", "Effects/FirePiece"},    {"Assets3", "Effects/Sparks"},
                 {"Assets3", "Effects/FlagCaptured"}, {"Assets3", "Effects/BloodSplash"},
                 {"Assets3", "Effects/MolotovFire"},  {"Assets6", "Shots/Bullet"},
                 {"Assets6", "Shots/ShotgunBullet"},  {"Assets6", "Shots/RocketBlast"}};
  std::shared_ptr<engine::AssetPack> packs[2] = {testing::BuiltInPack("Assets3"), testing::BuiltInPack("Assets6")};
  ASSERT_TRUE(packs[0] && packs[1]);
  for (const auto& e : effects) {
    SCOPED_TRACE(e.effect);
    // Building a std::string compares the text, not the pointers; a name other than Assets3 picks
    // the second pack.
    auto effect = packs[e.pack == std::string("Assets3") ? 0 : 1]->LoadAsset<engine::Template>(e.effect);
    ASSERT_TRUE(effect);
    engine::SceneObject* made = engine::Instantiate(*effect);
    ASSERT_NE(made, nullptr);
    for (auto* ps : made->GetComponentsInChildren<engine::ParticleSystem>(true)) {
      auto* renderer = ps->gameObject().GetComponent<engine::ParticleSystemRenderer>();
      ASSERT_NE(renderer, nullptr) << ps->gameObject().name();
      EXPECT_NE(renderer->sharedMaterial(), nullptr) << ps->gameObject().name();
    }
    engine::Object::Destroy(made);
    // Steps the world after the destroy, before the next effect or the blast is made.
    scene.world().StepFrames(1);
  }

  // A blast 3 m ahead: its burst of flames covers the middle in orange.
  scene.AddCamera({0, 0, -3});
  auto blast = packs[0]->LoadAsset<engine::Template>("Effects/Blast");
  engine::Instantiate(*blast);
  // Stepping advances the particles and Draw makes the picture, so the burst needs these frames
  // first.
  scene.world().StepFrames(5);
  scene.Draw();
  int orange = 0, white = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      // Samples a 20 by 20 grid from 0.40 to 0.59 of the picture on both axes, 400 points in all.
      const engine::gfx::Rgb c = scene.At(0.4f + x * 0.01f, 0.4f + y * 0.01f);
      // Each comparison adds 0 or 1. A colour of 200, 120, 40 counts as orange; 255, 255, 255 does
      // not, since red must exceed blue by more than 60.
      orange += c.r > 120 && c.r > c.b + 60;
      white += c.r > 200 && c.g > 200 && c.b > 200;
    }
  // More than 20 of the 400 samples must be orange, while a single white one fails the next check.
  EXPECT_GT(orange, 20) << scene.Keep("blast.png");
  EXPECT_EQ(white, 0) << scene.Keep("blast.png");
}

}  // namespace
}  // namespace vexel
