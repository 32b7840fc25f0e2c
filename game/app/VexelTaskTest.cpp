#include "game/app/VexelTask.h"

#include <gtest/gtest.h>

#include "engine/core/Testing.h"
#include "game/app/ObjectsHolderScript.h"

namespace vexel::data {
namespace {

struct Owner : engine::Behaviour {
  int runs = 0, steps = 0;
  engine::Routine Loop() {
    ++runs;
    for (;;) {
      ++steps;
      co_await engine::NextFrame();
    }
  }
  engine::Routine Once() {
    ++runs;
    co_return;
  }
  engine::Routine Other() { co_return; }
};

struct Tasks : ::testing::Test {
  engine::testing::World world;
  ObjectsHolderScript& root = world.Spawn("root").AddComponent<ObjectsHolderScript>();
  Owner& owner = world.Spawn("owner").AddComponent<Owner>();
};

TEST_F(Tasks, RunsStopsAndRestartsFromTheBeginning) {
  auto task = VexelTask::StartCoroutine(MethodCallback(&owner, &Owner::Loop));
  EXPECT_TRUE(task->Alive());
  world.StepFrames(2);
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
  EXPECT_EQ(owner.runs, 2) << "restarted with Loop, not Other";
  world.Step();
  EXPECT_EQ(owner.steps, 3) << "only one run is active";
}

TEST_F(Tasks, WatchDogRevivesAStalledRun) {
  auto task = VexelTask::StartCoroutine(MethodCallback(&owner, &Owner::Loop));
  owner.StopAllRoutines();  // the engine no longer steps it
  world.StepSeconds(0.5);
  EXPECT_TRUE(task->Alive()) << "still reads as running";
  EXPECT_FALSE(task->WatchDog(0.2f));
  EXPECT_EQ(owner.runs, 2);
  EXPECT_TRUE(task->WatchDog(0.2f));

  task->Stop();
  EXPECT_TRUE(task->WatchDog(0.0f)) << "a stopped task is left alone";
  EXPECT_EQ(owner.runs, 2);
}

TEST_F(Tasks, EqualityByMethodAndTarget) {
  VexelTask a(MethodCallback(&owner, &Owner::Loop)), b(MethodCallback(&owner, &Owner::Loop));
  VexelTask c(MethodCallback(&owner, &Owner::Once));
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_FALSE(a.Equals(&c));
  EXPECT_FALSE(a.Equals(static_cast<const VexelTask*>(nullptr)));
}

TEST_F(Tasks, ScheduledCallsWaitAtLeastOneFrame) {
  int calls = 0;
  VexelTask::Execute([&] { ++calls; }, 0);
  EXPECT_EQ(calls, 0) << "never during the call itself";
  world.Step();
  EXPECT_EQ(calls, 1);

  VexelTask::ExecuteNextFrame([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  world.Step();
  EXPECT_EQ(calls, 2);

  engine::ValueArray seen;
  VexelTask::Execute(&owner, [&](const engine::ValueArray& a) { seen = a; }, {engine::Value(7)}, 0.1f);
  world.StepSeconds(0.06);
  EXPECT_TRUE(seen.empty());
  world.StepSeconds(0.06);
  EXPECT_EQ(seen, (engine::ValueArray{engine::Value(7)}));
}

}  // namespace
}  // namespace vexel::data
