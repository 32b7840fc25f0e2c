/*
 * Checks springs, sway, recoil, step events, ejected shells and hit markers against small values
 * that can be worked out by hand. The plain tests build their object directly, while the fixtures
 * supply a world whose time is moved forward before the component under test is looked at.
 * Expected numbers follow from the inputs set a few lines earlier, so a change to one needs the
 * other recomputed.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Sprite.h"
#include "game/combat/AnimatorEventsCatcher.h"
#include "game/combat/BulletHitDrawer.h"
#include "game/combat/BulletShellRotator.h"
#include "game/combat/Spring.h"
#include "game/combat/WeaponMotion.h"
#include "game/combat/WeaponTesting.h"

namespace vexel {
namespace {

using engine::AnimationCurve;
using engine::Vector3;

TEST(Spring, SubStepsFollowTheFrameTime) {
  Spring s;
  // 3/61 is about 0.0492, so 0.05 leaves a rest of roughly 0.0008 that takes a fourth step.
  EXPECT_EQ(s.SubSteps(0.05f), 4) << "three of 1/61 s and the rest";
  EXPECT_EQ(s.SubSteps(1.0f / 61), 2) << "a short frame: dt - 0.001, then 0.001";
  EXPECT_EQ(s.SubSteps(0.0005f), 0);
  EXPECT_EQ(s.SubSteps(0.0f), 0);

  // The target is already 1 here, so a result of zero shows that no sub-step ran, not that there
  // was nothing to move to.
  s.UpdateEndValue({1, 0, 0});
  EXPECT_EQ(s.Advance(0), Vector3::zero) << "a paused frame leaves it";
  EXPECT_EQ(s.Advance(0.0005f), Vector3::zero);
  EXPECT_EQ(s.currentVelocity, Vector3::zero);
  s.Advance(0.05f);
  EXPECT_GT(s.currentValue.x, 0);
  EXPECT_LT(s.currentValue.x, 1);
  // A hundred frames of 0.05 s make five seconds, long enough to settle within 0.001.
  for (int i = 0; i < 100; ++i) s.Advance(0.05f);
  EXPECT_NEAR(s.currentValue.x, 1, 1e-3f);

  Spring slow;  // one slow frame integrates as stably as many small ones
  slow.UpdateEndValue({1, 0, 0});
  slow.Advance(2.0f);
  EXPECT_NEAR(slow.currentValue.x, 1, 1e-2f);

  Spring sped;
  sped.settings.speed = 2;
  sped.UpdateEndValue({1, 0, 0});
  Spring plain;
  plain.UpdateEndValue({1, 0, 0});
  // Compared exactly, not nearly: 0.05 s at speed 2 and 0.1 s at speed 1 have to split into the
  // same sub-steps.
  EXPECT_EQ(sped.Advance(0.05f), plain.Advance(0.1f)) << "speed scales the spring's time";
}

// Only the chosen curve returns its input, within -10 to 10; the other two stay default, so a
// value shows up on one component alone.
std::vector<AnimationCurve> Axis(int axis) {
  std::vector<AnimationCurve> curves(3);
  curves[static_cast<size_t>(axis)] = AnimationCurve::Linear(-10, -10, 10, 10);
  return curves;
}

TEST(WeaponMotion, SwayNormalisesItsInputAndRecoilNeedsItsData) {
  auto sway = std::make_shared<SwayData>();
  sway->LookHorizontal = {1, Axis(0), 0, {}};
  sway->LookVertical = {1, Axis(1), 0, {}};
  sway->MovementVertical = {2, Axis(2), 1, Axis(0)};
  SwayMotion motion;
  motion.BindData(sway);
  // {3, 4} has length 5 and becomes {0.6, 0.8}. The move input 0.5 stays as it is: times the
  // location multiplier 2 it gives z = 1.0, times the rotation multiplier 1 it gives 0.5.
  motion.Tick({3, 4}, {0, 0.5f});
  EXPECT_NEAR(motion.springLocation.end.x, 0.6f, 1e-5f);
  EXPECT_NEAR(motion.springLocation.end.y, 0.8f, 1e-5f);
  EXPECT_NEAR(motion.springLocation.end.z, 1.0f, 1e-5f) << "0.5 is no longer than 1: kept";
  EXPECT_NEAR(motion.springRotation.end.x, 0.5f, 1e-5f);

  // The constant 5 would make the result visibly non-zero if two or four curves were evaluated
  // after all.
  EXPECT_EQ(AnimationCurveUtilities::EvaluateCurves(std::vector<AnimationCurve>(2, AnimationCurve::Constant(0, 1, 5)), 0),
            Vector3::zero);
  EXPECT_EQ(AnimationCurveUtilities::EvaluateCurves(std::vector<AnimationCurve>(4, AnimationCurve::Constant(0, 1, 5)), 0),
            Vector3::zero);

  RecoilMotion recoil;
  recoil.Tick(5);
  EXPECT_EQ(recoil.GetLocation(), Vector3::zero);
  EXPECT_EQ(recoil.GetEulerAngles(), Vector3::zero);
  EXPECT_TRUE(recoil.recoilSpringLocation.isFirstEvaluate) << "without data the springs never advance";

  auto data = std::make_shared<RecoilData>();
  data->StandingState.LocationMultiplier = 0.1f;
  data->StandingState.LocationCurves = Axis(2);
  data->AimingStateMultiplier = 0.5f;
  // Copied once the standing state is filled in, so both states match and only
  // AimingStateMultiplier can make the results differ.
  data->AimingState = data->StandingState;
  recoil.BindData(data);
  recoil.Tick(4);
  // Four shots on the identity curve times 0.1 give 0.4; standing applies without a call to
  // ChangeState.
  EXPECT_NEAR(recoil.recoilSpringLocation.end.z, 0.4f, 1e-5f);
  recoil.ChangeState(true);
  recoil.Tick(4);
  EXPECT_NEAR(recoil.recoilSpringLocation.end.z, 0.2f, 1e-5f);
}

struct Footsteps : ::testing::Test {
  testing::WeaponWorld w;
};

// The calls fall at 0.2, 0.25 and 0.31 s: the one 0.05 s after a counted step raises nothing, the
// one 0.11 s after it counts again.
TEST_F(Footsteps, TwoStepsTooCloseRaiseOne) {
  testing::FakeCharacter& player = w.Character();
  WeaponScript& weapon = w.Weapon(player);
  ASSERT_TRUE(weapon._stepCatcher) << "added with the first-person rig";
  AnimatorEventsCatcher& catcher = *weapon._stepCatcher;
  w.client.world.Step(0.2f);
  catcher.Step();
  w.client.world.Step(0.05f);
  catcher.Step();
  EXPECT_EQ(player.steps, 1);
  w.client.world.Step(0.06f);
  catcher.Step();
  EXPECT_EQ(player.steps, 2);

  // 0.8 lies above the 0.7 at which WeaponScript caps walking.
  weapon._animator->SetFloat("Y", 0.8f);  // sprinting: the sprint clip's steps count
  w.client.world.Step(0.2f);
  catcher.Step();
  EXPECT_EQ(player.steps, 3);
  // Without an animator a step raises nothing, and a dropped shell must not count as a step
  // either.
  catcher.animator = nullptr;
  w.client.world.Step(0.2f);
  catcher.Step();
  catcher.ShellDropEvent();
  EXPECT_EQ(player.steps, 3);
}

TEST(BulletShellRotator, TheShootersVelocityIsClampedAlongsideTheWeapon) {
  engine::testing::World world;
  auto& shell = world.Spawn("shell");
  auto& rotator = shell.AddComponent<BulletShellRotator>();
  // The product is (50, 3.5, -50): the two horizontal parts are clamped to 45 and the vertical one
  // comes out as zero.
  rotator.SetPositionAndPlayerVelocity({0, 1, 0}, Vector3(100, 7, -100) * 0.5f);
  EXPECT_EQ(rotator._playerVelocity, Vector3(45, 0, -45));
}

TEST(BulletShellRotator, AnEjectionPushesTheShellAndLeavesTheSharedGeneratorPut) {
  engine::testing::World world;
  auto& shell = world.Spawn("shell");
  auto& body = shell.AddComponent<engine::Rigidbody>();
  auto& rotator = shell.AddComponent<BulletShellRotator>();
  rotator._rigidbody = &body;
  engine::Random::InitState(5);
  // Captured before the shell starts and compared after both steps, so its random turn must leave
  // the shared sequence where it was.
  const engine::Random::State before = engine::Random::state();
  world.Step();  // its start turns it at random
  rotator.SetPositionAndPlayerVelocity({0, 1, 0}, Vector3::zero);
  world.Step();
  EXPECT_EQ(engine::Random::state(), before);
  EXPECT_GT(body.velocity().magnitude(), 0.0f) << "the ejection force moved it";
}

struct HitDrawer : ::testing::Test {
  // Members are built before the constructor body, so the world already exists when the links are
  // installed.
  HitDrawer() {
    InstallCombatLinks();
  }
  engine::testing::World world;
};

TEST_F(HitDrawer, MarkersArePlacedFadeAndReturnToThePool) {
  auto& hud = world.Spawn("hud");
  auto markerModel = std::make_shared<engine::Template>(
      "marker", [](engine::SceneObject& root) { root.AddComponent<engine::ui::Sprite>(); });
  auto& marker = *engine::Instantiate(*markerModel, {}, {}, &hud.transform())->GetComponent<engine::ui::Sprite>();
  auto& camera = world.Spawn("camera").AddComponent<engine::Camera>();
  // Switched off while the drawer is added and filled, so it becomes active with sprites, colours
  // and camera in place.
  hud.SetActive(false);
  auto& drawer = hud.AddComponent<BulletHitDrawer>();
  drawer._pointsSprites = {&marker};
  drawer._pointsColors = {engine::Color(1, 1, 1, 1), engine::Color(1, 0, 0, 0.8f)};
  drawer.FPSCamera = &camera;
  hud.SetActive(true);
  EXPECT_FALSE(marker.enabled()) << "pooled hidden";

  const Vector3 ahead = camera.transform().position() + camera.transform().forward() * 10;
  drawer.ShowPoint(ahead, true);
  ASSERT_EQ(drawer.activePoints().size(), 1u);
  EXPECT_TRUE(marker.enabled());
  EXPECT_NEAR(marker.transform().localPosition().x, 0, 1e-3f) << "the screen's centre";
  EXPECT_NEAR(marker.transform().localPosition().y, 0, 1e-3f);
  EXPECT_EQ(marker.color(), engine::Color(1, 0, 0, 0.8f)) << "a head hit's colour";
  drawer.ShowPoint(ahead, false);
  ASSERT_EQ(drawer.activePoints().size(), 2u) << "an empty pool copies the first sprite";
  EXPECT_NE(drawer.activePoints()[1].get(), &marker);

  // Six frames of 0.02 s fade 0.12 * 10 = 1.2, more than either starting alpha, 0.8 or 1, so both
  // markers run out.
  world.StepFrames(6, 0.02f);  // alpha 1 fades at 10 a second
  EXPECT_TRUE(drawer.activePoints().empty());
  EXPECT_FALSE(marker.enabled());
  drawer.ShowPoint(ahead, false);
  EXPECT_EQ(drawer.activePoints().size(), 1u);
  drawer.ClearPoints();
  EXPECT_TRUE(drawer.activePoints().empty());
}

}  // namespace
}  // namespace vexel
