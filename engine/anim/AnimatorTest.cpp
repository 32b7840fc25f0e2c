#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/base/Log.h"
#include "engine/core/Testing.h"

namespace engine {
namespace {

struct Catcher : Behaviour {
  std::vector<std::string> got;
  void Step() { got.push_back("Step"); }
  void Throw(int point) { got.push_back("Throw " + std::to_string(point)); }
  ENGINE_MESSAGES_INLINE(Catcher, Step, Throw)
};

std::shared_ptr<AnimatorController> Controller() {
  auto idle = std::make_shared<AnimationClip>("Idle", 1.0f, WrapMode::Loop);
  idle->AddEvent({0.5f, "Step", {}});
  auto run = std::make_shared<AnimationClip>("Run", 0.5f, WrapMode::Loop);
  auto jump = std::make_shared<AnimationClip>("Jump", 0.4f, WrapMode::Once);
  jump->AddEvent({0.2f, "Throw", Value(int32_t(2))});

  auto c = std::make_shared<AnimatorController>();
  c->parameters = {{"Speed", AnimatorControllerParameterType::Float},
                   {"IsJump", AnimatorControllerParameterType::Trigger},
                   {"Crouch", AnimatorControllerParameterType::Bool}};
  AnimatorControllerLayer base;
  base.states = {
      {"Idle", "ground", idle, 1, {{"Run", {{AnimatorConditionMode::Greater, "Speed", 0.5f}}, false, 1, 0.1f}}},
      {"Run", "ground", run, 1, {{"Idle", {{AnimatorConditionMode::Less, "Speed", 0.5f}}, false, 1, 0.1f}}},
      {"Jump", "air", jump, 1, {{"Idle", {}, true, 1.0f, 0}}},
  };
  base.anyStateTransitions = {{"Jump", {{AnimatorConditionMode::If, "IsJump", 0}}, false, 1, 0}};
  c->layers = {base};
  return c;
}

struct AnimatorScene : ::testing::Test {
  testing::World world;
  SceneObject& body = world.Spawn("body");
  Animator& anim = body.AddComponent<Animator>();
  Catcher& catcher = body.AddComponent<Catcher>();
  AnimatorScene() { anim.set_runtimeAnimatorController(Controller()); }
};

TEST_F(AnimatorScene, ConditionsBlendsTriggersAndExitTimes) {
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Idle"));
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsTag("ground"));

  anim.SetFloat("Speed", 1);
  anim.Advance(0.05f);
  EXPECT_TRUE(anim.IsInTransition(0));
  EXPECT_TRUE(anim.GetNextAnimatorStateInfo(0).IsName("Run"));
  anim.Advance(0.1f);
  EXPECT_FALSE(anim.IsInTransition(0));
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Run"));

  // A trigger is taken once from any state and consumed; the clip then leaves at its end.
  anim.SetTrigger("IsJump");
  anim.Advance(0.02f);
  auto info = anim.GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Jump"));
  EXPECT_TRUE(info.IsTag("air"));
  EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Jump"));
  anim.Advance(0.2f);
  EXPECT_NEAR(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
  EXPECT_TRUE(catcher.got.empty()) << "an event at the frame's end fires with the next frame";
  anim.Advance(0.19f);
  EXPECT_EQ(catcher.got, (std::vector<std::string>{"Throw 2"}));
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Jump")) << "before its exit time";
  anim.Advance(0.02f);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "trigger was consumed, speed < 0.5 needed";
  anim.SetFloat("Speed", 0);

  // Play jumps at once; ResetTrigger takes back a pending trigger.
  anim.SetTrigger("IsJump");
  anim.ResetTrigger("IsJump");
  anim.Advance(0.02f);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  anim.Play("Run", 0, 0.5f);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Run"));
  EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  anim.CrossFade("Idle", 0.5f);  // half the run clip: 0.25 s
  anim.Advance(0.2f);
  EXPECT_TRUE(anim.IsInTransition(0));
  anim.Advance(0.06f);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorScene, EventsFireOnceAtTheirTimeInEveryLoop) {
  for (float frame : {0.02f, 0.25f, 0.5f, 1.0f, 1.5f, 3.0f}) {
    catcher.got.clear();
    anim.Play("Idle", 0, 0);
    float played = 0;
    while (played < 3.0f - 1e-4f) anim.Advance(frame), played += frame;
    EXPECT_EQ(catcher.got.size(), 3u) << "frame " << frame;
  }
}

TEST_F(AnimatorScene, BadNamesWarnOnceAndChangeNothing) {
  LogCapture logs;
  anim.SetFloat("Nope", 1);
  anim.SetFloat("Nope", 2);
  anim.SetInteger("Speed", 3);
  EXPECT_EQ(anim.GetFloat("Nope"), 0);
  anim.Play("Missing");
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_EQ(anim.GetCurrentAnimatorStateInfo(7).shortNameHash, 0);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 3u);
}

TEST(Animator, LayersAndTransitionsBlendTheCurves) {
  testing::World world;
  auto& root = world.Spawn("body");
  auto& arm = world.Spawn("arm", &root.transform());
  auto pose = [](const char* name, float x) {
    auto clip = std::make_shared<AnimationClip>(name, 1.0f, WrapMode::Loop);
    clip->SetCurve("arm", AnimatedProperty::LocalPositionX, AnimationCurve::Constant(0, 1, x));
    return clip;
  };
  auto c = std::make_shared<AnimatorController>();
  AnimatorControllerLayer base, upper;
  base.states = {{"Low", "", pose("low", 0), 1, {}}, {"High", "", pose("high", 4), 1, {}}};
  upper.name = "Upper";
  upper.defaultWeight = 0;
  upper.states = {{"Aim", "", pose("aim", 10), 1, {}}};
  c->layers = {base, upper};
  auto& anim = root.AddComponent<Animator>();
  anim.set_runtimeAnimatorController(c);

  anim.Advance(0.1f);
  EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 0);
  anim.CrossFadeInFixedTime("High", 0.2f);
  anim.Advance(0.1f);
  EXPECT_NEAR(arm.transform().localPosition().x, 2, 1e-4f) << "halfway through the blend";
  anim.Advance(0.1f);
  EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 4);
  anim.SetLayerWeight(anim.GetLayerIndex("Upper"), 0.25f);
  anim.Advance(0.1f);
  EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 4 + (10 - 4) * 0.25f);
  anim.SetLayerWeight(0, 0);
  EXPECT_EQ(anim.GetLayerWeight(0), 1) << "the base layer always weighs 1";
}

