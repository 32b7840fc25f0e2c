/*
 * Runs the Animator, Animation and BlendTree classes on small scenes built in memory and checks
 * the poses, state info, clip weights and event calls that come out. A test makes clips with known
 * curves, puts them in a controller or on an Animation component, moves time with Advance and
 * reads the result from a transform or from a behaviour that records messages. Many curves are
 * constant, so a position read back tells which clips play and how much they weigh. The steps
 * inside a test build on each other: time, parameters and the current state carry over from one
 * Advance to the next.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/base/Log.h"
#include "engine/core/Testing.h"

namespace engine {
namespace {

// Records the calls that clip events make, in order. Throw writes its argument into the text, so
// one comparison of the vector covers the name, the order and the value. The method names must
// equal the event names given to the clips in Controller().
struct Catcher : Behaviour {
  std::vector<std::string> got;
  void Step() { got.push_back("Step"); }
  void Throw(int point) { got.push_back("Throw " + std::to_string(point)); }
  ENGINE_MESSAGES_INLINE(Catcher, Step, Throw)
};

// Idle and Run swap as Speed crosses 0.5, and Jump is entered from any state by the trigger.
// Changing a clip length, event time or blend time here shifts the timings that the AnimatorScene
// tests work out by hand.
std::shared_ptr<AnimatorController> Controller() {
  auto idle = std::make_shared<AnimationClip>("Idle", 1.0f, WrapMode::Loop);
  idle->AddEvent({0.5f, "Step", {}});
  auto run = std::make_shared<AnimationClip>("Run", 0.5f, WrapMode::Loop);
  auto jump = std::make_shared<AnimationClip>("Jump", 0.4f, WrapMode::Once);
  // The event time is in seconds, not normalized: 0.2 is halfway through this 0.4 s clip. The
  // int32 value reaches Throw as its int parameter and is recorded as "Throw 2".
  jump->AddEvent({0.2f, "Throw", Value(int32_t(2))});

  auto c = std::make_shared<AnimatorController>();
  c->parameters = {{"Speed", AnimatorControllerParameterType::Float},
                   {"IsJump", AnimatorControllerParameterType::Trigger},
                   {"Crouch", AnimatorControllerParameterType::Bool}};
  AnimatorControllerLayer base;
  // A transition reads as destination, conditions, has exit time, exit time, blend seconds. The
  // exit time of 1 has no effect where the flag is false. Jump's way back to Idle has no
  // condition, so its exit time alone lets it go.
  base.states = {
      {"Idle", "ground", idle, 1, {{"Run", {{AnimatorConditionMode::Greater, "Speed", 0.5f}}, false, 1, 0.1f}}},
      {"Run", "ground", run, 1, {{"Idle", {{AnimatorConditionMode::Less, "Speed", 0.5f}}, false, 1, 0.1f}}},
      {"Jump", "air", jump, 1, {{"Idle", {}, true, 1.0f, 0}}},
  };
  // With a blend of 0 seconds the switch is complete within the Advance that takes it, so Jump is
  // at once the current state rather than the next one.
  base.anyStateTransitions = {{"Jump", {{AnimatorConditionMode::If, "IsJump", 0}}, false, 1, 0}};
  c->layers = {base};
  return c;
}

// Members are built in the order declared, so the world must come first, then the object, then its
// components. The controller is set in the constructor body, when both components already exist.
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
  // This frame only starts the blend to Run. The blend lasts 0.1 s, so the Advance(0.1) after it
  // completes it and Run becomes the current state.
  anim.Advance(0.05f);
  EXPECT_TRUE(anim.IsInTransition(0));
  EXPECT_TRUE(anim.GetNextAnimatorStateInfo(0).IsName("Run"));
  anim.Advance(0.1f);
  EXPECT_FALSE(anim.IsInTransition(0));
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Run"));

  // A trigger is taken once from any state and consumed; the clip then leaves at its end.
  anim.SetTrigger("IsJump");
  // Jump begins at time 0 at the end of this frame; the 0.02 s is not counted into it. That is why
  // the next 0.2 s gives exactly 0.2 / 0.4 = 0.5.
  anim.Advance(0.02f);
  auto info = anim.GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Jump"));
  EXPECT_TRUE(info.IsTag("air"));
  EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Jump"));
  anim.Advance(0.2f);
  EXPECT_NEAR(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
  EXPECT_TRUE(catcher.got.empty()) << "an event at the frame's end fires with the next frame";
  // Jump goes from 0.2 s to 0.39 s. The event at 0.2 s belongs to the frame that starts there, so
  // it fires now, while a normalized time of 0.975 is still short of the exit time.
  anim.Advance(0.19f);
  EXPECT_EQ(catcher.got, (std::vector<std::string>{"Throw 2"}));
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Jump")) << "before its exit time";
  anim.Advance(0.02f);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "trigger was consumed, speed < 0.5 needed";
  // Speed has been 1 since the start, so another Advance would send Idle off to Run again. Setting
  // it to 0 keeps Idle in place for the trigger check below.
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
  // The blend has now had 0.26 s of its 0.25 s, so Idle takes over as the current state.
  anim.Advance(0.06f);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorScene, EventsFireOnceAtTheirTimeInEveryLoop) {
  // The frame lengths run from far shorter than the clip to three whole loops at once, with some
  // that end exactly on the event or on the loop's end, where an event is most easily lost or
  // fired twice.
  for (float frame : {0.02f, 0.25f, 0.5f, 1.0f, 1.5f, 3.0f}) {
    catcher.got.clear();
    // The explicit time 0 restarts Idle for the new frame length. The default of -1 would keep the
    // time it had reached, because Idle is already playing.
    anim.Play("Idle", 0, 0);
    float played = 0;
    while (played < 3.0f - 1e-4f) anim.Advance(frame), played += frame;
    // The step is due at 0.5, 1.5 and 2.5 s. With frames of 1.5 s the first gives only the one at
    // 0.5, since 1.5 is its end; the second starts at 1.5 and gives the other two.
    EXPECT_EQ(catcher.got.size(), 3u) << "frame " << frame;
  }
}

TEST_F(AnimatorScene, BadNamesWarnOnceAndChangeNothing) {
  LogCapture logs;
  anim.SetFloat("Nope", 1);
  anim.SetFloat("Nope", 2);
  // Speed exists but as a float, so this is a warning of its own. It must not write 3 into the
  // parameter.
  anim.SetInteger("Speed", 3);
  EXPECT_EQ(anim.GetFloat("Nope"), 0);
  anim.Play("Missing");
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_EQ(anim.GetCurrentAnimatorStateInfo(7).shortNameHash, 0);
  // One each for the unknown "Nope", the wrong type of Speed and the missing state. The repeated
  // set and the read of "Nope" add none, and neither does asking for layer 7, which returns an
  // empty info.
  EXPECT_EQ(logs.Count(LogLevel::Warning), 3u);
}

TEST(Animator, LayersAndTransitionsBlendTheCurves) {
  testing::World world;
  auto& root = world.Spawn("body");
  auto& arm = world.Spawn("arm", &root.transform());
  // Holds the arm at a fixed x, so the result depends on the weights alone and not on the clip's
  // time.
  auto pose = [](const char* name, float x) {
    auto clip = std::make_shared<AnimationClip>(name, 1.0f, WrapMode::Loop);
    clip->SetCurve("arm", AnimatedProperty::LocalPositionX, AnimationCurve::Constant(0, 1, x));
    return clip;
  };
  auto c = std::make_shared<AnimatorController>();
  AnimatorControllerLayer base, upper;
  base.states = {{"Low", "", pose("low", 0), 1, {}}, {"High", "", pose("high", 4), 1, {}}};
  upper.name = "Upper";
  // The layer starts without influence, so the checks up to the SetLayerWeight call see the base
  // layer only.
  upper.defaultWeight = 0;
  upper.states = {{"Aim", "", pose("aim", 10), 1, {}}};
  c->layers = {base, upper};
  auto& anim = root.AddComponent<Animator>();
  anim.set_runtimeAnimatorController(c);

  anim.Advance(0.1f);
  EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 0);
  // No layer is given, so the state is searched for from the first layer on; High is found on the
  // base layer.
  anim.CrossFadeInFixedTime("High", 0.2f);
  anim.Advance(0.1f);
  EXPECT_NEAR(arm.transform().localPosition().x, 2, 1e-4f) << "halfway through the blend";
  anim.Advance(0.1f);
  EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 4);
  anim.SetLayerWeight(anim.GetLayerIndex("Upper"), 0.25f);
  anim.Advance(0.1f);
  // A higher layer mixes over the result of those below by its weight: from 4 a quarter of the way
  // to 10 is 5.5.
  EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 4 + (10 - 4) * 0.25f);
  anim.SetLayerWeight(0, 0);
  EXPECT_EQ(anim.GetLayerWeight(0), 1) << "the base layer always weighs 1";
}

TEST(Animator, HumanoidBonesAreFoundByName) {
  testing::World world;
  auto& root = world.Spawn("model");
  auto& hips = world.Spawn("mixamorig:Hips", &root.transform());
  // The head sits two levels below the hips, so finding it takes a search through all descendants
  // and not only the direct children.
  auto& head = world.Spawn("mixamorig:Head", &world.Spawn("mixamorig:Neck", &hips.transform()).transform());
  auto& anim = root.AddComponent<Animator>();
  EXPECT_FALSE(anim.isHuman());
  anim.SetHumanBoneNames({{HumanBodyBones::Hips, "mixamorig:Hips"}, {HumanBodyBones::Head, "mixamorig:Head"},
                          {HumanBodyBones::Chest, "absent"}});
  EXPECT_EQ(anim.GetBoneTransform(HumanBodyBones::Head), &head.transform());
  // A bone mapped to a name that no object has and a bone with no mapping both give null, so
  // callers have to check the result.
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
  // The time passes the clip's end, at 1.25 s of 1 s. The last value must still be written,
  // although the clip stops playing in this same step.
  a.Advance(1.0f);
  EXPECT_FLOAT_EQ(slide.transform().localPosition().z, -2) << "a once clip ends on its last frame";
  EXPECT_FALSE(a.isPlaying());

  a.Play("sway");
  a.Advance(3.0f);  // ping-pong: 3 s is 1 s back from the end
  EXPECT_FLOAT_EQ(slide.transform().localPosition().z, 6);
  a["sway"]->time = 0;
  a.Blend("kick", 0.5f, 0);  // equal weights of -0 and 4 at time 0
  a.Sample();
  // Sway has weight 1 and kick 0.5. They add up to more than 1, so they are divided by their sum:
  // (1 * 4 + 0.5 * 0) / 1.5 is about 2.67.
  EXPECT_FLOAT_EQ(slide.transform().localPosition().z, 4 * (1 / 1.5f));
  a.CrossFade("kick", 1.0f);
  a.Advance(1.0f);
  // After the full second of fading sway has no weight left and must also count as stopped, not go
  // on playing unseen.
  EXPECT_FALSE(a.IsPlaying("sway"));
  a.Stop();
  EXPECT_FALSE(a.isPlaying());
  EXPECT_FALSE(a.Play("none"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Counts steps and, on an object with an Animator, asks it from inside the event call what the
// clip weighs. This checks that the clip info is already up to date when events fire. In the
// Animation tests there is no Animator, so only the counter moves.
struct Counter : Behaviour {
  int steps = 0;
  std::vector<float> stepWeights;  // the walk clip's weight on layer 0 at each step
  void Step() {
    ++steps;
    if (auto* a = GetComponent<Animator>())
      for (const auto& c : a->GetCurrentAnimatorClipInfo(0))
        if (c.clip->name == "Walk") stepWeights.push_back(c.weight);
  }
  ENGINE_MESSAGES_INLINE(Counter, Step)
};

// Wrap modes set on the component or on its state loop the events with the pose.
TEST(Animation, ALoopSetOnTheComponentOrStateFiresEventsEveryCycle) {
  // The clip itself is set to play once, so the looping can come only from the state or the
  // component, one in each round.
  for (bool onState : {false, true}) {
    testing::World world;
    auto& root = world.Spawn("legs");
    auto& counter = root.AddComponent<Counter>();
    auto clip = std::make_shared<AnimationClip>("walk", 1.0f, WrapMode::Once);
    clip->AddEvent({0.5f, "Step", {}});
    auto& a = root.AddComponent<Animation>();
    a.AddClip(clip, "walk");
    if (onState) a["walk"]->wrapMode = WrapMode::Loop;
    else a.wrapMode = WrapMode::Loop;
    ASSERT_TRUE(a.Play("walk"));
    for (int i = 0; i < 175; ++i) a.Advance(0.02f);
    // 175 frames of 0.02 s make 3.5 s, with steps at 0.5, 1.5 and 2.5 s. The one due at 3.5 s
    // falls on the very end of the run and is not counted.
    EXPECT_EQ(counter.steps, 3) << (onState ? "state" : "component");
    EXPECT_TRUE(a.isPlaying());
  }
}

// Poses a fresh object from a given rest rotation with constant curves and returns the rotation it
// ends up with. Time is not advanced, since Sample alone applies the pose. The result is a copy,
// so it outlives the local world.
Quaternion Sampled(const std::vector<std::pair<AnimatedProperty, float>>& curves, Quaternion rest, float weight) {
  testing::World world;
  auto& root = world.Spawn("rig");
  root.transform().set_localRotation(rest);
  auto clip = std::make_shared<AnimationClip>("pose", 1.0f, WrapMode::Loop);
  for (auto [p, v] : curves) clip->SetCurve("", p, AnimationCurve::Constant(0, 1, v));
  auto& a = root.AddComponent<Animation>();
  a.AddClip(clip, "pose");
  // Blend gives the clip its weight without a fade. When the weights add up to less than 1, the
  // rest pose makes up the remainder.
  a.Blend("pose", weight, 0);
  a.Sample();
  return root.transform().localRotation();
}

// Euler curves make one rotation: a pitch past 90 read back as another triple
// must not be mixed with the next axis; a layer below weight 1 mixes rotations.
TEST(Animation, EulerCurvesBuildOneRotationAndBlendAsRotations) {
  using P = AnimatedProperty;
  // The first three cases pitch past 90 degrees either way, where reading Euler angles back gives
  // a different triple for the same rotation. The last is an ordinary rotation for comparison.
  struct Case {
    float x, y, z;
  } poses[] = {{120, 30, 0}, {100, -40, 15}, {-95, 170, -30}, {10, 20, 30}};
  for (const Case& c : poses) {
    Quaternion got = Sampled({{P::LocalEulerX, c.x}, {P::LocalEulerY, c.y}, {P::LocalEulerZ, c.z}},
                             Quaternion::identity, 1);
    // Compares the angle between the rotations rather than their Euler values, since several
    // triples describe the same rotation.
    EXPECT_LT(Quaternion::Angle(got, Quaternion::Euler(c.x, c.y, c.z)), 0.05f) << c.x << " " << c.y << " " << c.z;
  }
  // A rest yaw of -10 (read back as 350) half way to a yaw of 10 is 0, not 180.
  Quaternion half = Sampled({{P::LocalEulerX, 0}, {P::LocalEulerY, 10}, {P::LocalEulerZ, 0}},
                            Quaternion::Euler(0, -10, 0), 0.5f);
  EXPECT_LT(Quaternion::Angle(half, Quaternion::identity), 0.05f);
  // A curve on one axis keeps the others of the rest pose.
  Quaternion yawOnly = Sampled({{P::LocalEulerY, 90}}, Quaternion::Euler(0, 0, 20), 1);
  EXPECT_LT(Quaternion::Angle(yawOnly, Quaternion::Euler(0, 90, 20)), 0.05f);
}

struct Marker : Behaviour {
  float alpha = 1;
};

TEST(Animation, ClipsAnimateAFloatOfAComponent) {
  // Ties the two strings used in the curves below to the member, which is how a clip can write a
  // float of a type the animation code does not know.
  RegisterAnimatedFloat<Marker>("Marker", "alpha", &Marker::alpha);
  testing::World world;
  auto& root = world.Spawn("hit");
  auto& marker = world.Spawn("cross", &root.transform()).AddComponent<Marker>();
  auto fade = std::make_shared<AnimationClip>("fade", 1.0f, WrapMode::Once);
  fade->SetCurve("cross", "Marker", "alpha", AnimationCurve::Linear(0, 1, 1, 0));
  // Nothing is registered under this name. The curve must be passed over without disturbing the
  // valid one beside it.
  fade->SetCurve("cross", "Marker", "unknown", AnimationCurve::Linear(0, 1, 1, 0));
  fade->SetCurve("", "Marker", "alpha", AnimationCurve::Linear(0, 1, 1, 0));  // no marker on the root
  auto& a = root.AddComponent<Animation>();
  a.AddClip(fade, "fade");
  a.Play("fade");
  a.Advance(0.25f);
  EXPECT_FLOAT_EQ(marker.alpha, 0.75f);
  a.Advance(1);
  EXPECT_FLOAT_EQ(marker.alpha, 0);
}

// Puts the object that plays the clip at a constant x, so that x acts as the clip's signature.
// Mixed clips give the weighted mean of their values: half of 0 and half of 1 reads as 0.5.
std::shared_ptr<AnimationClip> Clip(const char* name, float length, float x, WrapMode mode = WrapMode::Loop) {
  auto clip = std::make_shared<AnimationClip>(name, length, mode);
  clip->SetCurve("", AnimatedProperty::LocalPositionX, AnimationCurve::Constant(0, length, x));
  return clip;
}

// Walk X/Y: idle in the middle, four gaits around it.
std::shared_ptr<BlendTree> WalkTree() {
  auto tree = std::make_shared<BlendTree>();
  tree->blendType = BlendTreeType::FreeformCartesian2D;
  tree->blendParameter = "X";
  tree->blendParameterY = "Y";
  // The order matters: the weights come back in it, the expected lists below follow it, and
  // another test adds an event to child 1, the walk.
  tree->children = {{Clip("Idle", 1, 0), 0, {0, 0}},   {Clip("Walk", 1, 1), 0, {0, 1}},
                    {Clip("Back", 1, -1), 0, {0, -1}}, {Clip("Right", 1, 2), 0, {1, 0}},
                    {Clip("Left", 1, -2), 0, {-1, 0}}};
  return tree;
}

TEST(BlendTree, WeightsFollowTheParameters) {
  auto tree = WalkTree();
  struct Case {
    float x, y;
    // Expected weights in the order idle, walk, back, right, left. The point (0, 3) lies beyond
    // the walk and stays fully walk. The point (0.5, 0.5) is equally far from idle, walk and
    // right, so each gets a third.
    std::vector<float> weights;
  } cases[] = {
      {0, 0, {1, 0, 0, 0, 0}},     {0, 1, {0, 1, 0, 0, 0}},         {0, 0.5f, {0.5f, 0.5f, 0, 0, 0}},
      {-1, 0, {0, 0, 0, 0, 1}},    {0, 3, {0, 1, 0, 0, 0}},         {0.5f, 0.5f, {1 / 3.f, 1 / 3.f, 0, 1 / 3.f, 0}},
  };
  for (const Case& c : cases) {
    std::vector<float> w = tree->Weights(c.x, c.y);
    ASSERT_EQ(w.size(), c.weights.size());
    for (size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(w[i], c.weights[i], 1e-4f) << c.x << "," << c.y << " #" << i;
  }
  BlendTree line;
  // The default blend type is the 1D one, so the thresholds 0, 1 and 3 place the children. The
  // value 2 is midway between 1 and 3 and gives halves; values outside the range go wholly to the
  // nearest end.
  line.children = {{Clip("a", 1, 0), 0}, {Clip("b", 1, 0), 1}, {Clip("c", 1, 0), 3}};
  EXPECT_EQ(line.Weights(2, 0), (std::vector<float>{0, 0.5f, 0.5f}));
  EXPECT_EQ(line.Weights(-1, 0), (std::vector<float>{1, 0, 0}));
  EXPECT_EQ(line.Weights(9, 0), (std::vector<float>{0, 0, 1}));
}

// Gives a test an empty controller to fill in. Call Use() once layers and parameters are in place,
// because that is when the animator takes them over.
struct Character : ::testing::Test {
  testing::World world;
  SceneObject& body = world.Spawn("body");
  Animator& anim = body.AddComponent<Animator>();
  Counter& counter = body.AddComponent<Counter>();
  std::shared_ptr<AnimatorController> c = std::make_shared<AnimatorController>();

  void Use() { anim.set_runtimeAnimatorController(c); }
  float X() const { return body.transform().localPosition().x; }
};

// A bone only a half-weight layer animates sits half way from its rest pose,
// frame after frame (not half way from last frame's, creeping to the clip).
TEST_F(Character, AHalfLayerMixesWithTheRestPoseEveryFrame) {
  auto& arm = world.Spawn("arm", &body.transform());
  arm.transform().set_localRotation(Quaternion::Euler(0, -10, 0));
  auto aim = Clip("aim", 1, 0);
  aim->SetCurve("arm", AnimatedProperty::LocalPositionX, AnimationCurve::Constant(0, 1, 4));
  for (auto p : {AnimatedProperty::LocalEulerX, AnimatedProperty::LocalEulerY, AnimatedProperty::LocalEulerZ})
    aim->SetCurve("arm", p, AnimationCurve::Constant(0, 1, p == AnimatedProperty::LocalEulerY ? 10.f : 0.f));
  AnimatorControllerLayer base, upper;
  base.states = {{"Idle", "", Clip("idle", 1, 0), 1, {}}};
  upper.name = "Upper";
  upper.defaultWeight = 0.5f;
  upper.states = {{"Aim", "", aim, 1, {}}};
  c->layers = {base, upper};
  Use();
  for (int frame = 0; frame < 10; ++frame) {
    anim.Advance(0.02f);
    // Half way from the rest x of 0 to 4 is 2. Starting from the last frame's result would give 3
    // in the second frame and close in on 4.
    EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 2) << frame;
    EXPECT_LT(Quaternion::Angle(arm.transform().localRotation(), Quaternion::identity), 0.05f) << frame;
  }
}

// The pose keeps its targets from frame to frame; one that this frame's clip
// leaves alone is written no more, and one it takes up again starts from now.
TEST_F(Character, ABoneTheNewStateLeavesAloneKeepsWhereAScriptPutsIt) {
  auto& arm = world.Spawn("arm", &body.transform());
  auto& leg = world.Spawn("leg", &body.transform());
  auto wave = Clip("wave", 1, 0);
  wave->SetCurve("arm", AnimatedProperty::LocalPositionX, AnimationCurve::Constant(0, 1, 4));
  auto kick = Clip("kick", 1, 0);
  kick->SetCurve("leg", AnimatedProperty::LocalPositionY, AnimationCurve::Constant(0, 1, 3));
  c->parameters = {{"Kick", AnimatorControllerParameterType::Bool}};
  AnimatorControllerLayer base;
  base.states = {
      {"Wave", "", wave, 1, {{"Kick", {{AnimatorConditionMode::If, "Kick", 0}}, false, 1, 0}}},
      {"Kick", "", kick, 1, {{"Wave", {{AnimatorConditionMode::IfNot, "Kick", 0}}, false, 1, 0}}},
  };
  c->layers = {base};
  Use();
  anim.Advance(0.02f);
  EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 4);
  // A bool is not used up by a transition as a trigger is, so the Kick state holds until it is set
  // back to false.
  anim.SetBool("Kick", true);
  for (int frame = 0; frame < 3; ++frame) anim.Advance(0.02f);
  ASSERT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Kick"));
  // Stands in for a script moving the arm while the kick, which has no curve for it, is playing.
  arm.transform().set_localPosition({7, 0, 0});
  anim.Advance(0.02f);
  EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 7) << "the arm's entry of the wave must write nothing";
  EXPECT_FLOAT_EQ(leg.transform().localPosition().y, 3);
  anim.SetBool("Kick", false);
  for (int frame = 0; frame < 3; ++frame) anim.Advance(0.02f);
  EXPECT_FLOAT_EQ(arm.transform().localPosition().x, 4);
}

TEST_F(Character, ABlendTreePosesItsChildrenByWeightAndTheirEventsFireWithIt) {
  auto tree = WalkTree();
  // The event goes on the shared clip of the walk child, so it belongs to the tree's motion and
  // not to the state, which has no clip of its own.
  tree->children[1].motion->AddEvent({0.5f, "Step", {}});
  c->parameters = {{"X", AnimatorControllerParameterType::Float}, {"Y", AnimatorControllerParameterType::Float}};
  AnimatorControllerLayer base;
  base.states = {{"Move", "", nullptr, 1, {}, tree}};
  c->layers = {base};
  Use();
  anim.SetFloat("Y", 0.5f);
  anim.Advance(0.2f);
  EXPECT_FLOAT_EQ(X(), 0.5f) << "half idle, half walk";
  auto clips = anim.GetCurrentAnimatorClipInfo(0);
  // Children without weight are left out, so of the five only idle and walk remain, still in the
  // tree's order.
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[1].clip->name, "Walk");
  EXPECT_FLOAT_EQ(clips[1].weight, 0.5f);
  anim.Advance(0.4f);
  EXPECT_EQ(counter.steps, 1);
  anim.SetFloat("Y", 0);
  // The tree goes from 0.6 to 1.6 s and passes the walk's step at 1.5 s, but with Y at 0 the walk
  // has no weight.
  anim.Advance(1);
  EXPECT_EQ(counter.steps, 1) << "a clip of no weight fires nothing";
  EXPECT_FLOAT_EQ(X(), 0);
}

// The footstep catcher walks the clips of the layer and keeps the step of a
// clip that weighs enough: during a cross-fade each clip has its share.
TEST_F(Character, ACrossFadeGivesEachClipItsWeight) {
  auto walk = Clip("Walk", 1, 4);
  walk->AddEvent({0.5f, "Step", {}});
  AnimatorControllerLayer base;
  base.states = {{"Walk", "", walk, 1, {}}, {"Sprint", "", Clip("Sprint", 1, 8), 1, {}}};
  c->layers = {base};
  Use();
  anim.Advance(0.1f);
  anim.CrossFadeInFixedTime("Sprint", 1);
  anim.Advance(0.45f);  // the walk's step at 0.5 s of play, 0.45 s into the fade
  ASSERT_EQ(counter.stepWeights.size(), 1u);
  // The walk goes from 0.1 to 0.55 s and passes its step at 0.5 s. The handler sees the weights at
  // the end of the frame, 1 - 0.45 = 0.55, and not the 0.6 of the step's own moment.
  EXPECT_NEAR(counter.stepWeights[0], 0.55f, 1e-4f);
  auto next = anim.GetNextAnimatorClipInfo(0);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_NEAR(next[0].weight, 0.45f, 1e-4f);
  EXPECT_NEAR(X(), 4 * 0.55f + 8 * 0.45f, 1e-4f);
}

TEST_F(Character, TransitionInfoNamesTheBlendAndSpeedParametersScaleStates) {
  // The speed parameter needs its default of 1: it multiplies the state's speed, so at 0 the
  // reload would stand still.
  c->parameters = {{"Equip", AnimatorControllerParameterType::Trigger},
                   {"Inspect", AnimatorControllerParameterType::Trigger},
                   {"ReloadSpeedMul", AnimatorControllerParameterType::Float, 1}};
  AnimatorControllerLayer base;
  AnimatorState equip{"Equip", "", Clip("equip", 0.5f, 1, WrapMode::Once), 1, {{"Base", {}, true, 1, 0.2f}}};
  AnimatorState reload{"Reload", "", Clip("reload", 2, 2, WrapMode::Once), 1, {}};
  reload.speedParameter = "ReloadSpeedMul";
  base.states = {{"Base", "", Clip("base", 1, 0), 1, {{"Equip", {{AnimatorConditionMode::If, "Equip"}}, false, 1, 0}}},
                 equip, reload, {"Inspect", "", Clip("inspect", 1, 3), 1, {}}};
  base.anyStateTransitions = {{"Inspect", {{AnimatorConditionMode::If, "Inspect"}}, false, 1, 0.1f, 0, "look"}};
  c->layers = {base};
  Use();
  EXPECT_EQ(anim.GetAnimatorTransitionInfo(0).nameHash, 0);
  anim.SetTrigger("Equip");
  anim.Advance(0.02f);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Equip"));
  // Equip reaches its end after 0.5 s, and the blend starts there with nothing elapsed. The next
  // 0.1 s is therefore exactly half of the 0.2 s blend.
  anim.Advance(0.5f);
  ASSERT_TRUE(anim.IsInTransition(0));
  auto info = anim.GetAnimatorTransitionInfo(0);
  EXPECT_TRUE(info.IsName("Equip -> Base"));
  EXPECT_TRUE(info.IsName("Base Layer.Equip -> Base Layer.Base"));
  EXPECT_EQ(info.nameHash, Animator::StringToHash("Equip -> Base"));
  EXPECT_FALSE(info.IsName("Base -> Equip"));
  EXPECT_FLOAT_EQ(info.duration, 0.2f);
  anim.Advance(0.1f);
  EXPECT_NEAR(anim.GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-4f);
  anim.Advance(0.2f);
  EXPECT_FALSE(anim.IsInTransition(0));

  anim.SetTrigger("Inspect");
  anim.Advance(0.02f);
  info = anim.GetAnimatorTransitionInfo(0);
  EXPECT_TRUE(info.anyState);
  EXPECT_TRUE(info.IsName("AnyState -> Inspect"));
  EXPECT_TRUE(info.IsUserName("look"));
  // Called while the blend to Inspect is still running. The new blend replaces it, and the names
  // of the old transition must go with it.
  anim.CrossFadeInFixedTime("Base", 0.3f);
  anim.Advance(0.02f);
  EXPECT_TRUE(anim.IsInTransition(0));
  EXPECT_EQ(anim.GetAnimatorTransitionInfo(0).nameHash, 0) << "a blend from code has no name";

  // Twice the speed parameter, twice as fast through the reload.
  anim.SetFloat("ReloadSpeedMul", 2);
  anim.Play("Reload", 0, 0);
  anim.Advance(0.5f);
  // 0.5 s at double speed plays 1 s of the 2 s clip, which is a normalized time of 0.5.
  EXPECT_NEAR(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(anim.GetCurrentAnimatorStateInfo(0).speedMultiplier, 2);
}

// State names are hashed when a controller is set: a new controller is found
// by its own names, and a layer given a state afterwards still finds it.
TEST_F(Character, StatesAreFoundByTheNamesOfTheControllerInUse) {
  AnimatorControllerLayer base;
  base.states = {{"Idle", "", Clip("idle", 1, 0), 1, {}}, {"Walk", "", Clip("walk", 1, 1), 1, {}}};
  c->layers = {base};
  // Copies the layers and states, so renaming them leaves the first controller as it was. The
  // clips are shared, so x still tells which state plays.
  auto renamed = std::make_shared<AnimatorController>(*c);
  renamed->layers[0].name = "Legs";
  renamed->layers[0].states[1].name = "Run";
  Use();
  anim.set_runtimeAnimatorController(renamed);
  // Goes back to Idle first, so a name that is not found leaves x at 0 instead of the value from
  // the call before.
  auto play = [&](const char* name) {
    anim.Play("Idle", 0, 0);
    anim.Play(name, 0, 0);
    anim.Advance(0.02f);
    return X();
  };
  LogCapture logs;
  struct Case {
    const char* name;
    float x;  // 0: not found, Idle stays
  };
  for (const Case& k : {Case{"Run", 1}, Case{"Legs.Run", 1}, Case{"Walk", 0}, Case{"Base Layer.Walk", 0}})
    EXPECT_FLOAT_EQ(play(k.name), k.x) << k.name;
  // One for each of the two names that only the first controller knows. The names that are found
  // must log nothing.
  EXPECT_EQ(logs.Count(LogLevel::Warning), 2u);
  Use();
  // The controller is shared with the animator, so this state appears after the names were hashed.
  // Lookup must notice the missing hashes instead of searching only the stored ones.
  c->layers[0].states.push_back({"Crouch", "", Clip("crouch", 1, 3), 1, {}});
  for (const char* name : {"Crouch", "Base Layer.Crouch", "Walk"})
    EXPECT_FLOAT_EQ(play(name), name[0] == 'W' ? 1 : 3) << name;
}

// Sets the look-at target and weight from inside the animator's message, after the layer is posed
// and before the head is turned. The count shows how often the message came.
struct LookAtStand : Behaviour {
  Vector3 target;
  int passes = 0;
  void OnAnimatorIK(int layer) {
    ++passes;
    auto* a = GetComponent<Animator>();
    a->SetLookAtPosition(target);
    a->SetLookAtWeight(layer == 0 ? 0.9f : 0);
  }
  ENGINE_MESSAGES_INLINE(LookAtStand, OnAnimatorIK)
};

TEST_F(Character, TheIKPassTurnsTheHeadTowardsTheLookAtPoint) {
  auto& head = world.Spawn("Head", &body.transform());
  head.transform().set_localPosition({0, 1.7f, 0});
  anim.SetHumanBoneNames({{HumanBodyBones::Head, "Head"}});
  AnimatorControllerLayer base;
  base.iKPass = true;
  base.states = {{"Idle", "", Clip("idle", 1, 0), 1, {}}};
  c->layers = {base};
  Use();
  auto& stand = body.AddComponent<LookAtStand>();
  // At the head's own height, so the turn is pure yaw and can be read from the forward vector's x
  // and z.
  stand.target = {10, 1.7f, 10};  // 45 degrees to the right
  anim.Advance(0.02f);
  EXPECT_EQ(stand.passes, 1);
  Vector3 f = head.transform().forward();
  float yaw = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
  // The weight of 0.9 gives 90 percent of the turn: 40.5 degrees out of 45.
  EXPECT_NEAR(yaw, 45 * 0.9f, 0.5f);
  stand.target = {0, 1.7f, -10};  // straight behind: held by the clamp to 90 degrees
  anim.Advance(0.02f);
  // The default clamp of 0.5 allows 90 degrees, of which 0.9 makes 81. The clip has no curve for
  // the head, so the first frame's turn has to be undone before this one or the two would add up.
  // The unsigned angle is used because either side is equally near for a point straight behind.
  EXPECT_NEAR(Vector3::Angle(head.transform().forward(), Vector3::forward), 90 * 0.9f, 0.5f);
}

}  // namespace
}  // namespace engine
