// The players' shipped body drawn off screen: its block-built parts stand where
// the skeleton holds them, and its legs swing when its animator runs.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetPack.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/gfx/GfxTesting.h"
#include "engine/math/Quaternion.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/app/BuiltInPackTesting.h"
#include "game/app/PackPrefab.h"
#include "game/world/MapSceneRecord.h"
#include "game/world/MapScenes.h"
#include "game/world/Target.h"

namespace vexel {
namespace {

using engine::gfx::Rgb;

// Of a row of the picture at a share of its height, the share of pixels not black.
float Covered(const engine::gfx::GfxScene& scene, float y) {
  int drawn = 0;
  for (int x = 0; x < scene.width(); ++x)
    if (!scene.At((x + 0.5f) / scene.width(), y).Near(Rgb{0, 0, 0}, 8)) ++drawn;
  return static_cast<float>(drawn) / scene.width();
}

TEST(CharacterPicture, TheBodyStandsOnItsSkeletonAndItsLegsSwingWhenItRuns) {
  engine::gfx::GfxScene scene(160, 120);
  ASSERT_TRUE(scene.drawing()) << "no OpenGL off screen";
  PackPrefab::Install();  // the character's own scripts stay unknown here: only its engine parts are built
  auto pack = testing::BuiltInPack("Assets5");
  ASSERT_TRUE(pack);
  auto player = pack->LoadAsset<engine::Template>("Players/Player");
  ASSERT_TRUE(player);
  engine::SceneObject* body = engine::Instantiate(*player);
  ASSERT_NE(body, nullptr);
  engine::Transform* skin = body->transform().Find("pl_Model/skin");
  ASSERT_NE(skin, nullptr);
  auto* renderer = skin->gameObject().GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_TRUE(renderer && renderer->sharedMesh);
  ASSERT_EQ(renderer->bones.size(), 17u);
  for (const auto& bone : renderer->bones) EXPECT_TRUE(bone) << "a bone path of the body does not resolve";

  // Seen from its right side, 4 m away at hip height: the body fills a narrow column from feet to head.
  engine::Camera& camera = scene.AddCamera({4, 0.9f, 0});
  camera.transform().set_forward({-1, 0, 0});
  camera.fieldOfView = 40;
  scene.world().StepFrames(5);
  scene.Draw();
  const Rgb head = scene.At(0.5f, 0.5f - 0.8f / (2 * 4 * 0.364f));  // 1.7 m: tan(20°) ≈ 0.364
  EXPECT_FALSE(head.Near(Rgb{0, 0, 0}, 8)) << "no head above the body: " << ToString(head) << scene.Keep("body.png");
  const float standing = Covered(scene, 0.5f + 0.6f / (2 * 4 * 0.364f));  // 0.3 m above the floor
  EXPECT_GT(standing, 0.0f) << scene.Keep("body.png");

  // Running: the legs swing forward and back, so at shin height the body spans wider than standing.
  auto* animator = body->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  animator->SetFloat("Z", 1);
  float widest = standing;
  for (int frame = 0; frame < 40; ++frame) {
    scene.world().Step(0.02f);
    scene.Draw();
    widest = std::max(widest, Covered(scene, 0.5f + 0.6f / (2 * 4 * 0.364f)));
  }
  EXPECT_GT(widest, standing * 1.5f) << "standing " << standing << ", running at most " << widest
                                     << scene.Keep("body-running.png");
}

// Each monster of the shipped pack is drawn where its template stands: seen from the front,
// its model fills the middle of the picture.
TEST(CharacterPicture, EveryMonsterIsDrawnWhereItStands) {
  engine::gfx::GfxScene scene(160, 120);
  ASSERT_TRUE(scene.drawing()) << "no OpenGL off screen";
  PackPrefab::Install();
  auto pack = testing::BuiltInPack("Assets3");
  ASSERT_TRUE(pack);
  engine::Camera& camera = scene.AddCamera({0, 0.7f, 4});
  camera.transform().set_forward({0, 0, -1});
  camera.fieldOfView = 40;
  for (const char* name : {"Zombie", "Gunner", "Demon", "Spitter", "Kamikaze", "Dog", "Ghost"}) {
    SCOPED_TRACE(name);
    auto monster = pack->LoadAsset<engine::Template>(std::string("Monsters/") + name);
    ASSERT_TRUE(monster);
    engine::SceneObject* made = engine::Instantiate(*monster);
    ASSERT_NE(made, nullptr);
    made->transform().set_rotation(engine::Quaternion::Euler(0, 180, 0));  // facing the camera
    scene.world().StepFrames(2);
    scene.Draw();
    EXPECT_GT(Covered(scene, 0.5f), 0.03f) << scene.Keep(std::string(name) + ".png");
    engine::Object::Destroy(made);
    scene.world().StepFrames(1);
  }
}

// Clothes put on the body's bones are drawn there: a cap above the head, the jacket in its team colour.
TEST(CharacterPicture, ClothesPutOnTheBonesAreDrawnThere) {
  engine::gfx::GfxScene scene(160, 120);
  ASSERT_TRUE(scene.drawing()) << "no OpenGL off screen";
  PackPrefab::Install();
  auto pack = testing::BuiltInPack("Assets5");
  ASSERT_TRUE(pack);
  auto player = pack->LoadAsset<engine::Template>("Players/Player");
  ASSERT_TRUE(player);
  engine::SceneObject* body = engine::Instantiate(*player);
  ASSERT_NE(body, nullptr);
  // From the front, 3 m away at chest height.
  engine::Camera& camera = scene.AddCamera({0, 1.3f, 3});
  camera.transform().set_forward({0, 0, -1});
  camera.fieldOfView = 40;
  // The share of the picture's height from its top down to the first drawn row.
  const auto top = [&scene] {
    for (int row = 0; row < scene.height(); ++row)
      if (Covered(scene, (row + 0.5f) / scene.height()) > 0) return static_cast<float>(row) / scene.height();
    return 1.0f;
  };
  scene.world().StepFrames(2);
  scene.Draw();
  const float bare = top();
  const Rgb shirt = scene.At(0.5f, 0.5f);

  const auto wear = [&](const char* piece, const char* place) {
    auto made = pack->LoadAsset<engine::Template>(std::string("clothes/pieces/") + piece);
    engine::Transform* at = body->transform().Find(place);
    ASSERT_TRUE(made && at) << piece;
    engine::SceneObject* worn = engine::Instantiate(*made, engine::Vector3::zero, engine::Quaternion::identity, at);
    ASSERT_NE(worn, nullptr);
    worn->transform().set_localPosition(engine::Vector3::zero);  // as the dressing puts a piece on its place
  };
  wear("Cap", "Bones/Hips/Spine/Chest/Neck/Head/Bip001 Head");
  wear("Jacket", "Bones/Hips/Spine/Chest/Bip001 Spine3");
  scene.world().StepFrames(2);
  scene.Draw();
  EXPECT_LT(top(), bare - 0.01f) << "no cap above the head" << scene.Keep("dressed.png");
  const Rgb jacket = scene.At(0.5f, 0.5f);
  EXPECT_GT(jacket.r, jacket.g * 2) << "the jacket's red, not the shirt's " << ToString(shirt) << ": "
                                    << ToString(jacket) << scene.Keep("dressed.png");
}

// The range's target shows its board at head height, and the board lies down when it falls.
TEST(CharacterPicture, ARangeTargetsBoardStandsAndLiesDownWhenItFalls) {
  engine::gfx::GfxScene scene(160, 120);
  ASSERT_TRUE(scene.drawing()) << "no OpenGL off screen";
  PackPrefab::Install();  // the packs' mesh loader
  auto pack = testing::BuiltInPack("Assets3");
  ASSERT_TRUE(pack);
  Target::links().packMesh = [&pack](const std::string& path) { return pack->LoadAsset<engine::Mesh>(path); };
  MapSceneRecord record;
  record.sceneName = "range";
  record.objects = {{MapSceneKind::target, 3, {0, 0, 0}, {0, 0, 0}}};  // its board faces the camera
  BuildMapScene(record);
  Target::links().packMesh = nullptr;
  engine::Camera& camera = scene.AddCamera({0, 1.4f, 4});
  camera.transform().set_forward({0, 0, -1});
  camera.fieldOfView = 40;
  scene.world().StepFrames(2);
  scene.Draw();
  EXPECT_GT(Covered(scene, 0.5f), 0.1f) << scene.Keep("target-standing.png");
  Target& target = *scene.world().world().FindObjectsOfType<Target>().at(0);
  target._Die({});
  scene.world().StepSeconds(0.5);
  scene.Draw();
  EXPECT_LT(Covered(scene, 0.5f), 0.01f) << scene.Keep("target-down.png");
}

}  // namespace
}  // namespace vexel
