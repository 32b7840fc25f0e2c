#include "game/actors/NavAgentMoveScript.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "engine/nav/NavTesting.h"

namespace vexel {
namespace {

using engine::Vector3;

class Mover : public ::testing::Test {
 protected:
  void Floor(int size) {
    ASSERT_TRUE(engine::testing::BuildAndAdd(engine::testing::Blocks(size, size, [](int, int) { return 1; })));
  }
  NavAgentMoveScript& Spawn(Vector3 at) {
    engine::SceneObject& o = world.Spawn("mover");
    o.transform().set_position(at);
    return o.AddComponent<NavAgentMoveScript>();
  }
  // Lets the agent plan what it was given.
  void Plan() { world.Step(); }

  engine::testing::World world;
};

TEST_F(Mover, TakesANewGoalOnlyWhenItMovedByATenthOfItsDistance) {
  Floor(80);
  NavAgentMoveScript& m = Spawn({5, 1, 5.5f});
  ASSERT_NE(m.agent(), nullptr);
  EXPECT_FALSE(m.agent()->updatePosition());  // the mover places the object itself

  const Vector3 far(55, 1, 5.5f);  // 50 away: threshold 5
  m.WalkingFollowTarget(far);
  Plan();
  ASSERT_TRUE(m.agent()->hasPath());
  EXPECT_EQ(m.lastTargetPos(), far);
  EXPECT_NEAR(m.targetPos().x, 55, 0.1f);

  m.WalkingFollowTarget(far + Vector3(0, 0, 4));
  EXPECT_EQ(m.lastTargetPos(), far);
  // Taken as the last goal, but within the change interval the agent keeps its destination.
  m.WalkingFollowTarget(far + Vector3(0, 0, 6));
  EXPECT_EQ(m.lastTargetPos(), far + Vector3(0, 0, 6));
  EXPECT_NEAR(m.targetPos().z, 5.5f, 0.1f);
  world.StepSeconds(1.1);
  m.WalkingFollowTarget(far + Vector3(0, 0, 12.5f));
  EXPECT_NEAR(m.targetPos().z, 18.0f, 0.1f);

  // Near goals: the threshold never falls below 1.
  NavAgentMoveScript& n = Spawn({5, 1, 40});
  const Vector3 near(10, 1, 40);
  n.WalkingFollowTarget(near);
  Plan();
  n.WalkingFollowTarget(near + Vector3(0, 0, 0.9f));
  EXPECT_EQ(n.lastTargetPos(), near);
  n.WalkingFollowTarget(near + Vector3(0, 0, 1));
  EXPECT_EQ(n.lastTargetPos(), near + Vector3(0, 0, 1));
}

TEST_F(Mover, AGoalReachedOnlyShortIsUnreachableForTenSecondsWithinThreeUnits) {
  Floor(12);
  NavAgentMoveScript& m = Spawn({3, 1, 6});
  m.agent()->set_stoppingDistance(0.5f);
  const Vector3 offMesh(14, 1, 6);  // two units past the floor's edge
  m.WalkingFollowTarget(offMesh);
  world.StepSeconds(4);
  EXPECT_TRUE(m.agent()->isStopped());
  EXPECT_EQ(m.badTarget(), offMesh);
  EXPECT_FALSE(m.IsReachable(offMesh + Vector3(2.9f, 0, 0)));
  EXPECT_TRUE(m.IsReachable(offMesh + Vector3(3, 0, 0)));
  world.StepSeconds(10);
  EXPECT_TRUE(m.IsReachable(offMesh));

  // Stopped, it stays put until it is given a goal again.
  const Vector3 at = m.transform().position();
  m.Stop();
  world.StepSeconds(1);
  EXPECT_EQ(m.transform().position(), at);
  EXPECT_EQ(m.globalVelocity(), Vector3::zero);
}

// A bot's chase: a goal that moves on every frame is followed all the way,
// and reached once it stops.
TEST_F(Mover, ChasesAGoalThatMovesEveryFrameAndReachesItWhenItStops) {
  Floor(40);
  NavAgentMoveScript& m = Spawn({5, 1, 5.5f});
  Vector3 goal(20, 1, 5.5f);
  auto flat = [&] {
    const Vector3 p = m.transform().position();
    return Vector3::Distance(Vector3(p.x, 0, p.z), Vector3(goal.x, 0, goal.z));
  };
  for (int f = 0; f < 500; ++f) {  // 2 units a second along z, then still
    if (f < 250) goal.z += 0.04f;
    m.WalkingFollowTarget(goal);
    world.Step();
    if (f == 249) {
      EXPECT_LT(flat(), 5.0f) << "it kept up";
    }
  }
  EXPECT_LT(flat(), 1.5f);
}

TEST_F(Mover, HeightClosesFasterForLargerSteps) {
  Floor(40);
  struct Case {
    float step, closed;
  };
  for (const Case c : {Case{1.0f, 0.5f}, Case{0.1f, 0.14f}}) {
    NavAgentMoveScript& m = Spawn({5, 1, 5.5f});
    m.lerpMoveSpeedMin = 2;
    m.lerpMoveSpeedMax = 10;
    m.lerpDistantionMax = 1;
    m.WalkingFollowTarget({30, 1, 5.5f});
    Plan();
    const float ground = m.agent()->nextPosition().y;
    m.transform().set_position(m.transform().position() + Vector3(0, ground + c.step - m.transform().position().y, 0));
    world.Step(0.05f);
    EXPECT_NEAR(m.transform().position().y, ground + c.step * (1 - c.closed), 0.002f) << c.step;
    EXPECT_NEAR(m.transform().position().x, m.agent()->nextPosition().x, 0.3f);
    engine::Object::Destroy(&m.gameObject());
    world.Step();
  }
}

}  // namespace
}  // namespace vexel
