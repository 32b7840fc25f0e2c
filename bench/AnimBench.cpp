// A frame of 32 animated characters (a skeleton of 16 bones, an animator with
// an X/Y walk blend tree of five clips on the base layer and an upper-body
// layer at half weight) beside the same objects whose behaviour does nothing
// in its update, the frame's cost without animation.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Testing.h"
#include "engine/core/Transform.h"

namespace {

constexpr int kCharacters = 32;
const char* kBones[] = {"Hips",     "Spine",     "Chest",     "Neck",      "Head",      "LeftArm",
                        "LeftFore", "LeftHand",  "RightArm",  "RightFore", "RightHand", "LeftLeg",
                        "LeftShin", "LeftFoot",  "RightLeg",  "RightShin"};

// A clip turning every bone about all three axes and bobbing the hips.
std::shared_ptr<engine::AnimationClip> Gait(const std::string& name, float swing, int firstBone, int lastBone) {
  auto clip = std::make_shared<engine::AnimationClip>(name, 1.0f, engine::WrapMode::Loop);
  std::string path;
  for (int b = 0; b < lastBone; ++b) {
    if (b > 0) path += '/';
    path += kBones[b];
    if (b < firstBone) continue;
    for (auto p : {engine::AnimatedProperty::LocalEulerX, engine::AnimatedProperty::LocalEulerY,
                   engine::AnimatedProperty::LocalEulerZ})
      clip->SetCurve(path, p, engine::AnimationCurve{{0, 0, 0, 0}, {0.5f, swing, 0, 0}, {1, 0, 0, 0}});
  }
  clip->SetCurve("Hips", engine::AnimatedProperty::LocalPositionY, engine::AnimationCurve::EaseInOut(0, 1, 1, 1.05f));
  clip->AddEvent({0.5f, "Step", {}});
  return clip;
}

std::shared_ptr<engine::AnimatorController> Controller() {
  auto tree = std::make_shared<engine::BlendTree>(engine::BlendTree{
      engine::BlendTreeType::FreeformCartesian2D, "X", "Y",
      {{Gait("Idle", 2, 0, 16), 0, {0, 0}},
       {Gait("Walk", 30, 0, 16), 0, {0, 1}},
       {Gait("Back", -30, 0, 16), 0, {0, -1}},
       {Gait("Right", 20, 0, 16), 0, {1, 0}},
       {Gait("Left", -20, 0, 16), 0, {-1, 0}}}});
  auto c = std::make_shared<engine::AnimatorController>();
  c->parameters = {{"X", engine::AnimatorControllerParameterType::Float},
                   {"Y", engine::AnimatorControllerParameterType::Float}};
  engine::AnimatorControllerLayer base, upper;
  base.states = {{"Move", "", nullptr, 1, {}, tree}};
  upper.name = std::string("Upper");
  upper.defaultWeight = 0.5f;
  upper.states = {{"Aim", "", Gait("Aim", 10, 1, 11), 1, {}}};
  c->layers = {base, upper};
  return c;
}

struct Idle : engine::Behaviour {
  float t = 0;
  void Update() override { t += 0.02f; }
};

// The characters in a fresh world, each a root with a chain of bones.
template <class Setup>
void Frames(benchmark::State& state, Setup setup) {
  engine::testing::World world;
  for (int i = 0; i < kCharacters; ++i) {
    auto& root = world.Spawn("character");
    root.transform().set_position({float(i), 0, 0});
    engine::Transform* parent = &root.transform();
    for (const char* bone : kBones) parent = &world.Spawn(bone, parent).transform();
    setup(root, i);
  }
  world.Step();
  for (auto _ : state) world.Step();
  state.counters["characters"] = kCharacters;
}

void BM_FrameOf32AnimatedCharacters(benchmark::State& state) {
  auto controller = Controller();
  Frames(state, [&](engine::SceneObject& root, int i) {
    auto& a = root.AddComponent<engine::Animator>();
    a.set_runtimeAnimatorController(controller);
    a.SetFloat("X", (i % 5 - 2) * 0.3f);
    a.SetFloat("Y", (i % 3) * 0.4f);
  });
}
BENCHMARK(BM_FrameOf32AnimatedCharacters)->Unit(benchmark::kMicrosecond);

void BM_FrameOf32EmptyUpdates(benchmark::State& state) {
  Frames(state, [](engine::SceneObject& root, int) { root.AddComponent<Idle>(); });
}
BENCHMARK(BM_FrameOf32EmptyUpdates)->Unit(benchmark::kMicrosecond);

}  // namespace
