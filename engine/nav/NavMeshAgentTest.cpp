#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <span>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/NavTesting.h"

namespace engine {
namespace {

using testing::BuildAndAdd;
using testing::CrossesWall;
using testing::FloorWithWall;

NavMeshAgent& SpawnAgent(testing::World& w, Vector3 at) {
  SceneObject& o = w.Spawn("agent");
  o.transform().set_position(at);
  auto& agent = o.AddComponent<NavMeshAgent>();
  agent.set_radius(0.3f);
  agent.set_height(1.8f);
  return agent;
}

TEST(NavMeshAgent, WalksRoundTheWallAndStopsAtItsDestination) {
  testing::World world;
  ASSERT_TRUE(BuildAndAdd(FloorWithWall()));
  NavMeshAgent& agent = SpawnAgent(world, Vector3(2.5f, 1, 2.5f));
  ASSERT_TRUE(agent.isOnNavMesh());
  Vector3 goal(8.5f, 1, 2.5f);
  ASSERT_TRUE(agent.SetDestination(goal));
  EXPECT_TRUE(agent.pathPending());
  EXPECT_EQ(agent.remainingDistance(), Mathf::Infinity);
  world.Step();
  EXPECT_FALSE(agent.pathPending());
  EXPECT_TRUE(agent.hasPath());
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_GT(agent.remainingDistance(), 12.0f);
  EXPECT_NEAR(Vector3::Distance(agent.destination(), goal), 0.0f, 0.1f);

  Vector3 last = agent.transform().position();
  float fastest = 0;
  for (int i = 0; i < 400; ++i) {
    world.Step();
    Vector3 p = agent.transform().position();
    EXPECT_FALSE(CrossesWall(last, p, 0.0f)) << "frame " << i;
    fastest = std::max(fastest, agent.velocity().magnitude());
    last = p;
  }
  EXPECT_LT(Vector3::Distance(agent.transform().position(), goal), 0.1f);
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
  EXPECT_LT(agent.velocity().magnitude(), 0.05f);
  EXPECT_LE(fastest, agent.speed() + 0.01f);
  EXPECT_GT(fastest, agent.speed() * 0.8f);
  // It faces where it went last: +x, then down to the goal, -z.
  EXPECT_GT(Vector3::Dot(agent.transform().forward(), Vector3(0, 0, -1)), 0.5f);
}

// Round the wall the ends are 6 apart and the path over 12 long; the quick
// answer must be the remaining distance's all the way to the goal.
TEST(NavMeshAgent, TellsWhetherItIsWithinADistanceOfItsEndAsTheRemainingDistanceDoes) {
  testing::World world;
  ASSERT_TRUE(BuildAndAdd(FloorWithWall()));
  NavMeshAgent& agent = SpawnAgent(world, Vector3(2.5f, 1, 2.5f));
  ASSERT_TRUE(agent.SetDestination(Vector3(8.5f, 1, 2.5f)));
  const float limits[] = {0.0f, 0.3f, 2.0f, 8.0f, 12.0f, 30.0f};
  int within[std::size(limits)] = {}, frames = 0;
  for (; frames < 400; ++frames) {
    for (size_t i = 0; i < std::size(limits); ++i) {
      const bool at = agent.remainingDistanceAtMost(limits[i]);
      ASSERT_EQ(at, agent.remainingDistance() <= limits[i]) << "frame " << frames << ", limit " << limits[i];
      within[i] += at;
    }
    if (frames == 1) {
      EXPECT_FALSE(agent.remainingDistanceAtMost(8.0f)) << "the way round is longer than the ends are apart";
    }
    world.Step();
  }
  EXPECT_TRUE(agent.remainingDistanceAtMost(0.0f));
  for (size_t i = 0; i < std::size(limits); ++i) {
    EXPECT_GT(within[i], 0) << limits[i];
    EXPECT_LT(within[i], frames) << limits[i];
  }
}

// The quick answer is kept from the crowd's step; whatever changes the agent or
// its path in between must not leave it stale.
TEST(NavMeshAgent, TellsWhetherItIsWithinItsStoppingDistanceAfterEveryChange) {
  struct Case {
    const char* name;
    Vector3 goal;  // walked toward first
    std::function<void(NavMeshAgent&)> change;
  };
  const Case cases[] = {
      {"arrived, then sent far", Vector3(3.5f, 1, 10.5f), [](NavMeshAgent& a) { a.SetDestination(Vector3(10.5f, 1, 1.5f)); }},
      {"arrived, then warped away and sent", Vector3(3.5f, 1, 10.5f),
       [](NavMeshAgent& a) {
         a.Warp(Vector3(10.5f, 1, 1.5f));
         a.SetDestination(Vector3(3.5f, 1, 10.5f));
       }},
      {"walking, path dropped", Vector3(10.5f, 1, 1.5f), [](NavMeshAgent& a) { a.ResetPath(); }},
      {"walking, stopping distance grown", Vector3(10.5f, 1, 1.5f), [](NavMeshAgent& a) { a.set_stoppingDistance(100); }},
      {"arrived, stopping distance gone", Vector3(3.5f, 1, 10.5f), [](NavMeshAgent& a) { a.set_stoppingDistance(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::World world;
    ASSERT_TRUE(BuildAndAdd(FloorWithWall()));
    NavMeshAgent& agent = SpawnAgent(world, Vector3(1.5f, 1, 10.5f));
    agent.set_stoppingDistance(1.5f);
    ASSERT_TRUE(agent.SetDestination(c.goal));
    world.StepSeconds(1.5);
    const auto same = [&](const char* when) {
      const float stop = agent.stoppingDistance();
      EXPECT_EQ(agent.remainingDistanceAtMost(stop), agent.remainingDistance() <= stop) << when;
    };
    same("before");
    const bool before = agent.remainingDistanceAtMost(agent.stoppingDistance());
    c.change(agent);
    same("after the change");
    EXPECT_NE(agent.remainingDistanceAtMost(agent.stoppingDistance()), before) << "the change should flip the answer";
    for (int i = 0; i < 10; ++i) {
      world.Step();
      same("a frame on");
    }
  }
}

// A stopped agent keeps still in another's way, and the other goes round it.
TEST(NavMeshAgent, AWalkerGoesRoundStoppedAgents) {
  testing::World world;
  ASSERT_TRUE(BuildAndAdd(testing::Blocks(12, 12, [](int, int) { return 1; })));
  NavMeshAgent& walker = SpawnAgent(world, Vector3(1.5f, 1, 6));
  NavMeshAgent* standing[] = {&SpawnAgent(world, Vector3(5, 1, 6)), &SpawnAgent(world, Vector3(7.5f, 1, 6.2f))};
  for (NavMeshAgent* s : standing) {
    ASSERT_TRUE(s->SetDestination(Vector3(s->transform().position().x, 1, 11)));
    world.Step();
    s->set_isStopped(true);
  }
  world.StepSeconds(0.5);
  Vector3 stood[2] = {standing[0]->transform().position(), standing[1]->transform().position()};
  ASSERT_TRUE(walker.SetDestination(Vector3(10.5f, 1, 6)));
  float closest = 100;
  for (int i = 0; i < 300; ++i) {
    world.Step();
    for (NavMeshAgent* s : standing)
      closest = std::min(closest, Vector3::Distance(walker.transform().position(), s->transform().position()));
  }
  EXPECT_GT(closest, 0.45f);  // two radii are 0.6
  EXPECT_LT(Vector3::Distance(walker.transform().position(), Vector3(10.5f, 1, 6)), 0.3f);
  for (int k = 0; k < 2; ++k) {
    EXPECT_LT(Vector3::Distance(standing[k]->transform().position(), stood[k]), 0.3f) << k;
    EXPECT_LT(standing[k]->velocity().magnitude(), 0.05f) << k;
  }
}

TEST(NavMeshAgent, StopsShortByItsStoppingDistance) {
  testing::World world;
  ASSERT_TRUE(BuildAndAdd(FloorWithWall()));
  NavMeshAgent& agent = SpawnAgent(world, Vector3(1.5f, 1, 10.5f));
  agent.set_stoppingDistance(2.0f);
  agent.SetDestination(Vector3(10.5f, 1, 10.5f));
  world.StepSeconds(6.0);
  float left = agent.remainingDistance();
  EXPECT_LE(left, 2.0f);
  EXPECT_GT(left, 1.0f);
  EXPECT_LT(agent.velocity().magnitude(), 0.05f);
}

TEST(NavMeshAgent, LeavesTheTransformAloneWhenAsked) {
  testing::World world;
  ASSERT_TRUE(BuildAndAdd(FloorWithWall()));
  NavMeshAgent& agent = SpawnAgent(world, Vector3(1.5f, 1, 10.5f));
  agent.set_updatePosition(false);
  agent.SetDestination(Vector3(10.5f, 1, 10.5f));
  world.StepSeconds(1.0);
  EXPECT_EQ(agent.transform().position(), Vector3(1.5f, 1, 10.5f));
  Vector3 next = agent.nextPosition();
  EXPECT_GT(next.x, 3.5f);
  EXPECT_NEAR(next.z, 10.5f, 0.05f);
  // Turned back on, the object jumps to the agent.
  agent.set_updatePosition(true);
  EXPECT_EQ(agent.transform().position(), next);
}

TEST(NavMeshAgent, StoppedWarpedAndMovedByHand) {
  testing::World world;
  ASSERT_TRUE(BuildAndAdd(FloorWithWall()));
  NavMeshAgent& agent = SpawnAgent(world, Vector3(1.5f, 1, 10.5f));
  agent.SetDestination(Vector3(10.5f, 1, 10.5f));
  world.StepSeconds(0.5);
  agent.set_isStopped(true);
  world.StepSeconds(1.0);
  float x = agent.transform().position().x;
  world.StepSeconds(1.0);
  EXPECT_NEAR(agent.transform().position().x, x, 1e-3f);
  EXPECT_TRUE(agent.hasPath());
  agent.set_isStopped(false);
  world.StepSeconds(0.5);
  EXPECT_GT(agent.transform().position().x, x + 0.5f);

  ASSERT_TRUE(agent.Warp(Vector3(2.5f, 1.5f, 2.5f)));
  EXPECT_FALSE(agent.hasPath());
  EXPECT_NEAR(agent.transform().position().y, 1.0f, 0.1f);
  EXPECT_NEAR(agent.transform().position().x, 2.5f, 0.05f);
  LogCapture log;
  EXPECT_FALSE(agent.Warp(Vector3(50, 1, 50)));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Warp"));

  // Set by hand, the transform moves the agent with it.
  agent.SetDestination(Vector3(2.5f, 1, 10.5f));
  agent.transform().set_position(Vector3(2.5f, 1, 6.5f));
  world.Step();
  EXPECT_NEAR(agent.nextPosition().z, 6.5f, 0.2f);
  EXPECT_TRUE(agent.hasPath() || agent.pathPending());
}

TEST(NavMeshAgent, WaitsForAMeshAndRefusesDestinationsOffIt) {
  testing::World world;
  NavMeshAgent& agent = SpawnAgent(world, Vector3(2.5f, 1, 2.5f));
  EXPECT_FALSE(agent.isOnNavMesh());
  LogCapture log;
  EXPECT_FALSE(agent.SetDestination(Vector3(8, 1, 8)));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "placed on a NavMesh"));
  ASSERT_TRUE(BuildAndAdd(FloorWithWall()));
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.SetDestination(Vector3(40, 1, 40)));
  EXPECT_FALSE(agent.hasPath());

  NavMeshPath path;
  EXPECT_TRUE(agent.CalculatePath(Vector3(8.5f, 1, 2.5f), path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
  EXPECT_FALSE(agent.hasPath());  // calculating does not follow

  agent.set_enabled(false);
  EXPECT_FALSE(agent.isOnNavMesh());
  agent.set_enabled(true);
  EXPECT_TRUE(agent.isOnNavMesh());
}

TEST(NavMeshAgent, AgentsGoingOppositeWaysPassEachOther) {
  testing::World world;
  ASSERT_TRUE(BuildAndAdd(testing::Blocks(12, 12, [](int, int) { return 1; })));
  NavMeshAgent& a = SpawnAgent(world, Vector3(1.5f, 1, 6));
  NavMeshAgent& b = SpawnAgent(world, Vector3(10.5f, 1, 6));
  a.SetDestination(Vector3(10.5f, 1, 6));
  b.SetDestination(Vector3(1.5f, 1, 6));
  float closest = 100;
  for (int i = 0; i < 300; ++i) {
    world.Step();
    closest = std::min(closest, Vector3::Distance(a.transform().position(), b.transform().position()));
  }
  EXPECT_GT(closest, 0.45f);  // they kept apart (two radii are 0.6)
  EXPECT_LT(Vector3::Distance(a.transform().position(), Vector3(10.5f, 1, 6)), 0.3f);
  EXPECT_LT(Vector3::Distance(b.transform().position(), Vector3(1.5f, 1, 6)), 0.3f);
}


// Standing agents sit out the crowd's step while nothing can change them; the
// crowd must move everyone exactly as when every agent takes the step: walkers
// passing and bumping standing ones, a standing one sent on again, one stopped
// by hand, one warped, and a block edit that rebuilds the tiles under them.
TEST(NavMeshAgent, StandingAgentsSittingOutTheStepChangeNothing) {
  struct Frame {
    std::vector<Vector3> positions, velocities;
  };
  auto play = [](bool skip, int& rested) {
    testing::World world;
    // The edit opens a hole in the wall and puts a block under a standing agent.
    auto height = [](bool edited) {
      return [edited](int x, int z) {
        if (edited && x == 2 && z == 2) return 2;
        return x == 5 && z < 8 && !(edited && z >= 2 && z < 4) ? 3 : 1;
      };
    };
    testing::BlockMesh before = testing::Blocks(12, 12, height(false));
    NavMeshBuildSource src = before.Source();
    auto data = NavMeshBuilder::BuildNavMeshData(testing::SmallAgent(), std::span<const NavMeshBuildSource>(&src, 1));
    NavMesh::AddNavMeshData(data);
    CurrentNavigation().SetRestSkipping(skip);
    std::vector<NavMeshAgent*> agents;
    const Vector3 starts[] = {{1.5f, 1, 1.5f}, {3.5f, 1, 6}, {8.5f, 1, 2.5f}, {10, 1, 10}, {1.5f, 1, 10.5f}, {8, 1, 6}};
    for (Vector3 at : starts) agents.push_back(&SpawnAgent(world, at));
    // Three walk a little and stand; three keep walking through them.
    const Vector3 stands[] = {{2.5f, 1, 2.5f}, {3.5f, 1, 7}, {8.5f, 1, 3.5f}};
    for (int i = 0; i < 3; ++i) agents[i]->SetDestination(stands[i]);
    // Onto a standing one, without avoiding it: it is pushed aside.
    agents[3]->set_obstacleAvoidanceType(ObstacleAvoidanceType::NoObstacleAvoidance);
    agents[3]->SetDestination({3.5f, 1, 7.2f});
    agents[4]->SetDestination({10.5f, 1, 10.5f});  // far from them all
    std::vector<Frame> frames;
    for (int f = 0; f < 700; ++f) {
      for (int i = 0; i < 3; ++i)
        if (f == 60) agents[i]->set_isStopped(true);
      if (f == 200) agents[5]->SetDestination({2.5f, 1, 5});  // round the wall, past one
      if (f == 300) agents[0]->set_velocity({1, 0, 0});
      if (f == 350) agents[2]->Warp({9.5f, 1, 1.5f});
      if (f == 400) {
        agents[1]->set_isStopped(false);
        agents[1]->SetDestination({9.5f, 1, 9.5f});
      }
      if (f == 450) {
        testing::BlockMesh after = testing::Blocks(12, 12, height(true));
        NavMeshBuildSource edited = after.Source();
        Bounds hole;
        hole.SetMinMax({2, 1, 2}, {6, 3, 4});
        NavMeshBuilder::UpdateNavMeshData(*data, std::span<const NavMeshBuildSource>(&edited, 1), hole);
      }
      if (f == 500) agents[4]->SetDestination({2.5f, 1, 3});  // through the hole
      if (f == 520) {
        // It stood on a rebuilt tile: its path starts from the new polygons.
        agents[0]->set_isStopped(false);
        agents[0]->SetDestination({8.5f, 1, 3});
      }
      world.Step();
      rested += CurrentNavigation().restingAgents();
      Frame frame;
      for (NavMeshAgent* a : agents) {
        frame.positions.push_back(a->nextPosition());
        frame.velocities.push_back(a->velocity());
      }
      frames.push_back(frame);
    }
    return frames;
  };
  int rested = 0, never = 0;
  const std::vector<Frame> skipping = play(true, rested), stepping = play(false, never);
  EXPECT_GT(rested, 500) << "standing agents sat out steps";
  EXPECT_EQ(never, 0);
  ASSERT_EQ(skipping.size(), stepping.size());
  for (size_t f = 0; f < skipping.size(); ++f) {
    for (size_t i = 0; i < skipping[f].positions.size(); ++i) {
      // Bit for bit: the same floats, not just close ones.
      ASSERT_EQ(std::memcmp(&skipping[f].positions[i], &stepping[f].positions[i], sizeof(Vector3)), 0)
          << "frame " << f << " agent " << i;
      ASSERT_EQ(std::memcmp(&skipping[f].velocities[i], &stepping[f].velocities[i], sizeof(Vector3)), 0)
          << "frame " << f << " agent " << i;
    }
  }
}

// The same target asked for again after a block edit is looked up on the new
// mesh. The floor ends at x = 6 (a bridge at the far side leads on); the edit
// lays floor beyond the gap, under the target, in tiles of its own: the
// target's nearest point moves there from the old floor's edge, whose polygon
// is still on the mesh.
TEST(NavMeshAgent, ATargetAskedForAgainAfterAnEditIsFoundOnTheNewMesh) {
  testing::World world;
  auto height = [](bool laid) {
    return [laid](int x, int z) { return x < 6 || (x == 6 && z >= 10) || (laid && x >= 7) ? 1 : 0; };
  };
  testing::BlockMesh before = testing::Blocks(12, 12, height(false));
  NavMeshBuildSource src = before.Source();
  auto data = NavMeshBuilder::BuildNavMeshData(testing::SmallAgent(), std::span<const NavMeshBuildSource>(&src, 1));
  ASSERT_TRUE(data);
  NavMesh::AddNavMeshData(data);
  NavMeshAgent& agent = SpawnAgent(world, Vector3(1.5f, 1, 6));
  const Vector3 target(7.5f, 1, 6);
  auto flatDistance = [&](Vector3 p) { return Vector3::Distance(Vector3(p.x, 0, p.z), Vector3(target.x, 0, target.z)); };
  ASSERT_TRUE(agent.SetDestination(target));
  world.Step();
  EXPECT_GT(flatDistance(agent.destination()), 1.0f) << "the old floor's edge";

  testing::BlockMesh after = testing::Blocks(12, 12, height(true));
  NavMeshBuildSource edited = after.Source();
  Bounds laid;
  laid.SetMinMax({7.5f, 0, 0}, {12, 1, 12});  // the tiles from x = 6.4 on
  ASSERT_GT(NavMeshBuilder::UpdateNavMeshData(*data, std::span<const NavMeshBuildSource>(&edited, 1), laid), 0);
  ASSERT_TRUE(agent.SetDestination(target));
  world.Step();
  EXPECT_LT(flatDistance(agent.destination()), 0.1f);
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
}

// Bots ask for their target again and again. The same target on the same
// mesh keeps the path the agent has: asked every frame, a walker round the wall
// and one that has arrived move exactly as when asked once.
TEST(NavMeshAgent, AskedForItsTargetEveryFrameItWalksAsIfAskedOnce) {
  auto play = [](bool everyFrame) {
    testing::World world;
    EXPECT_TRUE(BuildAndAdd(FloorWithWall()));
    NavMeshAgent* agents[] = {&SpawnAgent(world, Vector3(2.5f, 1, 2.5f)), &SpawnAgent(world, Vector3(10.5f, 1, 10.5f))};
    const Vector3 goals[] = {Vector3(8.5f, 1, 2.5f), Vector3(10.5f, 1, 9.5f)};
    std::vector<Vector3> positions;
    int pending = 0;
    for (int f = 0; f < 400; ++f) {
      for (int i = 0; i < 2 && (f == 0 || everyFrame); ++i) EXPECT_TRUE(agents[i]->SetDestination(goals[i]));
      if (f > 0) pending += agents[0]->pathPending();
      world.Step();
      for (NavMeshAgent* a : agents) positions.push_back(a->nextPosition());
    }
    EXPECT_EQ(pending, 0) << "asked again, the walker waited for a new path";
    for (int i = 0; i < 2; ++i) EXPECT_LT(Vector3::Distance(agents[i]->nextPosition(), goals[i]), 0.1f) << i;
    return positions;
  };
  const std::vector<Vector3> once = play(false), again = play(true);
  ASSERT_EQ(once.size(), again.size());
  for (size_t i = 0; i < once.size(); ++i)
    ASSERT_EQ(std::memcmp(&once[i], &again[i], sizeof(Vector3)), 0) << "frame " << i / 2 << " agent " << i % 2;
}

// What must still plan anew when the same target is asked for: a moved target,
// a dropped path, a warp, and a block edit that closes the hole in the wall the
// path went through (the agent then goes round).
TEST(NavMeshAgent, AskedForItsTargetAgainItReplansAfterEveryChange) {
  auto height = [](bool closed) {
    return [closed](int x, int z) { return x == 5 && z < 8 && (closed || z < 2 || z >= 4) ? 3 : 1; };
  };
  const Vector3 goal(8.5f, 1, 3);
  struct Case {
    const char* name;
    std::function<Vector3(NavMeshAgent&, NavMeshData&)> change;  // gives the target asked for after it
    bool closed = false;                                           // the hole is gone after it
  };
  const Case cases[] = {
      {"target moved", [&](NavMeshAgent&, NavMeshData&) { return goal + Vector3(0, 0, 0.5f); }},
      {"path dropped",
       [&](NavMeshAgent& a, NavMeshData&) {
         a.ResetPath();
         return goal;
       }},
      {"warped",
       [&](NavMeshAgent& a, NavMeshData&) {
         a.Warp(Vector3(2.5f, 1, 6));
         return goal;
       }},
      {"hole closed",
       [&](NavMeshAgent&, NavMeshData& data) {
         testing::BlockMesh after = testing::Blocks(12, 12, height(true));
         NavMeshBuildSource src = after.Source();
         Bounds hole;
         hole.SetMinMax({5, 1, 2}, {6, 3, 4});
         EXPECT_GT(NavMeshBuilder::UpdateNavMeshData(data, std::span<const NavMeshBuildSource>(&src, 1), hole), 0);
         return goal;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::World world;
    auto data = BuildAndAdd(testing::Blocks(12, 12, height(false)));
    ASSERT_TRUE(data);
    NavMeshAgent& agent = SpawnAgent(world, Vector3(2.5f, 1, 3));
    ASSERT_TRUE(agent.SetDestination(goal));
    world.StepFrames(10);
    ASSERT_TRUE(agent.SetDestination(goal));
    ASSERT_FALSE(agent.pathPending()) << "the same target keeps its path";
    const Vector3 target = c.change(agent, *data);
    ASSERT_TRUE(agent.SetDestination(target));
    EXPECT_TRUE(agent.pathPending());
    Vector3 last = agent.nextPosition();
    for (int f = 0; f < 500; ++f) {
      ASSERT_TRUE(agent.SetDestination(target));
      world.Step();
      const Vector3 p = agent.nextPosition();
      // Not through where the hole was.
      if (c.closed) {
        EXPECT_FALSE(CrossesWall(last, p, 0.0f)) << "frame " << f;
      }
      last = p;
    }
    EXPECT_LT(Vector3::Distance(agent.nextPosition(), target), 0.1f);
  }
}

}  // namespace
}  // namespace engine
