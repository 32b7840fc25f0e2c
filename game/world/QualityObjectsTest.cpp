/*
 * Drives the quality components through a small world in which a battle and the asset holders
 * exist. Tests set the level, step the world so that Start runs, then call the static passes and
 * compare shaders or active flags. The level, the switch and the current battle are global state,
 * which the fixture sets up and puts back.
 */
#include "game/world/QualityObjects.h"

#include <gtest/gtest.h>

#include "engine/core/Testing.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "game/app/AssetHolders.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/world/BattleWorldView.h"

namespace vexel {
namespace {

// The components only compare the current view with null, so these answers play no part in the
// results.
struct NoBattle : BattleWorldView {
  engine::Transform* battleCamera() const override { return nullptr; }
  GameMode gameMode() const override { return GameMode::shooter; }
  bool localPlayerTeam(int32_t&) const override { return false; }
};

class QualityObjectsTest : public ::testing::Test {
 protected:
  QualityObjectsTest() {
    engine::QualitySettings::Reset();
    holder = &world.Spawn("OH");
    // This component is what lets evaluations past their app root check; one test destroys it to
    // close that gate again.
    holder->AddComponent<ObjectsHolderScript>();
    auto& assets = world.Spawn("Assets3").AddComponent<AssetsScript3>();
    assets.lowMaterial = std::make_shared<engine::Material>("Low");
    ChangeMaterial::IsChangingMaterialActive = true;
    BattleWorldView::current = &battle;
  }
  // The statics outlive the fixture. This body runs before the members are destroyed, so `current`
  // no longer points at `battle` when that goes.
  ~QualityObjectsTest() override {
    BattleWorldView::current = nullptr;
    ChangeMaterial::IsChangingMaterialActive = false;
    engine::QualitySettings::Reset();
  }

  engine::Renderer& Part(const char* shader) {
    auto& object = world.Spawn("part");
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.set_sharedMaterial(std::make_shared<engine::Material>(shader));
    // `renderers` is left empty here, so Start has to find the renderer on the same object.
    object.AddComponent<ChangeMaterial>();
    return renderer;
  }

  engine::testing::World world;
  NoBattle battle;
  engine::SceneObject* holder = nullptr;
};

TEST_F(QualityObjectsTest, LevelZeroSwapsShadersAndHigherLevelsRestoreThem) {
  engine::QualitySettings::SetQualityLevel(0);
  auto& a = Part("Standard");
  auto& b = Part("Skin");
  // Taken before the step, while the renderer still holds the shared asset, to compare it after
  // the swap.
  const auto shared = a.sharedMaterial();
  world.Step();
  EXPECT_EQ(a.material()->shader, "Low");
  EXPECT_EQ(b.material()->shader, "Low");
  EXPECT_EQ(shared->shader, "Standard") << "the shared asset stays as it is";

  engine::QualitySettings::SetQualityLevel(2);
  ChangeMaterial::ChangeAllMaterial();
  EXPECT_EQ(a.material()->shader, "Standard");
  EXPECT_EQ(b.material()->shader, "Skin");
}

TEST_F(QualityObjectsTest, NothingChangesWithTheSwitchOffOrOutsideABattle) {
  engine::QualitySettings::SetQualityLevel(0);
  ChangeMaterial::IsChangingMaterialActive = false;
  auto& a = Part("Standard");
  world.Step();
  ChangeMaterial::ChangeAllMaterial();
  // Checks for an instance rather than a shader: a blocked evaluation must return before it even
  // asks for the material.
  EXPECT_FALSE(a.hasInstanceMaterials());

  ChangeMaterial::IsChangingMaterialActive = true;
  BattleWorldView::current = nullptr;
  ChangeMaterial::ChangeAllMaterial();
  EXPECT_FALSE(a.hasInstanceMaterials());
}

TEST_F(QualityObjectsTest, ARemovedComponentIsNoLongerReached) {
  // Starting above level 0 keeps the own shader in place, so a later "Low" could only come from
  // the removed component.
  engine::QualitySettings::SetQualityLevel(2);
  auto& a = Part("Standard");
  world.Step();
  engine::Object::Destroy(a.GetComponent<ChangeMaterial>());
  // The destruction is given a step to take effect before the pass runs.
  world.Step();
  engine::QualitySettings::SetQualityLevel(0);
  ChangeMaterial::ChangeAllMaterial();
  EXPECT_EQ(a.material()->shader, "Standard");
  EXPECT_TRUE(ChangeMaterial::changeMaterialsList.empty());
}

TEST_F(QualityObjectsTest, TargetsShowOnlyInABattleAboveLevelZero) {
  auto& target = world.Spawn("target");
  auto& show = world.Spawn("switch").AddComponent<ShowObjectFromQuality>();
  // The null entry makes the pass prove that it skips empty targets.
  show.targets = {engine::Ref<engine::SceneObject>(target), nullptr};
  engine::QualitySettings::SetQualityLevel(0);
  world.Step();
  EXPECT_FALSE(target.activeSelf());
  ASSERT_EQ(ShowObjectFromQuality::all.size(), 1u);

  engine::QualitySettings::SetQualityLevel(1);
  ShowObjectFromQuality::SetActiveAllObjs();
  EXPECT_TRUE(target.activeSelf());

  BattleWorldView::current = nullptr;  // the menu scene
  ShowObjectFromQuality::SetActiveAllObjs();
  EXPECT_FALSE(target.activeSelf());

  BattleWorldView::current = &battle;
  // The battle is back and the level is still 1, so a pass that got beyond the root check would
  // show the target.
  engine::Object::Destroy(holder);
  world.Step();
  ShowObjectFromQuality::SetActiveAllObjs();
  EXPECT_FALSE(target.activeSelf()) << "without the app root the targets stay as they are";
}

}  // namespace
}  // namespace vexel
