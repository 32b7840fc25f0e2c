/*
 * Drives the pool through a stepped test world and checks reuse, double returns, the size limit,
 * unmarked objects and scene changes. Returns finish in routines, so each test must step the world
 * before it looks at the result.
 */
#include "game/app/CachedObject.h"

#include <gtest/gtest.h>

#include "engine/core/Testing.h"

namespace vexel::game {
namespace {

using engine::Ref;
using engine::SceneObject;

// Counts its start-up calls, which shows whether a reused copy was started afresh.
struct Effect : engine::Behaviour {
  int awakes = 0, starts = 0;
  void Awake() override { ++awakes; }
  void Start() override { ++starts; }
};

struct Pool : ::testing::Test {
  engine::testing::World world;
  std::shared_ptr<engine::Template> spark =
      engine::Templates::Register("Spark", [](SceneObject& o) { o.AddComponent<Effect>(); });
  SceneObject* Take(engine::Vector3 at = {}) { return CachedObject::Instantiate(*spark, at, engine::Quaternion::identity); }
};

TEST_F(Pool, ReturnedCopyComesBackRestarted) {
  SceneObject* a = Take();
  CachedObject::Destroy(a, 0);
  EXPECT_TRUE(a->activeSelf()) << "returned one frame later";
  world.Step();
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform().parent()->gameObject().name(), "CachedMaster");

  SceneObject* b = Take(engine::Vector3{1, 2, 3});
  EXPECT_EQ(a, b);
  EXPECT_TRUE(b->activeInHierarchy());
  EXPECT_EQ(b->transform().parent(), nullptr);
  EXPECT_EQ(b->transform().position(), (engine::Vector3{1, 2, 3}));
  auto* e = b->GetComponent<Effect>();
  // One call comes from the first creation and one from the reuse.
  EXPECT_EQ(e->awakes, 2) << "the creation step runs again at once";
  EXPECT_EQ(e->starts, 1);
  world.Step();
  EXPECT_EQ(e->starts, 2) << "and the start step one frame later";
}

TEST_F(Pool, ReturningTwiceBeforeTheRoutinePoolsOnce) {
  SceneObject* a = Take();
  CachedObject::Destroy(a, 0);
  // Both routines are pending at once; the second finds the copy already in the stack and leaves
  // it there.
  CachedObject::Destroy(a, 0);
  world.Step();
  EXPECT_EQ(CachedObject::PooledCount(*spark), 1u);
}

TEST_F(Pool, StackHoldsAtMost257) {
  std::vector<SceneObject*> copies;
  // All copies are taken before any is returned, otherwise the same one would be reused and the
  // stack would never fill.
  for (int i = 0; i < 258; ++i) copies.push_back(Take());
  std::vector<Ref<SceneObject>> refs(copies.begin(), copies.end());
  for (auto* c : copies) CachedObject::Destroy(c, 0);
  world.StepFrames(2);
  EXPECT_EQ(CachedObject::PooledCount(*spark), 257u);
  EXPECT_FALSE(refs.back()) << "the 258th return is destroyed";
}

TEST_F(Pool, UnmarkedObjectIsDestroyedAfterTheDelay) {
  Ref<SceneObject> plain(world.Spawn("plain"));
  CachedObject::Destroy(plain.get(), 0.1f);
  // At 0.06 seconds the 0.1 delay is still running; the next step brings the total to 0.16.
  world.StepSeconds(0.06);
  EXPECT_TRUE(plain);
  world.StepSeconds(0.1);
  EXPECT_FALSE(plain);
}

TEST_F(Pool, SceneChangeEmptiesThePool) {
  engine::SceneManager::RegisterScene("Next", [](engine::Scene&) {});
  SceneObject* a = Take();
  CachedObject::Destroy(a, 0);
  world.Step();
  // Confirms that the pool held something, so that the zero after the scene change means it was
  // emptied.
  ASSERT_EQ(CachedObject::PooledCount(*spark), 1u);
  engine::SceneManager::LoadScene("Next");
  world.Step();
  EXPECT_EQ(CachedObject::PooledCount(*spark), 0u);
  // With nothing pooled, a new copy is built in the new scene.
  EXPECT_NE(Take(), nullptr);
}

}  // namespace
}  // namespace vexel::game
