// A fallen body getting up: which get-up it asks of its animator, where the
// object lands, and the blend of its parts back to the animated pose.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Testing.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/combat/RagdollHelper.h"

namespace vexel {
namespace {

using engine::HumanBodyBones;
using engine::Quaternion;
using engine::Vector3;

// The smallest controller the helper can talk to: its two get-up flags, spelled as in
// set_ragdolled, and one idle state without a clip. Nothing here animates the bones, so the tests
// place them by hand.
std::shared_ptr<engine::AnimatorController> GetUpController() {
  auto c = std::make_shared<engine::AnimatorController>();
  for (const char* name : {"GetUpFromBack", "GetUpFromBelly"})
    c->parameters.push_back({name, engine::AnimatorControllerParameterType::Bool});
  c->layers.emplace_back();
  engine::AnimatorState idle;
  idle.name = "idle";
  c->layers[0].states.push_back(idle);
  return c;
}

// A monster with hips, head and feet; fallen at (3, 1.5, 0), hips turned by `fall`.
struct Fallen {
  // Declared first because the monster's initializer spawns from it, and members are built in
  // order of declaration.
  engine::testing::World world;
  engine::SceneObject& monster = world.Spawn("monster");
  engine::Transform* hips = nullptr;
  RagdollHelper* body = nullptr;
  engine::Animator* anim = nullptr;

  // Leaves the monster ragdolled in its fallen pose, ready for set_ragdolled(false). No part has a
  // Rigidbody, so the pose set by hand at the end stands in for what physics would do.
  explicit Fallen(const Quaternion& fall) {
    anim = &monster.AddComponent<engine::Animator>();
    anim->set_runtimeAnimatorController(GetUpController());
    auto& h = world.Spawn("Hips", &monster.transform());
    hips = &h.transform();
    hips->set_localPosition({0, 1, 0});
    world.Spawn("Head", hips).transform().set_localPosition({0, 0.8f, 0});
    world.Spawn("LeftFoot", hips).transform().set_localPosition({-0.2f, -0.9f, 0});
    world.Spawn("RightFoot", hips).transform().set_localPosition({0.2f, -0.9f, 0});
    // The body's own collider under the fall is not ground.
    world.Spawn("Shin", hips).AddComponent<engine::BoxCollider>().set_size({0.2f, 0.2f, 0.2f});
    anim->SetHumanBoneNames({{HumanBodyBones::Hips, "Hips"},
                             {HumanBodyBones::Head, "Head"},
                             {HumanBodyBones::LeftFoot, "LeftFoot"},
                             {HumanBodyBones::RightFoot, "RightFoot"}});
    body = &monster.AddComponent<RagdollHelper>();
    // Lets the helper's Start run, which finds the animator and lists the parts; without it there
    // would be no bones to look up and no flag to set.
    world.Step();
    body->set_ragdolled(true);
    hips->set_position({3, 1.5f, 0});
    hips->set_rotation(fall);
  }
};

TEST(RagdollHelper, GettingUpPicksTheSideItLiesOnAndLandsOnTheGroundBelow) {
  struct Case {
    const char* what;
    Quaternion fall;
    bool ground;  // a floor whose top is at 0.5
    const char* getUp;
    float height;
  } cases[] = {
      {"face up, no ground: height 0", Quaternion::Euler(-90, 0, 0), false, "GetUpFromBack", 0},
      {"face down on a floor", Quaternion::Euler(90, 0, 0), true, "GetUpFromBelly", 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fallen f(c.fall);
    if (c.ground) {
      auto& floor = f.world.Spawn("floor").AddComponent<engine::BoxCollider>();
      // A height of 1 centred on the origin puts the top at 0.5. The ray starts at the hips'
      // height of 1.5 and meets it there.
      floor.set_size({20, 1, 20});
      floor.transform().set_position({0, 0, 0});
    }
    f.world.Step();
    f.body->set_ragdolled(false);
    EXPECT_EQ(f.body->state, RagdollHelper::RagdollState::blendToAnim);
    EXPECT_TRUE(f.anim->GetBool(c.getUp));
    EXPECT_NEAR(f.monster.transform().position().x, 3, 1e-4f) << "the object moved to the hips";
    // Holds because this animator doesn't apply root motion, the case in which the object is moved
    // under the hips.
    EXPECT_EQ(f.hips->localPosition(), Vector3::zero);
    // A single step stays inside the 0.05 s alignment window, where the object is set on the
    // ground.
    f.world.Step();
    EXPECT_NEAR(f.monster.transform().position().y, c.height, 1e-3f);
    f.world.StepSeconds(0.1);
    EXPECT_FALSE(f.anim->GetBool(c.getUp)) << "past the alignment both get-ups are cleared";
    // Together with the steps before, this passes 0.05 + 0.5 = 0.55 s, when the blend reaches 0.
    f.world.StepSeconds(0.5);
    EXPECT_EQ(f.body->state, RagdollHelper::RagdollState::animated);
    f.body->set_ragdolled(false);
    EXPECT_EQ(f.body->state, RagdollHelper::RagdollState::animated) << "already animated: nothing";
  }
}

TEST(RagdollHelper, ThePartsBlendFromTheFallenPoseToTheAnimation) {
  Fallen f(Quaternion::Euler(-90, 0, 0));
  f.world.Step();
  engine::Transform* head = f.anim->GetBoneTransform(HumanBodyBones::Head);
  const Quaternion fallen = Quaternion::Euler(0, 0, 80);
  // Must come before set_ragdolled(false), which stores the rotations to blend from.
  head->set_rotation(fallen);
  f.body->set_ragdolled(false);
  // Gets past the alignment window; the blend is then about 1 - 0.05 / 0.5 = 0.9.
  f.world.StepSeconds(0.1);
  // The animation's pose for the head, set before each blend step.
  auto angleAfter = [&](float seconds) {
    for (float t = 0; t < seconds; t += 0.02f) {
      // Without this reset each blend would start from the last result, and the head would stay at
      // its fallen 80 degrees.
      head->set_rotation(Quaternion::identity);
      f.world.Step();
    }
    return Quaternion::Angle(head->rotation(), Quaternion::identity);
  };
  // One step, at about 0.12 s: the blend is near 0.86, which leaves roughly 69 of the 80 degrees.
  const float early = angleAfter(0.02f);
  EXPECT_GT(early, 40.0f) << "near the start the fallen pose dominates";
  const float later = angleAfter(0.3f);
  EXPECT_LT(later, early);
  // By now more than 0.55 s have gone by, so the helper is back in animated and leaves the head as
  // the loop set it.
  EXPECT_LT(angleAfter(0.3f), 0.01f) << "at the end the animation's pose";
  EXPECT_EQ(f.body->state, RagdollHelper::RagdollState::animated);
}

}  // namespace
}  // namespace vexel
