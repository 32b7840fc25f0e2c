// The weapon variants whose shot differs from the base: the burst's rounds
// and shots, its catalogue numbers, and who launches a guided missile.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "game/net/DizuvoNetwork.h"
#include "game/combat/WeaponTesting.h"
#include "game/combat/WeaponVariants.h"

namespace vexel {
namespace {

using engine::Vector3;
using testing::FakeCharacter;
using testing::WeaponWorld;

// Counts the burst's shots instead of making them.
class CountedBurst : public BurstWeaponScript {
 public:
  int shots = 0;

 protected:
  void FireOne(const std::shared_ptr<engine::Template>&, const Vector3&, const DamageMessage&) override { ++shots; }
};

class Burst : public ::testing::Test {
 protected:
  CountedBurst& Rifle(FakeCharacter& c, int id = WeaponWorld::kWeapon) {
    auto& o = w.client.world.Spawn("burst", &c.transform());
    auto& gun = o.AddComponent<CountedBurst>();
    gun.Prepare(c, id, false);
    return gun;
  }
  WeaponWorld w;
  engine::LogCapture log;
};

TEST_F(Burst, EachShotAfterTheFirstTakesARoundAndAnEmptyMagazineEndsIt) {
  struct Case {
    const char* what;
    int clips;  // after the character took the first shot's rounds
    int shots, left;
  } cases[] = {
      {"begun on the last round", 0, 0, 0},
      {"two rounds left", 2, 3, 0},
      {"one round left", 1, 2, 0},
      {"a full magazine", 30, 3, 28},
  };
  FakeCharacter& c = w.Character();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CountedBurst& gun = Rifle(c);
    gun.clips = k.clips;
    gun.WeaponShot(nullptr, {10, 1, 16}, DamageMessage());
    w.client.world.StepSeconds(1.0);
    EXPECT_EQ(gun.shots, k.shots);
    EXPECT_EQ(gun.clips, k.left);
    engine::Object::Destroy(&gun.gameObject());
    w.client.world.Step();
  }
}

TEST_F(Burst, ItsNumbersComeFromTheCatalogueAndAPlainEntryKeepsTheDefaultsWithALogLine) {
  auto burst = std::make_shared<BurstWeaponParamsObj>();
  *static_cast<WeaponParamsObj*>(burst.get()) = w.weapon();
  burst->numBurstShots = 4;
  burst->deltaBurstShot = 0.1f;
  w.catalogue->weaponParams[20] = burst;
  FakeCharacter& c = w.Character();
  CountedBurst& four = Rifle(c, 20);
  EXPECT_EQ(four.numBurstShots, 4);
  EXPECT_FLOAT_EQ(four.deltaBurstShot, 0.1f);
  EXPECT_FALSE(log.Contains("is not a burst weapon"));
  CountedBurst& plain = Rifle(c);
  EXPECT_EQ(plain.numBurstShots, 3);
  EXPECT_FLOAT_EQ(plain.deltaBurstShot, 0.2f);
  EXPECT_TRUE(log.Contains("weapon 12 is not a burst weapon"));
  plain.clips = 30;
  plain.WeaponShot(nullptr, {10, 1, 16}, DamageMessage());
  w.client.world.StepSeconds(0.3);
  EXPECT_EQ(plain.shots, 2) << "0.2 s apart";
}

TEST(RotaryGun, SpinsUpInAFifthOfASecondFiresOnlyAtFullSpinAndNeverWhenEmpty) {
  WeaponWorld w;
  struct Case {
    const char* what;
    int type;
    int clips;
    float spinAfter;  // speed 0.2 s after the press
    bool fires;
  } cases[] = {
      {"a loaded gun", 0, 30, 30, true},
      {"an empty magazine", 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCharacter& owner = w.Character(c.type);
    auto& gun = w.client.world.Spawn("minigun", &owner.transform()).AddComponent<SpinningWeaponScript>();
    gun.Prepare(owner, WeaponWorld::kWeapon, false);
    gun.clips = c.clips;
    w.client.world.Step();
    owner.fireDown = true;
    w.client.world.StepFrames(5);
    EXPECT_FALSE(gun.canShoot()) << "half way up";
    w.client.world.StepFrames(5);
    EXPECT_FLOAT_EQ(gun._currentSpinningSpeed, c.spinAfter);
    EXPECT_EQ(gun.canShoot(), c.fires);
    owner.fireDown = false;
    EXPECT_FALSE(gun.canShoot()) << "not without the fire control";
    w.client.world.StepFrames(3);
    if (c.fires) {
      EXPECT_NEAR(gun._currentSpinningSpeed, 30 * (1 - 0.3f), 1e-3) << "the local gun runs down from full";
    }
  }
  // A copy does not turn back from where it is: a release at full spin stops it at once.
  FakeCharacter& copy = w.Character(1);
  auto& gun = w.client.world.Spawn("minigun", &copy.transform()).AddComponent<SpinningWeaponScript>();
  gun.Prepare(copy, WeaponWorld::kWeapon, false);
  gun.clips = 30;
  copy.fireDown = true;
  w.client.world.StepFrames(12);
  ASSERT_FLOAT_EQ(gun._currentSpinningSpeed, 30);
  copy.fireDown = false;
  w.client.world.StepFrames(1);
  EXPECT_FLOAT_EQ(gun._currentSpinningSpeed, 0);
}

class MissileMark : public engine::Behaviour {
 public:
  DamageMessage dm;
  void SetDamageParam(const DamageMessage& m) { dm = m; }
  ENGINE_MESSAGES_INLINE(MissileMark, SetDamageParam)
};

TEST(GuidedMissiles, OnlyTheLocalCharacterLaunchesAndNoShotWhileTheMissileLives) {
  WeaponWorld w;
  ASSERT_TRUE(DizuvoNetwork::CreateRoom("range"));  // the offline room
  auto missile = engine::Templates::Register("Missile", [](engine::SceneObject& o) {
    o.AddComponent<PhotonView>();
    o.AddComponent<MissileMark>();
  });
  struct Case {
    const char* what;
    int type;
    size_t launched;
  } cases[] = {{"the local character", 0, 1}, {"a copy or a bot", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCharacter& owner = w.Character(c.type);
    auto& gun = w.client.world.Spawn("launcher", &owner.transform()).AddComponent<PTURSWeapon>();
    gun.Prepare(owner, WeaponWorld::kWeapon, false);
    EXPECT_TRUE(gun.canShoot()) << "nothing set as its bullet";
    DamageMessage dm;
    dm.damage = 90;
    gun.StartRoutine(gun.CreateBullet(missile, {1, 2, 3}, {1, 2, 13}, dm));
    w.client.world.Step();
    auto made = w.client.world.world().FindObjectsOfType<MissileMark>();
    ASSERT_EQ(made.size(), c.launched);
    if (!made.empty()) {
      EXPECT_EQ(made[0]->transform().position(), Vector3(1, 2, 3));
      EXPECT_EQ(made[0]->transform().forward(), Vector3(0, 0, 1));
      EXPECT_EQ(made[0]->dm.damage, 90);
      gun.bullet = engine::Ref<engine::SceneObject>(&made[0]->gameObject());
      EXPECT_FALSE(gun.canShoot());
      engine::Object::Destroy(&made[0]->gameObject());
      w.client.world.Step();
      EXPECT_TRUE(gun.canShoot());
    }
  }
}

}  // namespace
}  // namespace vexel
