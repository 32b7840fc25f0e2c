/*
 * Runs coroutines owned by a behaviour through a stepped test world and checks in which frame they
 * resume. Runner's coroutines append words to one log, and the tests compare that log after steps
 * of known length, so the order and number of entries show when a coroutine ran. StartRoutine runs
 * a coroutine up to its first wait, and later steps of the world carry it on. The other cases
 * cover the ways a routine ends: stopped, thrown out of, its object deactivated or its owner
 * destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/core/Time.h"

namespace {

using engine::Routine;

struct Runner : engine::Behaviour {
  std::vector<std::string> log;
  bool flag = false;

  Routine Waits() {
    log.push_back("start");
    co_await engine::NextFrame();
    log.push_back("frame " + std::to_string(engine::Time::frameCount()));
    co_await engine::WaitForSeconds(1.0);
    log.push_back("second");
    // The lambda captures just `this`, a raw pointer, which is the kind of condition WaitCondition
    // accepts as a temporary. The wait goes on for as many frames as flag stays false.
    co_await engine::WaitUntil([this] { return flag; });
    log.push_back("flag");
  }
  Routine Sleeps(double game, double real) {
    co_await engine::WaitForSeconds(game);
    log.push_back("game");
    // This wait begins when the first one ends, not when the routine starts, so the two durations
    // add up.
    co_await engine::WaitForSecondsRealtime(real);
    log.push_back("real");
  }
  Routine Child() {
    log.push_back("child in");
    co_await engine::NextFrame();
    log.push_back("child out");
  }
  Routine Parent() {
    log.push_back("parent in");
    co_await Child();
    log.push_back("parent out");
  }
  // Never returns, so it ends by being stopped or dropped. Each "tick" is one resumption, which
  // lets tests count log entries to see how often it ran.
  Routine Forever() {
    for (;;) {
      log.push_back("tick");
      co_await engine::NextFrame();
    }
  }
  Routine EndOfFrame() {
    co_await engine::WaitForEndOfFrame();
    log.push_back("end");
  }
  Routine Throws() {
    co_await engine::NextFrame();
    throw std::runtime_error("boom");
  }
};

struct Routines : ::testing::Test {
  engine::testing::World world;
  // Initialized after world because members are built in declaration order; swapping the two would
  // spawn from a world not yet constructed.
  Runner& runner = world.Spawn("runner").AddComponent<Runner>();
};

TEST_F(Routines, WaitsResumeInLaterFramesOnly) {
  runner.StartRoutine(runner.Waits());
  EXPECT_EQ(runner.log, (std::vector<std::string>{"start"})) << "the first step runs at once";
  world.Step();
  EXPECT_EQ(runner.log.back(), "frame 1");
  world.StepSeconds(0.98);
  EXPECT_EQ(runner.log.back(), "frame 1");
  // The wait began in frame 1 and needs 1.0 second: 0.98 falls short, and 0.98 + 0.04 = 1.02
  // passes it.
  world.StepSeconds(0.04);
  EXPECT_EQ(runner.log.back(), "second");
  world.StepFrames(5);
  EXPECT_EQ(runner.log.back(), "second");
  runner.flag = true;
  world.Step();
  EXPECT_EQ(runner.log.back(), "flag");
  EXPECT_EQ(runner.runningRoutines(), 0u);
}

TEST(WaitCondition, OnlyConditionsSafeInACoAwaitAreAccepted) {
  auto pointerOnly = [p = static_cast<int*>(nullptr)] { return p == nullptr; };
  // Holding a shared_ptr gives this lambda a destructor that does work, unlike the raw pointer
  // above, and that is what the concept turns down.
  auto owning = [s = std::make_shared<int>(1)] { return *s > 0; };
  std::function<bool()> named = owning;
  static_assert(engine::WaitCondition<decltype(pointerOnly)>);
  static_assert(!engine::WaitCondition<decltype(owning)>, "would be destroyed twice by GCC 12");
  // A named std::function is passed as an lvalue and outlives the wait expression; the same type
  // as a temporary is refused on the next line.
  static_assert(engine::WaitCondition<std::function<bool()>&>);
  static_assert(!engine::WaitCondition<std::function<bool()>>);
  EXPECT_TRUE(engine::WaitUntil(named).condition());
}

// A replay's clocks moved to a fixed origin: each wait keeps the distance it had left.
TEST_F(Routines, WaitsMoveWithTheClocks) {
  world.StepSeconds(0.3);
  runner.StartRoutine(runner.Sleeps(1.0, 0.5));
  world.StepSeconds(0.5);
  ASSERT_TRUE(world.world().MoveClocksTo(100));
  EXPECT_DOUBLE_EQ(engine::Time::timeAsDouble(), 100);
  EXPECT_DOUBLE_EQ(engine::Time::realtimeSinceStartupAsDouble(), 100);
  EXPECT_FLOAT_EQ(engine::Time::fixedTime(), 100);
  // The 1.0 second wait had run 0.5, so after the move it is due at 100.5. This step reaches
  // 100.46, the next one 100.52. The real-time wait of 0.5 starts only then, and the 0.52 step
  // covers it.
  world.StepSeconds(0.46);
  EXPECT_TRUE(runner.log.empty()) << "half a second of the wait was left, not none";
  world.StepSeconds(0.06);
  EXPECT_EQ(runner.log, std::vector<std::string>{"game"});
  world.StepSeconds(0.52);
  EXPECT_EQ(runner.log, (std::vector<std::string>{"game", "real"}));
  EXPECT_FALSE(world.world().MoveClocksTo(50)) << "clocks never run back";
  EXPECT_GT(engine::Time::timeAsDouble(), 100);
}

TEST_F(Routines, NestedRoutineRunsToItsEndFirst) {
  runner.StartRoutine(runner.Parent());
  EXPECT_EQ(runner.log, (std::vector<std::string>{"parent in", "child in"}));
  // One step is enough for both lines: the parent carries on in the same frame in which its child
  // finishes.
  world.Step();
  EXPECT_EQ(runner.log, (std::vector<std::string>{"parent in", "child in", "child out", "parent out"}));
}

TEST_F(Routines, DeactivationStopsRoutinesButDisablingDoesNot) {
  runner.StartRoutine(runner.Forever());
  world.Step();
  runner.set_enabled(false);
  world.Step();
  // Three ticks: one at the start, one in the enabled step and one in the disabled step.
  EXPECT_EQ(runner.log.size(), 3u) << "a disabled behaviour's routines go on";
  runner.gameObject().SetActive(false);
  runner.gameObject().SetActive(true);
  runner.set_enabled(true);
  world.StepFrames(3);
  EXPECT_EQ(runner.log.size(), 3u) << "deactivation ended the routine for good";
}

TEST_F(Routines, StopOneAndStopAll) {
  auto a = runner.StartRoutine(runner.Forever());
  runner.StartRoutine(runner.Forever());
  runner.StopRoutine(a);
  world.Step();
  // Both routines ticked once when started, and just the one not stopped ticked in the step: 2 + 1
  // = 3.
  EXPECT_EQ(runner.log.size(), 3u);
  runner.StopAllRoutines();
  world.Step();
  EXPECT_EQ(runner.log.size(), 3u);
}

TEST_F(Routines, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
  struct Late : engine::Behaviour {
    Runner* r;
    void LateUpdate() override { r->log.push_back("late"); }
  };
  runner.gameObject().AddComponent<Late>().r = &runner;
  world.Step();
  // The step before already logged a "late"; clearing it leaves the log with the entries of a
  // single frame.
  runner.log.clear();
  runner.StartRoutine(runner.EndOfFrame());
  world.Step();
  EXPECT_EQ(runner.log, (std::vector<std::string>{"late", "end"}));
}

TEST_F(Routines, ThrowingRoutineEndsWithALogLine) {
  // Has to exist before the step, since the error is logged while the routine is resumed.
  engine::LogCapture logs;
  runner.StartRoutine(runner.Throws());
  world.Step();
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "boom"));
  EXPECT_EQ(runner.runningRoutines(), 0u);
}

TEST_F(Routines, RefusedOnInactiveObject) {
  engine::LogCapture logs;
  runner.gameObject().SetActive(false);
  EXPECT_FALSE(runner.StartRoutine(runner.Forever()));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "inactive"));
}

TEST_F(Routines, DestroyedOwnerUnwindsTheRoutineFrame) {
  struct Guard {
    bool* alive;
    ~Guard() { *alive = false; }
  };
  bool alive = true;
  struct Holder : engine::Behaviour {
    Routine Hold(bool* flag) {
      // The guard lives in the coroutine's frame and the loop never exits, so its destructor can
      // run only when that frame is destroyed.
      Guard g{flag};
      for (;;) co_await engine::NextFrame();
    }
  };
  auto& h = world.Spawn("h").AddComponent<Holder>();
  h.StartRoutine(h.Hold(&alive));
  world.Step();
  EXPECT_TRUE(alive);
  engine::Object::Destroy(&h.gameObject());
  world.Step();
  EXPECT_FALSE(alive) << "locals of a dropped routine are destroyed";
}

}  // namespace
