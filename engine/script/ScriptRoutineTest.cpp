/*
 * Runs coroutines as routines, twice on a host in a test world and once stepped by hand. Between
 * them the tests cover how yields become waits, how an error is logged and kept, and how a routine
 * ends when its interpreter goes first.
 */
#include "engine/script/ScriptRoutine.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "engine/script/Interpreter.h"

namespace engine::script {
namespace {

class Host : public Behaviour {};

TEST(ScriptRoutine, StepsLikeAnyRoutine) {
  engine::testing::World world;
  Host& host = world.Spawn("host").AddComponent<Host>();
  Interpreter in;
  in.Run("steps = 0", "test");
  ScriptValue fn = in.Run("return function(start) steps = start coroutine.yield() steps = steps + 1"
                          " coroutine.yield(0.5) steps = steps + 1 end",
                          "test")
                       .first();
  // A yielded number is a wait in seconds; a bare yield waits one frame.
  auto seconds = [](const std::vector<ScriptValue>& yielded) {
    auto n = yielded.empty() ? std::nullopt : yielded.front().AsNumber();
    return n ? WaitForSeconds(*n) : NextFrame();
  };
  auto routine = std::make_shared<ScriptRoutine>(fn, std::vector<ScriptValue>{10}, seconds, "steps");
  host.StartRoutine(routine);
  EXPECT_EQ(in.GetGlobal("steps"), ScriptValue(10));  // the first step runs at once
  world.Step();
  EXPECT_EQ(in.GetGlobal("steps"), ScriptValue(11));
  // 0.4 falls short of the 0.5 second wait, so nothing moves; the next 0.2 makes 0.6 and runs the
  // last part.
  world.StepSeconds(0.4);
  EXPECT_EQ(in.GetGlobal("steps"), ScriptValue(11));
  world.StepSeconds(0.2);
  EXPECT_EQ(in.GetGlobal("steps"), ScriptValue(12));
  EXPECT_EQ(host.runningRoutines(), 0u);
}

TEST(ScriptRoutine, AFailingScriptEndsTheRoutineWithALog) {
  engine::testing::World world;
  Host& host = world.Spawn("host").AddComponent<Host>();
  Interpreter in;
  // Level 0 keeps Lua from putting a position before the message, so the error is exactly
  // "broken". The yield makes it fail on the second step, not the first.
  ScriptValue fn = in.Run("return function() coroutine.yield() error('broken', 0) end", "test").first();
  auto routine = std::make_shared<ScriptRoutine>(fn, std::vector<ScriptValue>{}, nullptr, "patch");
  LogCapture log;
  host.StartRoutine(routine);
  world.StepFrames(3);
  EXPECT_TRUE(routine->failed());
  EXPECT_EQ(routine->error(), "broken");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "script 'patch' failed: broken"));
  EXPECT_EQ(host.runningRoutines(), 0u);
}

TEST(ScriptRoutine, EndsWhenItsInterpreterIsGone) {
  auto in = std::make_unique<Interpreter>();
  ScriptValue fn = in->Run("return function() while true do coroutine.yield() end end", "test").first();
  ScriptRoutine routine(fn, {}, nullptr, "loop");
  EXPECT_TRUE(routine.MoveNext());
  EXPECT_TRUE(routine.MoveNext());
  // fn and the routine still hold references here, so both must cope with a closed state. Losing
  // the interpreter is an end, not a failure, and failed() stays false.
  in.reset();
  EXPECT_FALSE(routine.MoveNext());
  EXPECT_FALSE(routine.failed());
}

}  // namespace
}  // namespace engine::script
