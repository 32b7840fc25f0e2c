// The path-finder movers on a block floor's navigation mesh: when they plan
// again, how they walk corners, and the character controller mover in water.
#include "game/actors/monsters/PathFinderMoveScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavTesting.h"
#include "engine/physics/CharacterController.h"
#include "game/actors/monsters/ControllerMoveScript.h"
#include "game/app/Vexel.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {
namespace {

using engine::Vector3;

class PathFinder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::testing::BuildAndAdd(engine::testing::Blocks(60, 60, [](int, int) { return 1; })));
  }
  void TearDown() override { engine::NavMesh::RemoveAllNavMeshData(); }
  PathFinderMoveScript& Spawn(const Vector3& at) {
    auto& o = world.Spawn("monster");
    o.transform().set_position(at);
    auto& m = o.AddComponent<PathFinderMoveScript>();
    world.Step();
    return m;
  }
  // Past the re-planning delay, the mover still in place.
  void WaitToPlan(PathFinderMoveScript& m) {
    const Vector3 at = m.transform().position();
    while (!(engine::Time::time() - m.lastRefindPath > m.refindPathPeriod)) world.Step();
    m.transform().set_position(at);
  }

  engine::testing::World world;
};

TEST_F(PathFinder, PlansAgainOnlyForAGoalThatMovedFarEnoughAfterItsDelay) {
  PathFinderMoveScript& m = Spawn({5.5f, 1, 5.5f});
  // It plans through an agent of its own, which never moves the object.
  auto* agent = m.GetComponent<engine::NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(m._agent.get(), agent);
  EXPECT_FLOAT_EQ(agent->radius(), 0.23f);
  EXPECT_FLOAT_EQ(agent->height(), 1.64f);
  EXPECT_FALSE(agent->updatePosition());
  m.set_enabled(false);  // only the test moves it
  WaitToPlan(m);
  m.WalkingFollowTarget({40.5f, 1, 5.5f});
  ASSERT_GT(m.pathLength, 0);
  EXPECT_LT((m.npath.corners().front() - Vector3(5.5f, 1, 5.5f)).magnitude(), 1.5f);  // from where it stands
  const float planned = m.lastRefindPath;
  EXPECT_GE(planned - engine::Time::time(), 1);
  EXPECT_LE(planned - engine::Time::time(), 3);
  // Within the delay nothing is planned, whatever the goal.
  m.WalkingFollowTarget({5.5f, 1, 40.5f});
  EXPECT_EQ(m.lastRefindPath, planned);
  WaitToPlan(m);
  // 1.5 units off the last goal: the path stays while the monster is far from it.
  m.WalkingFollowTarget({41.5f, 1, 6.6f});
  EXPECT_EQ(m.lastRefindPath, planned);
  // 3 units off: planned again.
  m.WalkingFollowTarget({40.5f, 1, 8.5f});
  EXPECT_NE(m.lastRefindPath, planned);
  EXPECT_EQ(m._lastTargetPos, Vector3(40.5f, 1, 8.5f));
  // After Stop it plans on the very next call.
  m.Stop();
  EXPECT_EQ(m.pathLength, 0);
  const float stopped = m.lastRefindPath;
  m.WalkingFollowTarget({40.5f, 1, 8.5f});
  EXPECT_NE(m.lastRefindPath, stopped);
  EXPECT_GT(m.pathLength, 0);
}

TEST_F(PathFinder, WalksItsCornersAtItsSpeedAndNeverReachesOneWellAbove) {
  PathFinderMoveScript& m = Spawn({5.5f, 1, 5.5f});
  m.actorSize = 0.5f;
  m.speed = 4;
  m.path = {{20.5f, 1, 5.5f}};
  m.pathLength = 1;
  const Vector3 at = m.transform().position();
  world.Step(0.02f);
  EXPECT_NEAR((m.transform().position() - at).magnitude(), 0.08f, 1e-4);
  EXPECT_NEAR(m.moveDirection().x, 4, 1e-4);
  // A corner 1.5 units up, horizontally inside actorSize, is not reached.
  m.transform().set_position({20.5f, 1, 5.5f});
  m.path = {{20.6f, 2.5f, 5.5f}};
  m.pathLength = 1;
  world.Step(0.02f);
  EXPECT_EQ(m.pathLength, 1);
  // The same corner level with it is.
  m.transform().set_position({20.5f, 2.5f, 5.5f});
  world.Step(0.02f);
  EXPECT_EQ(m.pathLength, 0);
  world.Step(0.02f);
  EXPECT_EQ(m.moveDirection(), Vector3::zero);
}

TEST_F(PathFinder, SetPositionLogsOnceAndMovesNothing) {
  engine::LogCapture log;
  PathFinderMoveScript& m = Spawn({5.5f, 1, 5.5f});
  const Vector3 at = m.transform().position();
  m.SetPosition({30, 1, 30});
  m.SetPosition({31, 1, 31});
  EXPECT_EQ(m.transform().position(), at);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST(ControllerMover, FallsInTheAirAndBobsInWaterWithATwoSecondPeriod) {
  engine::testing::World world;
  auto& map = world.Spawn("map").AddComponent<WorldHolderScript>();
  map.set_enabled(false);  // a map of cells only
  Vexel::WHS = &map;
  auto& o = world.Spawn("monster");
  o.transform().set_position({0, 50, 0});
  o.AddComponent<engine::CharacterController>();
  auto& m = o.AddComponent<ControllerMoveScript>();
  m.waterBoobleSpeed = 3;
  world.Step();
  const float y = o.transform().position().y;
  world.Step(0.02f);
  EXPECT_LT(o.transform().position().y, y);
  EXPECT_EQ(m._moveType, MoveType::Fall);

  for (int cy = 30; cy <= 60; ++cy) map.physAreas.set(0, cy, 0, CubePhys::water);
  o.transform().set_position({0, 45, 0});
  std::vector<float> rise;
  for (int i = 0; i < 200; ++i) {
    world.Step(0.02f);
    rise.push_back(m.moveDirection().y);
  }
  const auto [low, high] = std::minmax_element(rise.begin(), rise.end());
  EXPECT_NEAR(*high, 3, 0.01f);
  EXPECT_NEAR(*low, -3, 0.01f);
  for (size_t i = 0; i + 100 < rise.size(); ++i) EXPECT_NEAR(rise[i], rise[i + 100], 1e-3) << i;
  EXPECT_EQ(m.gravityVel, 0);
  Vexel::WHS = nullptr;
}

}  // namespace
}  // namespace vexel
