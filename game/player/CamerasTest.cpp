// The camera rig: explosion shakes by distance, a shake's fade carried into
// the next one, the weapon camera in the output camera's stack only while
// enabled, and the third-person offset.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "engine/render/Camera.h"
#include "engine/math/Mathf.h"
#include "engine/render/VirtualCamera.h"
#include "game/combat/WeaponParts.h"
#include "game/combat/WeaponScript.h"
#include "game/player/FPSCamera.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerScript.h"
#include "game/player/ShakeSource.h"
#include "game/player/SmoothFollow.h"

namespace vexel {
namespace {

using engine::Vector3;

// The smallest battle the camera code can run against: every lookup finds nothing, and only the
// output camera and the viewed player carry state.
class Battle : public PlayerBattleView {
 public:
  engine::Camera* output = nullptr;
  PlayerScript* viewer_ = nullptr;
  CombatCharacter* FindPlayerById(int32_t) const override { return nullptr; }
  Pawn* FindPawnById(int32_t) const override { return nullptr; }
  CombatCharacter* localPlayer() const override { return nullptr; }
  GameMode gameMode() const override { return GameMode::shooter; }
  PlayerPtr FindBot(const std::string&) const override { return nullptr; }
  engine::Camera* GetCamera() const override { return output; }
  void SetViewer(PlayerScript* p) override { viewer_ = p; }
  PlayerScript* viewer() const override { return viewer_; }
};

// Puts an output camera with its follow into a fresh world and makes the stub battle the current
// one, so that the code under test finds both through PlayerBattleView.
struct Rig : ::testing::Test {
  engine::testing::World world;
  Battle battle;
  engine::Camera* output = nullptr;
  SmoothFollow* outputFollow = nullptr;

