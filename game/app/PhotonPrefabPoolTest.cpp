// The networked object pool: which copy a spawn takes, returns, opting out,
// and the scene each copy lives in.
#include "game/app/PhotonPrefabPool.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"

namespace vexel {
namespace {

class PhotonPrefabPoolTest : public ::testing::Test {
 protected:
  PhotonPrefabPoolTest() {
    world.world().RegisterResource(
        "Grenade", engine::Templates::Register("Grenade", [](engine::SceneObject&) {}));
    pool = PhotonPrefabPool::CreateInstance();
  }
  engine::SceneObject* Spawn() { return pool->Instantiate("Grenade", engine::Vector3{1, 2, 3}, engine::Quaternion::identity); }
  static bool Reused(engine::SceneObject* o) { return o->GetComponent<PhotonCachedObjectBehaviour>()->Reused; }

  engine::testing::World world;
  std::shared_ptr<PhotonPrefabPool> pool;
};

TEST_F(PhotonPrefabPoolTest, ReturnedCopiesFirstThenAdvanceCopiesThenNew) {
  pool->Precahce("Grenade");
  pool->Precahce("Grenade");
  EXPECT_EQ(pool->GetCacheCount("Grenade"), 2);
  engine::SceneObject* returned = Spawn();  // a new copy: neither stack has one yet
  EXPECT_FALSE(Reused(returned));
  EXPECT_EQ(pool->GetCacheCount("Grenade"), 1);  // ...so the advance stack gave one
  pool->Destroy(*returned);
  world.Step();
  EXPECT_FALSE(returned->activeSelf());
  EXPECT_EQ(pool->GetCacheCount("Grenade"), 1);  // returned copies are not counted

  EXPECT_EQ(Spawn(), returned);
  EXPECT_TRUE(Reused(returned));
  EXPECT_TRUE(returned->activeSelf());
  EXPECT_EQ(returned->transform().position(), (engine::Vector3{1, 2, 3}));
  engine::SceneObject* advance = Spawn();
  EXPECT_EQ(pool->GetCacheCount("Grenade"), 0);
  EXPECT_EQ(advance->scene(), &engine::SceneManager::GetActiveScene());  // out of the persistent part
  EXPECT_EQ(advance->transform().parent(), nullptr);
  engine::SceneObject* fresh = Spawn();
  EXPECT_NE(fresh, advance);
  EXPECT_NE(fresh, returned);
}

TEST_F(PhotonPrefabPoolTest, OptOutRunsOnceAndReturnsTwiceAreIgnored) {
  engine::SceneObject* o = Spawn();
  int runs = 0;
  pool->Dont(*o, [&runs](engine::SceneObject&) { ++runs; });
  pool->Destroy(*o);
  world.Step();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(o->activeSelf());  // not pooled

  pool->Destroy(*o);  // the registration is gone: pooled now
  pool->Destroy(*o);
  world.Step();
  world.Step();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(o->activeSelf());
  EXPECT_EQ(Spawn(), o);
  EXPECT_NE(Spawn(), o);  // it was on the stack once
}

TEST_F(PhotonPrefabPoolTest, AnObjectNeverReusedIsDestroyedOnItsReturn) {
  engine::SceneObject* o = Spawn();
  pool->NeverReuse(*o);
  pool->NeverReuse(*o);  // placed again by a reused instantiation path: no second entry
  EXPECT_EQ(pool->DontCount(), 1u);
  engine::Ref<engine::SceneObject> held(o);
  pool->Destroy(*o);
  world.Step();
  EXPECT_FALSE(held) << "destroyed, so its OnDestroy ran";
  EXPECT_EQ(pool->GetCacheCount("Grenade"), 0);
  EXPECT_NE(Spawn(), nullptr);
}

TEST_F(PhotonPrefabPoolTest, AnOptOutDiesWithItsObject) {
  // A character that opted out is destroyed with its scene, not through the pool.
  engine::SceneObject* dead = Spawn();
  int deadRuns = 0;
  pool->Dont(*dead, [&deadRuns](engine::SceneObject&) { ++deadRuns; });
  engine::Object::Destroy(dead);
  world.Step();

  // Later objects, wherever they are allocated, are pooled as usual.
  engine::SceneObject* next = Spawn();
  pool->Destroy(*next);
  world.Step();
  EXPECT_EQ(pool->DontCount(), 0u) << "the dead object's entry is gone";
  EXPECT_FALSE(next->activeSelf()) << "pooled";

  engine::SceneObject* other = Spawn();
  int otherRuns = 0;
  pool->Dont(*other, [&otherRuns](engine::SceneObject&) { ++otherRuns; });
  pool->Destroy(*other);
  EXPECT_EQ(otherRuns, 1);
  EXPECT_EQ(deadRuns, 0);
}

TEST_F(PhotonPrefabPoolTest, AReturnOutlivingItsScenesMasterGoesToTheNextScenesStacks) {
  // Returns run on the app root, which outlives the scene and its master.
  world.Spawn("app root").AddComponent<ObjectsHolderScript>();
  world.Step();
  ASSERT_TRUE(Vexel::OH);
  engine::SceneManager::RegisterScene("next", [](engine::Scene&) {});
  engine::SceneObject* o = Spawn();
  engine::DontDestroyOnLoad(*o);  // as another client's object in the same process
  pool->Destroy(*o);
  engine::SceneManager::LoadScene("next");  // the master ends before the return runs
  world.Step();
  world.Step();
  EXPECT_FALSE(o->activeSelf()) << "pooled under the new scene's master";
  EXPECT_EQ(Spawn(), o);
  engine::Object::Destroy(&Vexel::OH->gameObject());
  world.Step();
  engine::SceneManager::UnregisterScene("next");
}

TEST_F(PhotonPrefabPoolTest, AReturnGoesToThePoolAskedAndDiesWithIt) {
  engine::SceneObject* kept = Spawn();
  engine::Ref<engine::SceneObject> orphan(Spawn());
  pool->Destroy(*kept);
  PhotonPrefabPool::ForgetInstance();
  std::shared_ptr<PhotonPrefabPool> other = PhotonPrefabPool::CreateInstance();
  other->Destroy(*orphan);
  other.reset();
  PhotonPrefabPool::ForgetInstance();  // the second client's pool is gone
  world.Step();
  world.Step();
  EXPECT_FALSE(orphan) << "its pool ended: destroyed, not left in play";
  EXPECT_FALSE(kept->activeSelf());
  EXPECT_EQ(pool->Instantiate("Grenade", engine::Vector3::zero, engine::Quaternion::identity), kept);
}

TEST_F(PhotonPrefabPoolTest, MissingTemplateGivesNoneAndAddsNothing) {
  engine::LogCapture log;
  EXPECT_EQ(pool->Instantiate("Nothing", engine::Vector3::zero, engine::Quaternion::identity), nullptr);
  pool->Precahce("Nothing");
  EXPECT_EQ(pool->GetCacheCount("Nothing"), 0);
  EXPECT_TRUE(log.Contains("Nothing prefab is non loaded"));
}

}  // namespace
}  // namespace vexel
