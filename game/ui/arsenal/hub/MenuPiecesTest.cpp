/*
 * Tests three menu pieces apart from the real menu: the registry of preview spots, the slowed idle
 * and the look target that follows the pointer. Each test spawns its objects in a small world and
 * steps frames by hand, so elapsed time and distances can be worked out exactly. Idle supplies the
 * animator controller for the two character tests, and the look test installs its own roomCamera
 * hook.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Testing.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "game/ui/arsenal/hub/MenuCharScript.h"
#include "game/ui/arsenal/hub/MenuPlayerFolow.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/arsenal/hub/RenderTextureRoom.h"

namespace vexel {
namespace {

using Kind = RenderTextureRoom::CameraPreviewType;

TEST(RenderTextureRoom, FindsTheSpotOfEachKindAndAnEmptyOneForAMissingKind) {
  engine::testing::World world;
  auto& registry = world.Spawn("registry").AddComponent<RenderTextureRoom>();
  // Awake has already registered the component by the time AddComponent returns.
  EXPECT_EQ(RenderTextureRoom::Instance.get(), &registry);
  registry._camera = &world.Spawn("camera").AddComponent<engine::Camera>();
  engine::Transform& skins = world.Spawn("skins").transform();
  engine::Transform& skinsEye = world.Spawn("skinsEye").transform();
  skinsEye.set_position({1, 2, 3});
  engine::Transform& gloves = world.Spawn("gloves").transform();
  // The three filled entries are a complete spot, one without a camera transform and one repeating
  // a kind. Entries 3 to 5 keep their defaults.
  registry._previewStruct[0] = {Kind::weaponSkin, &skins, &skinsEye};
  registry._previewStruct[1] = {Kind::gloves, &gloves, nullptr};
  registry._previewStruct[2] = {Kind::weaponSkin, &gloves, nullptr};  // a later spot of a kind is never used
  struct Case {
    Kind kind;
    engine::Transform* room;
    engine::Vector3 position;
  };
  // The unfilled entries are character spots with no room.
  const Case cases[] = {{Kind::weaponSkin, &skins, {1, 2, 3}},
                        {Kind::gloves, &gloves, {0, 0, 0}},
                        {Kind::character, nullptr, {0, 0, 0}},
                        {Kind::none, nullptr, {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(registry.GetPreviewRoom(c.kind), c.room);
    // The position starts at a value no case expects and the room starts non-null, so the empty
    // cases prove that both outputs are overwritten, not left alone.
    engine::Vector3 position{9, 9, 9};
    engine::Transform* room = &skins;
    registry.GetPreviewRoomAndCameraPosition(c.kind, position, room);
    EXPECT_EQ(room, c.room);
    EXPECT_EQ(position, c.position);
  }
  // A miss returns a default spot, whose type reads character and not the kind asked for; callers
  // have to look at the transforms to notice it.
  EXPECT_EQ(registry.GetPreviewStruct(Kind::none).PreviewType, Kind::character);
  EXPECT_EQ(registry.GetCamera(), registry._camera.get());
}

// Two states at the default speed in one layer, so a test can tell the slowed idle from an
// untouched neighbour.
std::shared_ptr<engine::AnimatorController> Idle() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->layers.emplace_back();
  for (const char* name : {"standEmpty", "wave"}) {
    engine::AnimatorState state;
    state.name = name;
    c->layers[0].states.push_back(state);
  }
  return c;
}

TEST(MenuCharScript, SlowsItsOwnIdleOnly) {
  engine::testing::World world;
  engine::SceneObject& character = world.Spawn("character");
  auto& anim = character.AddComponent<engine::Animator>();
  const auto shared = Idle();
  anim.set_runtimeAnimatorController(shared);
  // Added after the controller is set, because Start reads it and would otherwise warn and leave.
  character.AddComponent<MenuCharScript>();
  world.Step();
  EXPECT_FLOAT_EQ(anim.runtimeAnimatorController()->layers[0].states[0].speed, 0.15f);
  EXPECT_FLOAT_EQ(anim.runtimeAnimatorController()->layers[0].states[1].speed, 1.0f);
  // The original still runs at 1, which proves that the script changed a copy and not the
  // controller other characters share.
  EXPECT_FLOAT_EQ(shared->layers[0].states[0].speed, 1.0f);
  EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).speed, 0.15f);
}

TEST(MenuPlayerFolow, TheLookTargetFollowsTheFingerAtTwoUnitsASecond) {
  engine::testing::World world;
  engine::InputSystem& input = engine::Input::System();
  input.SetScreenSize(800, 600);
  input.SetMousePosition({400, 300});
  auto& camera = world.Spawn("roomCamera").AddComponent<engine::Camera>();
  engine::Camera* current = &camera;
  // The hook captures the variable by reference, so the test can later take the camera away by
  // setting it to null.
  MenuRoomLinks::links().roomCamera = [&current] { return current; };
  world.Step();  // the pointer moves at the start of a frame
  engine::SceneObject& character = world.Spawn("character");
  auto& anim = character.AddComponent<engine::Animator>();
  anim.set_runtimeAnimatorController(Idle());
  auto& follow = character.AddComponent<MenuPlayerFolow>();
  world.Step();
  // The screen's centre at depth 1, 5 units back along the camera's view.
  const engine::Vector3 centre = camera.ScreenToWorldPoint({400, 300, 1}) - camera.transform().forward() * 5.0f;
  // The target begins at the origin, which Look treats as unset, so it jumps to the pointer's
  // point instead of gliding there.
  EXPECT_LT((follow.worldPos0 - centre).magnitude(), 1e-4f);

  input.SetMousePosition({800, 300});
  world.StepFrames(10);  // 0.2 s
  const engine::Vector3 edge = camera.ScreenToWorldPoint({800, 300, 1}) - camera.transform().forward() * 5.0f;
  EXPECT_LT((follow.worldPos - edge).magnitude(), 1e-4f);
  // Ten frames of 0.02 s at 2 units a second allow 0.4 units, or the whole way if the edge is
  // nearer than that.
  EXPECT_NEAR((follow.worldPos0 - centre).magnitude(), std::min(0.4f, (edge - centre).magnitude()), 1e-3f);
  // Two more seconds allow another 4 units. MoveTowards stops on its goal, so the target rests
  // there without overshooting.
  world.StepSeconds(2);
  EXPECT_LT((follow.worldPos0 - edge).magnitude(), 1e-4f);

  // The message is sent by hand in place of an animation pass. The animator must receive the eased
  // point, not the raw pointer point.
  character.SendMessage("OnAnimatorIK", engine::Value(int32_t{0}));
  EXPECT_EQ(anim.lookAtPosition(), follow.worldPos0);
  EXPECT_FLOAT_EQ(anim.lookAtWeight(), 0.9f);

  // Another menu is current: the target stays.
  current = nullptr;
  input.SetMousePosition({0, 0});
  world.StepFrames(5);
  EXPECT_LT((follow.worldPos - edge).magnitude(), 1e-4f);
  // The static table must not keep a hook that refers to a local of this test.
  MenuRoomLinks::links() = {};
}

}  // namespace
}  // namespace vexel
