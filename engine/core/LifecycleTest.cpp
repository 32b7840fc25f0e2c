/*
 * Pins down when the engine calls a behaviour's hooks, when destruction takes effect and how game
 * time, frame counts and fixed steps advance. The lifecycle tests compare a shared log of hook
 * names with the exact order expected, while the later ones count calls in local variables. Each
 * world is stepped by hand, so what happens at once can be told from what waits for a frame.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Testing.h"
#include "engine/core/Time.h"

namespace {

using engine::Behaviour;
using engine::Ref;
using engine::SceneObject;

// Shared by every Recorder, so the order between objects would show as well; SetUp empties it
// before each Lifecycle test.
std::vector<std::string> calls;

struct Recorder : Behaviour {
  std::string id = "r";
  void Awake() override { calls.push_back(id + ".Awake"); }
  void OnEnable() override { calls.push_back(id + ".OnEnable"); }
  void Start() override { calls.push_back(id + ".Start"); }
  void FixedUpdate() override { calls.push_back(id + ".FixedUpdate"); }
  void Update() override { calls.push_back(id + ".Update"); }
  void LateUpdate() override { calls.push_back(id + ".LateUpdate"); }
  void OnDisable() override { calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
};

// Overrides no hook, so its base frame hooks run and take it off the frame lists.
struct Quiet : Behaviour {};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  engine::testing::World world;
};

TEST_F(Lifecycle, RunsInTheEngineOrder) {
  SceneObject& o = world.Spawn("o");
  o.AddComponent<Recorder>();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  world.Step();
  world.Step();
  // Start appears only in the first step, before the first FixedUpdate, and each default step here
  // holds one fixed step.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update",
                                             "r.LateUpdate", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
  calls.clear();
  engine::Object::Destroy(&o);
  EXPECT_TRUE(calls.empty()) << "destruction is deferred to the end of the frame";
  world.Step();
  // The object still gets its whole last frame; only then is it disabled and destroyed.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnDisable",
                                             "r.OnDestroy"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnlyWhenActivated) {
  SceneObject& o = world.Spawn("o");
  // Deactivated before the component is added, otherwise Awake and OnEnable would run inside
  // AddComponent.
  o.SetActive(false);
  o.AddComponent<Recorder>();
  world.Step();
  EXPECT_TRUE(calls.empty());
  o.SetActive(true);
  world.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update",
                                             "r.LateUpdate"}));
  calls.clear();
  // No step lies between the two calls or after them, so the hooks must run inside SetActive
  // itself.
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"})) << "Awake and Start run once";
}

TEST_F(Lifecycle, ChildFollowsParentActivity) {
  SceneObject& parent = world.Spawn("p");
  SceneObject& child = world.Spawn("c", &parent.transform());
  // Awake and OnEnable ran inside AddComponent, before the id was set, and were logged as "r"; the
  // clear below drops them.
  child.AddComponent<Recorder>().id = "c";
  calls.clear();
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // The child's own flag is untouched, which lets it come back together with its parent.
  EXPECT_TRUE(child.activeSelf());
  world.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(Lifecycle, DisabledBehaviourSkipsUpdatesButKeepsExisting) {
  SceneObject& o = world.Spawn("o");
  auto& r = o.AddComponent<Recorder>();
  world.Step();
  calls.clear();
  r.set_enabled(false);
  world.Step();
  // Disabling runs OnDisable alone: no frame hook follows in the step, and no OnDestroy.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable"}));
  EXPECT_FALSE(r.isActiveAndEnabled());
}

TEST_F(Lifecycle, DestroyedObjectReadsNullThroughRefAfterTheFrame) {
  SceneObject& o = world.Spawn("o");
  SceneObject& child = world.Spawn("child", &o.transform());
  Ref<SceneObject> ref(o);
  // The component sits on the child, so its reference shows that destruction reaches down the
  // hierarchy.
  Ref<Quiet> comp(&child.AddComponent<Quiet>());
  engine::Object::Destroy(&o);
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(comp) << "children die with their parent";
  EXPECT_EQ(world.world().objectCount(), 0u);
}

TEST_F(Lifecycle, DelayedDestroyWaitsForGameTime) {
  SceneObject& o = world.Spawn("o");
  Ref<SceneObject> ref(o);
  engine::Object::Destroy(&o, 0.5f);
  // 0.48 s and then 0.52 s lie on either side of the 0.5 s delay, so rounding of the time sum
  // cannot decide the result.
  world.StepSeconds(0.48);
  EXPECT_TRUE(ref);
  world.StepSeconds(0.04);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject) {
  SceneObject& o = world.Spawn("o");
  auto& r = o.AddComponent<Recorder>();
  Ref<Recorder> ref(&r);
  world.Step();
  calls.clear();
  engine::Object::Destroy(&r);
  world.Step();
  EXPECT_FALSE(ref);
  // The object itself is still used here, after its component is gone.
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  // The log also holds the last frame's hooks, so only its end is compared.
  EXPECT_EQ(calls.back(), "r.OnDestroy");
}

TEST_F(Lifecycle, BehaviourWithoutUpdateLeavesTheFrameLists) {
  struct UpdateOnly : Behaviour {
    int updates = 0;
    void Update() override { ++updates; }
  };
  SceneObject& o = world.Spawn("o");
  auto& quiet = o.AddComponent<Quiet>();
  auto& busy = o.AddComponent<UpdateOnly>();
  world.Step();
  // Two behaviours begin with three hooks each; the first step drops all three of Quiet and two of
  // UpdateOnly, leaving 6 - 5 = 1.
  EXPECT_EQ(world.world().frameListEntries(), 1u) << "only the Update of UpdateOnly stays listed";
  quiet.set_enabled(false);
  quiet.set_enabled(true);
  o.SetActive(false);
  o.SetActive(true);
  world.StepFrames(2);
  EXPECT_EQ(world.world().frameListEntries(), 1u) << "a hook once dropped is not listed again";
  // One update from the first step and two from the later frames; switching the object off and on
  // adds none.
  EXPECT_EQ(busy.updates, 3);
}

TEST(Time, ScaleSlowsGameTimeNotRealTime) {
  engine::testing::World world;
  engine::Time::set_timeScale(0.5f);
  // 50 frames of 0.02 s make 1 s of real time, and half of that in game time.
  world.StepFrames(50, 0.02f);
  EXPECT_NEAR(engine::Time::time(), 0.5f, 1e-4);
  EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 1.0f, 1e-4);
  EXPECT_NEAR(engine::Time::unscaledTime(), 1.0f, 1e-4);
  EXPECT_EQ(engine::Time::frameCount(), 50);
}

TEST(Frames, BehaviourUpdatesCanBeLeftOut) {
  engine::testing::World world;
  struct Counter : Behaviour {
    int fixed = 0, frames = 0, late = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++frames; }
    void LateUpdate() override { ++late; }
  };
  auto& c = world.Spawn().AddComponent<Counter>();
  world.StepFrames(2, 0.02f);
  world.world().behaviourUpdates = false;
  world.StepFrames(3, 0.02f);
  EXPECT_EQ(engine::Time::frameCount(), 5) << "the frames themselves still run";
  world.world().behaviourUpdates = true;
  world.StepFrames(1, 0.02f);
  // Two frames before the pause and one after it. The three frames between are not made up later,
  // not even as fixed steps.
  EXPECT_EQ(c.fixed, 3);
  EXPECT_EQ(c.frames, 3);
  EXPECT_EQ(c.late, 3);
}

TEST(Time, FrameCountAlignsForwardToAMultiple) {
  engine::testing::World world;
  world.StepFrames(7, 0.02f);
  // From 7 the next multiple of 5 is 10; from 10, already a multiple, it is 15.
  ASSERT_TRUE(world.world().AlignFrameCount(5));
  EXPECT_EQ(engine::Time::frameCount(), 10);
  ASSERT_TRUE(world.world().AlignFrameCount(5));
  EXPECT_EQ(engine::Time::frameCount(), 15) << "never stays put, so never runs back";
  world.StepFrames(1, 0.02f);
  EXPECT_EQ(engine::Time::frameCount(), 16);
  EXPECT_FALSE(world.world().AlignFrameCount(0));
  constexpr int kLast = std::numeric_limits<int>::max();
  // From 16 the next multiple of the largest int is that int itself, so this still fits.
  ASSERT_TRUE(world.world().AlignFrameCount(kLast));
  EXPECT_EQ(engine::Time::frameCount(), kLast);
  // The next even number would be 2147483648, one past the range, and a refusal leaves the count
  // as it was.
  EXPECT_FALSE(world.world().AlignFrameCount(2)) << "past the int's range";
  EXPECT_EQ(engine::Time::frameCount(), kLast);
}

TEST(Time, FixedStepsCatchUpWithGameTime) {
  engine::testing::World world;
  struct Counter : Behaviour {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  auto& c = world.Spawn().AddComponent<Counter>();
  world.StepFrames(10, 0.05f);  // 0.5 s of game time: 25 fixed steps of 0.02
  // Each frame brings 2.5 fixed steps' worth of time, so the half left over must carry into the
  // next frame for the total to reach 25.
  EXPECT_EQ(c.fixed, 25);
}

TEST(MainThread, PostedWorkRunsAtTheNextFrame) {
  engine::testing::World world;
  int ran = 0;
  engine::MainThread::Post([&] { ++ran; });
  // Posting only queues the work; running it at once would already fail here.
  EXPECT_EQ(ran, 0);
  world.Step();
  EXPECT_EQ(ran, 1);
}

TEST(Application, QuitHandlersAreAskedAndMayRefuse) {
  engine::testing::World world;
  std::vector<std::string> asked;
  // Declared before the handler, which captures it by reference: the id is known only after Add
  // returns, yet must be set when the handler runs.
  int self = 0;
  const int refuse = engine::Application::AddWantsToQuit([&] { asked.push_back("refuse"); return false; });
  self = engine::Application::AddWantsToQuit([&] {
    asked.push_back("once");
    // The handlers are called from a snapshot, so removing one changes neither the walk nor the
    // copy now running.
    engine::Application::RemoveWantsToQuit(self);  // asked once, then gone
    return true;
  });
  // The first handler refuses, yet the second is still asked, as the log at the end shows.
  world.world().Quit();
  EXPECT_FALSE(world.world().quitRequested());
  engine::Application::RemoveWantsToQuit(refuse);
  // Both handlers are gone by now, and with none left to refuse the request goes through.
  world.world().Quit();
  EXPECT_TRUE(world.world().quitRequested());
  EXPECT_EQ(asked, (std::vector<std::string>{"refuse", "once"}));
}

// The handler list is static and outlives the test, so both handlers, which capture locals, must
// be removed before it ends.
TEST(Application, LowMemoryReachesEachHandlerUntilRemoved) {
  std::vector<int> heard;
  int second = 0;
  const int first = engine::Application::AddLowMemory([&] { heard.push_back(1); });
  second = engine::Application::AddLowMemory([&] {
    heard.push_back(2);
    engine::Application::RemoveLowMemory(second);
  });
  engine::Application::RaiseLowMemory();
  engine::Application::RaiseLowMemory();
  engine::Application::RemoveLowMemory(first);
  engine::Application::RaiseLowMemory();
  // The first call reaches both handlers, the second only the first one, and the third none.
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 1}));
}

}  // namespace