  Rig() {
    PlayerBattleView::current = &battle;
    auto& o = world.Spawn("output");
    output = &o.AddComponent<engine::Camera>();
    outputFollow = &o.AddComponent<SmoothFollow>();
    battle.output = output;
  }
  // This body runs before the members are destroyed, and `battle` goes before `world`. Clearing
  // the pointer here keeps objects torn down with the world from reaching a dead battle.
  ~Rig() override { PlayerBattleView::current = nullptr; }
  // A character with its look pivot and main virtual camera.
  PlayerScript& Character(int type) {
    auto& o = world.Spawn("character");
    // The node names matter: a test below finds the view by the path "CameraPivot/MainCamera".
    auto& pivot = engine::SceneObject::Create("CameraPivot", &o.transform());
    auto& camera = engine::SceneObject::Create("MainCamera", &pivot.transform());
    camera.AddComponent<engine::VirtualCamera>();
    camera.AddComponent<SmoothFollow>();
    auto& ps = o.AddComponent<PlayerScript>();
    ps.type = type;
    return ps;
  }
  bool Stacked(const engine::Camera* c) const {
    const auto& s = output->cameraStack;
    return std::any_of(s.begin(), s.end(), [c](const engine::Ref<engine::Camera>& r) { return r.get() == c; });
  }
};

TEST_F(Rig, AnExplosionShakesTheViewedCameraByItsDistance) {
  battle.viewer_ = &Character(1);  // another character is viewed: the output camera shakes
  struct Case {
    float distance;
    float magnitude;  // 0: no shake
  } cases[] = {{0.5f, 0.35f}, {10, 0.035f}, {20, 0}, {25, 0}};
  // The expected magnitudes fit 0.35 divided by the distance, with distances under 1 counted as 1:
  // 0.5 gives 0.35 and 10 gives 0.035. At 20 there is no shake at all, although the division would
  // still give 0.0175.
  for (const Case& c : cases) {
    // A shake left from the previous case would still count as shaking and hide a blast that
    // starts none.
    outputFollow->StopShaking();
    auto& blast = world.Spawn("blast");
    blast.transform().set_position({c.distance, 0, 0});
    blast.AddComponent<ShakeSource>();
    world.Step();
    // The shaker may not exist before a first shake, hence the null check.
    const CameraShaker* shaker = outputFollow->shaker();
    const bool shaking = shaker != nullptr && shaker->_isShaking();
    EXPECT_EQ(shaking, c.magnitude > 0) << c.distance;
    if (c.magnitude > 0) {
      EXPECT_NEAR(shaker->magnitude(), c.magnitude, 1e-6f) << c.distance;
    }
    engine::Object::Destroy(&blast);
  }

  battle.viewer_ = nullptr;
  outputFollow->StopShaking();
  world.Spawn("blast").AddComponent<ShakeSource>();
  world.Step();
  // No null check is needed here, since the near blasts above have already made the shaker.
  EXPECT_FALSE(outputFollow->shaker()->_isShaking()) << "nothing is viewed";
}

TEST_F(Rig, ASecondShakeKeepsTheFadeOfTheFirst) {
  SmoothFollow& follow = *outputFollow;
  follow.ShakeCamera(1, 4, 2, 1);
  // One sample a frame would reach only 0.25 of the 2 second fade-in; two reach 0.5.
  world.StepSeconds(0.5f);  // two samples a frame: half way up
  const float reached = follow.shaker()->fadeLevel();
  EXPECT_NEAR(reached, 0.5f, 0.03f);
  EXPECT_EQ(follow.shaker()->CurrentState(), CameraShaker::State::FadingIn);
  follow.ShakeCamera(1, 4, 2, 1);
  // No time passes between the two calls, so the level must be exactly equal, not merely near.
  EXPECT_EQ(follow.shaker()->fadeLevel(), reached);
  world.StepSeconds(1.0f);
  EXPECT_EQ(follow.shaker()->CurrentState(), CameraShaker::State::FadingOut) << "at the top it fades out at once";
  world.StepSeconds(1.0f);
  EXPECT_EQ(follow.shaker()->CurrentState(), CameraShaker::State::Inactive);
  // A shake that has ended leaves no offset behind on the follow.
  EXPECT_EQ(follow.transform().localPosition(), Vector3::zero);

  follow.ShakeCamera(1, 4, 0, 1);  // no fade-in: a first shake stays at level zero
  world.StepSeconds(0.5f);
  EXPECT_EQ(follow.shaker()->fadeLevel(), 0);
  // Without a fade-in the flag is not cleared by time, so the shake stays Sustained until it is
  // stopped.
  EXPECT_EQ(follow.shaker()->CurrentState(), CameraShaker::State::Sustained);
}

TEST_F(Rig, TheWeaponCameraIsStackedOnlyWhileEnabled) {
  PlayerScript& ps = Character(0);
  world.Step();  // its start: viewed in first person
  // The true asks for inactive children as well.
  auto* fps = ps.gameObject().GetComponentInChildren<FPSCamera>(true);
  ASSERT_NE(fps, nullptr);
  engine::Camera* weapon = fps->playerView.get();
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->nearClipPlane, 0.01f);
  EXPECT_EQ(weapon->farClipPlane, 15);
  EXPECT_TRUE(Stacked(weapon));
  // The third-person view takes the weapon camera out of the stack and switches its object off;
  // going back must undo both.
  ps.SetView(true);
  EXPECT_FALSE(Stacked(weapon));
  EXPECT_FALSE(weapon->gameObject().activeSelf());
  ps.SetView(false);
  EXPECT_TRUE(Stacked(weapon));
  // Coming back to first person must not leave a second entry for the same camera.
  EXPECT_EQ(std::count_if(output->cameraStack.begin(), output->cameraStack.end(),
                          [weapon](const engine::Ref<engine::Camera>& r) { return r.get() == weapon; }),
            1);
}

// The held weapon's animated camera node turns the main view after the frame's
// updates by the quaternion rule; once the node rests, so does the view.
TEST_F(Rig, TheWeaponAnimationsCameraNodeTurnsTheViewAndTheViewRestsWithIt) {
  PlayerScript& ps = Character(0);
  world.Step();
  auto& held = world.Spawn("weapon");
  auto& rig = held.AddComponent<WeaponCameraFollow>();
  auto& node = engine::SceneObject::Create("Camera", &held.transform());
  // The view is tied to the node by a chain: the player's weapon script, its camera follow, then
  // this node. Each link has to be set before the step.
  rig.Camera = &node;
  auto& weapon = held.AddComponent<WeaponScript>();
  weapon.weaponCameraFollow = &rig;
  ps.weaponGOScript = &weapon;
  engine::Transform& view = *ps.transform().Find("CameraPivot/MainCamera");
  node.transform().set_localRotation(engine::Quaternion::Euler(0, 0, 2));
  world.Step();
  // A turn of 2 degrees about z has the quaternion z sin(1°), about 0.01745; times 100 that is a
  // view roll of about 1.745 degrees.
  const float z1 = 100 * engine::Mathf::Sin(1 * engine::Mathf::Deg2Rad);  // the node's z, times the gain
  // DeltaAngle gives the signed difference, so an angle just under 360 reads as slightly negative
  // rather than as a large error.
  EXPECT_NEAR(engine::Mathf::DeltaAngle(0, view.localEulerAngles().z), z1, 1e-2f);
  // The view must return to zero with the node, which shows that the turn is set anew and does not
  // add up from frame to frame.
  node.transform().set_localRotation(engine::Quaternion::identity);
  world.Step();
  EXPECT_NEAR(engine::Mathf::DeltaAngle(0, view.localEulerAngles().z), 0, 1e-3f);
}

TEST_F(Rig, TheThirdPersonOffsetPutsTheFollowBehindTurnedAround) {
  PlayerScript& ps = Character(1);
  ps.SetCameraOffset({0, 2, -3});
  auto* follow = ps.gameObject().GetComponentInChildren<SmoothFollow>(true);
  // The follow takes the offset negated on each axis, at once and without a step: (0, 2, -3)
  // becomes (0, -2, 3).
  EXPECT_EQ(follow->transform().localPosition(), (Vector3{0, -2, 3}));
  // With x and z at 0 and w at 1, the normalised quaternion turns by about 179.4 degrees, so the
  // tolerance of one degree is needed.
  EXPECT_NEAR(engine::Quaternion::Angle(follow->transform().localRotation(), engine::Quaternion::Euler(0, 180, 0)), 0,
              1.0f) << "(x, 180, z, w) normalised: nearly a half turn";
  EXPECT_EQ(follow->_owner.get(), &ps);
  world.Step();
  // The step runs the follow's own update, which must not pull an offset camera back to zero.
  EXPECT_EQ(follow->transform().localPosition(), (Vector3{0, -2, 3})) << "kept without a shake";
}

}  // namespace
}  // namespace vexel
