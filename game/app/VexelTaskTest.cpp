/*
 * Tests tasks and scheduled calls by counting how often a component's routines start and advance.
 * A routine takes its first step inside the starting call and one more in each later frame, and
 * the expected counts rest on that. The world, an app root and the owning component are built anew
 * for each test, so routine counts on them show where a call was placed.
 */
#include "game/app/VexelTask.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "game/app/ObjectsHolderScript.h"

namespace vexel::data {
namespace {

// `runs` counts fresh starts and `steps` counts advances, so a restart can be told from a run that
// merely went on.
struct Owner : engine::Behaviour {
  int runs = 0, steps = 0;
  engine::Routine Loop() {
    ++runs;
    for (;;) {
      ++steps;
      co_await engine::NextFrame();
    }
  }
  // Ends without ever waiting, so it is over before the starting call returns.
  engine::Routine Once() {
    ++runs;
    co_return;
  }
  engine::Routine Other() { co_return; }
  void Ping() { ++pings; }
  int pings = 0;
};

// Kept outside the tests because a lambda that captured a local could not convert to a plain
// function and would need a component.
int freeCalls = 0;

// The world is declared first, since the two references below point to components living in it.
struct Tasks : ::testing::Test {
  engine::testing::World world;
  ObjectsHolderScript& root = world.Spawn("root").AddComponent<ObjectsHolderScript>();
  Owner& owner = world.Spawn("owner").AddComponent<Owner>();
};

TEST_F(Tasks, RunsStopsAndRestartsFromTheBeginning) {
  auto task = VexelTask::StartCoroutine(MethodCallback(&owner, &Owner::Loop));
  EXPECT_TRUE(task->Alive());
  world.StepFrames(2);
  // One step on starting and one for each of the two frames.
  EXPECT_EQ(owner.steps, 3);
  task->Stop();
  world.StepFrames(2);
  EXPECT_EQ(owner.steps, 3);
  EXPECT_FALSE(*task);
  task->Run();
  EXPECT_EQ(owner.runs, 2);
  EXPECT_EQ(owner.steps, 4);
}

TEST_F(Tasks, RoutineEndingInItsFirstStepLeavesTheTaskStopped) {
  auto task = VexelTask::StartCoroutine(MethodCallback(&owner, &Owner::Once));
  EXPECT_FALSE(task->Alive());
}

TEST_F(Tasks, SingleCoroutineReusesTheTaskWithItsOwnCallback) {
  auto task = VexelTask::StartSingleCoroutine(nullptr, MethodCallback(&owner, &Owner::Loop));
  auto again = VexelTask::StartSingleCoroutine(task, MethodCallback(&owner, &Owner::Other));
  EXPECT_EQ(task, again);
  // One start from each call. Had the second callback been used, `runs` would have stayed at 1, as
  // Other counts nothing.
  EXPECT_EQ(owner.runs, 2) << "restarted with Loop, not Other";
  world.Step();
  // Two starting steps and one frame make 3; a first run left active would make it 4.
  EXPECT_EQ(owner.steps, 3) << "only one run is active";
}

TEST_F(Tasks, WatchDogRevivesAStalledRun) {
  auto task = VexelTask::StartCoroutine(MethodCallback(&owner, &Owner::Loop));
  // This goes past the task's own Stop, so its flag stays true while nothing steps it.
  owner.StopAllRoutines();  // the engine no longer steps it
  world.StepSeconds(0.5);
  EXPECT_TRUE(task->Alive()) << "still reads as running";
  EXPECT_FALSE(task->WatchDog(0.2f));
  EXPECT_EQ(owner.runs, 2);
  // The restart took a step at the current time, so the run is no longer overdue.
  EXPECT_TRUE(task->WatchDog(0.2f));

  task->Stop();
  EXPECT_TRUE(task->WatchDog(0.0f)) << "a stopped task is left alone";
  EXPECT_EQ(owner.runs, 2);
}

TEST_F(Tasks, EqualityByMethodAndTarget) {
  // Built from separate callback objects, so equality must come from the target and method and not
  // from object identity.
  VexelTask a(MethodCallback(&owner, &Owner::Loop)), b(MethodCallback(&owner, &Owner::Loop));
  VexelTask c(MethodCallback(&owner, &Owner::Once));
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_FALSE(a.Equals(&c));
  EXPECT_FALSE(a.Equals(static_cast<const VexelTask*>(nullptr)));
}

TEST_F(Tasks, ScheduledCallsWaitAtLeastOneFrame) {
  freeCalls = 0;
  // The root may run routines of its own, so the checks compare with this starting count.
  const size_t rootRoutines = root.runningRoutines();
  VexelTask::Execute([] { ++freeCalls; }, 0);
  EXPECT_EQ(freeCalls, 0) << "never during the call itself";
  EXPECT_EQ(root.runningRoutines(), rootRoutines + 1) << "a free function runs on the app root";
  world.Step();
  EXPECT_EQ(freeCalls, 1);

  VexelTask::ExecuteNextFrame({&owner, &Owner::Ping});
  EXPECT_EQ(owner.runningRoutines(), 1u) << "a method runs on its own component";
  EXPECT_EQ(owner.pings, 0);
  world.Step();
  EXPECT_EQ(owner.pings, 1);

  engine::ValueArray seen;
  VexelTask::Execute({&owner, [&seen](const engine::ValueArray& a) { seen = a; }}, {engine::Value(7)}, 0.1f);
  // 0.06 seconds falls short of the 0.1 delay; the second wait brings the total to 0.12.
  world.StepSeconds(0.06);
  EXPECT_TRUE(seen.empty());
  world.StepSeconds(0.06);
  EXPECT_EQ(seen, (engine::ValueArray{engine::Value(7)}));
}

TEST_F(Tasks, ScheduledCallsAreDroppedWithTheirComponent) {
  auto* gone = &world.Spawn("gone").AddComponent<Owner>();
  const size_t rootRoutines = root.runningRoutines();
  VexelTask::Execute({gone, [gone] { gone->pings += 1; }}, 0.1f);
  VexelTask::ExecuteNextFrame({gone, &Owner::Ping});
  VexelTask::ExecuteNextFrameAuto({gone, [gone](const engine::ValueArray&) { gone->pings += 1; }}, {});
  VexelTask::ExecuteEndOfFrame({gone, [gone](const engine::ValueArray&) { gone->pings += 1; }});
  // All four calls wait on the component itself, and the root's count is unchanged, so destroying
  // the component takes them along.
  EXPECT_EQ(gone->runningRoutines(), 4u);
  EXPECT_EQ(root.runningRoutines(), rootRoutines);
  engine::Object::Destroy(&gone->gameObject());
  world.StepSeconds(0.2);  // under ASan a call on the destroyed component would be a use after free
  EXPECT_EQ(root.runningRoutines(), rootRoutines);

  engine::LogCapture logs;
  // This lambda belongs to no component and the end-of-frame form does not fall back to the root,
  // so an error is logged in place of a call.
  VexelTask::ExecuteEndOfFrame([](const engine::ValueArray&) {});
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "no component to run on"));
}

TEST_F(Tasks, TaskWorksHoweverItIsHeld) {
  {
    VexelTask onStack(MethodCallback(&owner, &Owner::Loop));
    onStack.Run();
    world.Step();
    EXPECT_TRUE(onStack.Alive());
    EXPECT_EQ(owner.steps, 2);
    // The same method on the same component, yet a run of its own, because each task has its own
    // step object.
    auto owned = std::make_unique<VexelTask>(MethodCallback(&owner, &Owner::Loop));
    owned->Run();
    EXPECT_EQ(owner.runningRoutines(), 2u);
  }
  EXPECT_EQ(owner.runningRoutines(), 0u) << "a task's run ends with the task";
  world.StepFrames(2);
  // Two steps came from the first task and one from the second task's start; no more follow once
  // both are destroyed.
  EXPECT_EQ(owner.steps, 3);
}

}  // namespace
}  // namespace vexel::data