TEST(Animator, HumanoidBonesAreFoundByName) {
  testing::World world;
  auto& root = world.Spawn("model");
  auto& hips = world.Spawn("mixamorig:Hips", &root.transform());
  auto& head = world.Spawn("mixamorig:Head", &world.Spawn("mixamorig:Neck", &hips.transform()).transform());
  auto& anim = root.AddComponent<Animator>();
  EXPECT_FALSE(anim.isHuman());
  anim.SetHumanBoneNames({{HumanBodyBones::Hips, "mixamorig:Hips"}, {HumanBodyBones::Head, "mixamorig:Head"},
                          {HumanBodyBones::Chest, "absent"}});
  EXPECT_EQ(anim.GetBoneTransform(HumanBodyBones::Head), &head.transform());
  EXPECT_EQ(anim.GetBoneTransform(HumanBodyBones::Chest), nullptr);
  EXPECT_EQ(anim.GetBoneTransform(HumanBodyBones::LeftHand), nullptr);
}

TEST(Animation, SamplesCurvesBlendsAndWraps) {
  testing::World world;
  auto& root = world.Spawn("gun");
  auto& slide = world.Spawn("slide", &root.transform());
  auto kick = std::make_shared<AnimationClip>("kick", 1.0f, WrapMode::Once);
  kick->SetCurve("slide", AnimatedProperty::LocalPositionZ, AnimationCurve::Linear(0, 0, 1, -2));
  auto sway = std::make_shared<AnimationClip>("sway", 2.0f, WrapMode::PingPong);
  sway->SetCurve("slide", AnimatedProperty::LocalPositionZ, AnimationCurve::Linear(0, 4, 2, 8));
  auto& a = root.AddComponent<Animation>();
  a.AddClip(kick, "kick");
  a.AddClip(sway, "sway");

  ASSERT_TRUE(a.Play("kick"));
  a.Advance(0.25f);
  EXPECT_FLOAT_EQ(slide.transform().localPosition().z, -0.5f);
  a.Advance(1.0f);
  EXPECT_FLOAT_EQ(slide.transform().localPosition().z, -2) << "a once clip ends on its last frame";
  EXPECT_FALSE(a.isPlaying());

  a.Play("sway");
  a.Advance(3.0f);  // ping-pong: 3 s is 1 s back from the end
  EXPECT_FLOAT_EQ(slide.transform().localPosition().z, 6);
  a["sway"]->time = 0;
  a.Blend("kick", 0.5f, 0);  // equal weights of -0 and 4 at time 0
  a.Sample();
  EXPECT_FLOAT_EQ(slide.transform().localPosition().z, 4 * (1 / 1.5f));
  a.CrossFade("kick", 1.0f);
  a.Advance(1.0f);
  EXPECT_FALSE(a.IsPlaying("sway"));
  a.Stop();
  EXPECT_FALSE(a.isPlaying());
  EXPECT_FALSE(a.Play("none"));
}

}  // namespace
}  // namespace engine
