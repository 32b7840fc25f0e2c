/*
 * Checks the spawn point's cell rounding and its delay lookup in a small simulated world, where a
 * Step lets Start run.
 */
#include "game/actors/MonsterRespawnScript.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"

namespace vexel {
namespace {

using engine::Vector3;

TEST(MonsterRespawnScript, FixesItsCellOnceWithHalvesToEven) {
  engine::testing::World world;
  struct Case {
    Vector3 at;
    int x, y, z;
  };
  for (const Case& c : {Case{{10.5f, 3.5f, -0.5f}, 10, 4, 0}, Case{{2.5f, -2.5f, 7.49f}, 2, -2, 7},
                        Case{{-3.5f, 0.51f, 1.5f}, -4, 1, 2}}) {
    auto& o = world.Spawn("point");
    // The position has to be set before the Step, because Start reads it only once.
    o.transform().set_position(c.at);
    auto& p = o.AddComponent<MonsterRespawnScript>();
    world.Step();
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.z, c.z);
    o.transform().set_position({50, 50, 50});
    // Neither a direct Init nor another Step may pick up the move to 50.
    p.Init();
    world.Step();
    EXPECT_EQ(p.x, c.x) << "fixed once";
  }
}

TEST(MonsterRespawnScript, RespawnDelayByChoiceWithAChoiceOutsideTheListNever) {
  engine::testing::World world;
  engine::LogCapture log;
  auto& p = world.Spawn("point").AddComponent<MonsterRespawnScript>();
  for (const auto& [choice, seconds] :
       std::vector<std::pair<int, float>>{{0, 10}, {3, 120}, {7, 99999999}, {8, 99999999}, {-1, 99999999}}) {
    p.respawnTime = choice;
    EXPECT_EQ(p.RespawnSeconds(), seconds) << choice;
  }
  EXPECT_TRUE(log.Contains("respawn choice 8 is none of 0-7"));
  // Choices 8 and -1 are both invalid, but the flag belongs to the component, so only the first of
  // them, 8, is logged.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << "said once";
}

}  // namespace
}  // namespace vexel
