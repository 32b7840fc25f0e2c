/*
 * Runs the joints in a simulated world and checks the poses that come out. The tests spawn bodies
 * where anchors and distances are round numbers, connect them, step the world and compare
 * distances and angles with what the joint should hold.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Testing.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// The boxes are 0.5 wide, so bodies spawned 1 apart don't touch. A kinematic body isn't moved by
// gravity or by the joint, so it serves as a fixed pivot.
Rigidbody& SpawnBody(testing::World& w, const char* name, Vector3 pos, bool kinematic = false) {
  SceneObject& o = w.Spawn(name);
  o.transform().set_position(pos);
  o.AddComponent<BoxCollider>().set_size(Vector3(0.5f, 0.5f, 0.5f));
  auto& rb = o.AddComponent<Rigidbody>();
  rb.set_isKinematic(kinematic);
  return rb;
}

// Degrees below the horizontal of the line from pivot to p (in the x-y plane).
float Drop(Vector3 pivot, Vector3 p) { return std::atan2(pivot.y - p.y, p.x - pivot.x) * Mathf::Rad2Deg; }

TEST(HingeJoint, SwingsAboutItsAxisWithinItsLimits) {
  for (bool limited : {false, true}) {
    SCOPED_TRACE(limited);
    testing::World world;
    Rigidbody& post = SpawnBody(world, "post", Vector3(0, 5, 0), true);
    Rigidbody& arm = SpawnBody(world, "arm", Vector3(2, 5, 0));
    auto& hinge = arm.gameObject().AddComponent<HingeJoint>();
    // The arm's centre is at (2, 5, 0), so this local anchor falls on the post at (0, 5, 0) and
    // the arm should stay 2 away from it.
    hinge.set_anchor(Vector3(-2, 0, 0));
    hinge.set_axis(Vector3::forward);
    hinge.set_connectedBody(&post);
    if (limited) {
      hinge.set_useLimits(true);
      hinge.set_limits(JointLimits{-30, 30});
    }
    float deepest = 0;
    for (int i = 0; i < 100; ++i) {
      world.Step();
      Vector3 p = arm.transform().position();
      EXPECT_NEAR(Vector3::Distance(p, Vector3(0, 5, 0)), 2.0f, 0.05f);
      EXPECT_NEAR(p.z, 0.0f, 0.01f);  // only about the axis
      deepest = std::max(deepest, Drop(Vector3(0, 5, 0), p));
    }
    if (limited) {
      // Drop is 0 at the start and 30 at about (1.73, 4, 0). The band around the limit shows both
      // that the stop holds and that the arm reached it.
      EXPECT_LT(deepest, 35.0f);
      EXPECT_GT(deepest, 25.0f);
    } else {
      EXPECT_GT(deepest, 80.0f);
    }
  }
}

TEST(CharacterJoint, HoldsARagdollLimbToItsParentUntilTheParentGoes) {
  testing::World world;
  Rigidbody& torso = SpawnBody(world, "torso", Vector3(0, 5, 0), true);
  Rigidbody& limb = SpawnBody(world, "limb", Vector3(0, 4, 0));
  auto& joint = limb.gameObject().AddComponent<CharacterJoint>();
  joint.set_anchor(Vector3(0, 1, 0));
  joint.set_axis(Vector3::down);
  // With twist along y and swing 1 about x, the third axis is z, the one the kick along x turns
  // the limb about.
  joint.set_swingAxis(Vector3::right);
  joint.set_connectedBody(&torso);
  limb.AddForce(Vector3(5, 0, 0), ForceMode::VelocityChange);
  float widest = 0;
  for (int i = 0; i < 100; ++i) {
    world.Step();
    Vector3 p = limb.transform().position();
    EXPECT_NEAR(Vector3::Distance(p, Vector3(0, 5, 0)), 1.0f, 0.05f);
    widest = std::max(widest, Vector3::Angle(p - Vector3(0, 5, 0), Vector3::down));
  }
  // The kick swings it about the z axis: swing 2, limited to 40 degrees.
  EXPECT_GT(widest, 30.0f);
  EXPECT_LT(widest, 46.0f);

  torso.gameObject().SetActive(false);
  world.StepSeconds(1.0);
  EXPECT_LT(limb.transform().position().y, 0.0f);
  // Back again, the joint holds once more from where the two are now: the
  // anchor point stays put.
  torso.gameObject().SetActive(true);
  Physics::set_gravity(Vector3::zero);
  Vector3 anchor = limb.transform().TransformPoint(joint.anchor());
  // With gravity off and no joint, 0.5 seconds at 3 down would carry the anchor 1.5 away, far over
  // the 0.05 allowed.
  limb.set_velocity(Vector3(0, -3, 0));
  world.StepSeconds(0.5);
  EXPECT_LT(Vector3::Distance(limb.transform().TransformPoint(joint.anchor()), anchor), 0.05f);
}

TEST(FixedJoint, GluesTwoBodiesAndOneToTheWorld) {
  testing::World world;
  Rigidbody& a = SpawnBody(world, "a", Vector3(0, 5, 0));
  Rigidbody& b = SpawnBody(world, "b", Vector3(1, 5, 0));
  auto& glue = b.gameObject().AddComponent<FixedJoint>();
  glue.set_connectedBody(&a);
  // The impulse passes through a's centre but beside the pair's common centre at x = 0.5, so the
  // glued bodies turn as well as fall.
  a.AddForceAtPosition(Vector3(0, 0, 5), Vector3(0, 5, 0.2f), ForceMode::Impulse);
  world.StepSeconds(1.0);
  EXPECT_LT(a.transform().position().y, 2.0f);
  EXPECT_NEAR(Vector3::Distance(a.transform().position(), b.transform().position()), 1.0f, 0.02f);
  EXPECT_LT(Quaternion::Angle(a.transform().rotation(), b.transform().rotation()), 1.0f);

  Rigidbody& hook = SpawnBody(world, "hook", Vector3(5, 5, 5));
  // No connected body is set, so the hook is joined to the world and must not fall.
  hook.gameObject().AddComponent<FixedJoint>();
  world.StepSeconds(1.0);
  EXPECT_NEAR(hook.transform().position().y, 5.0f, 0.02f);
}

}  // namespace
}  // namespace engine
