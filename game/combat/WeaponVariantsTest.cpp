// The weapon variants whose shot differs from the base: the burst's rounds
// and shots, its catalogue numbers, and who launches a guided missile.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/math/Random.h"
#include "game/combat/WeaponTesting.h"
#include "game/combat/WeaponVariants.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"

namespace vexel {
namespace {

using engine::Vector3;
using testing::FakeCharacter;
using testing::WeaponWorld;

// Counts the burst's shots instead of making them.
class CountedBurst : public BurstWeaponScript {
 public:
  // Shots the burst asked for; each test spawns a new gun, so the count starts at zero.
  int shots = 0;

 protected:
  // Only the shot itself is replaced, so the burst's timing and round counting still run as in the
  // real gun. The bullet is ignored here, which is why the tests may pass a null template.
  void FireOne(const std::shared_ptr<engine::Template>&, const Vector3&, const DamageMessage&) override { ++shots; }
};

// Fixture for the burst tests. The log capture lives as long as one test, so a line logged in one
// cannot satisfy a check in another.
class Burst : public ::testing::Test {
 protected:
  // Spawns a gun under the character and prepares it for the given weapon id. Prepare is where the
  // catalogue's burst numbers are read, so an entry must be in the catalogue before this is
  // called.
  CountedBurst& Rifle(FakeCharacter& c, int id = WeaponWorld::kWeapon) {
    auto& o = w.client.world.Spawn("burst", &c.transform());
    auto& gun = o.AddComponent<CountedBurst>();
    gun.Prepare(c, id, false);
    return gun;
  }
  WeaponWorld w;
  engine::LogCapture log;
};

// The first shot is already paid for by the character, so a burst of three takes at most two
// rounds itself: 30 leaves 28 after three shots, 2 leaves 0 after three, and 1 gives two shots.
// Starting with 0 left is expected to give no shot from the routine at all.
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
    // Set after Prepare, so the case's count is what the burst starts with whatever the
    // preparation loaded.
    gun.clips = k.clips;
    gun.WeaponShot(nullptr, {10, 1, 16}, DamageMessage());
    // With the default spacing the third shot comes 0.4 s after the first, so one second sees the
    // whole burst through, and would also show a fourth shot if there were one.
    w.client.world.StepSeconds(1.0);
    EXPECT_EQ(gun.shots, k.shots);
    EXPECT_EQ(gun.clips, k.left);
    // The gun is destroyed and a step run before the next case spawns its own, so no earlier burst
    // is still under the character.
    engine::Object::Destroy(&gun.gameObject());
    w.client.world.Step();
  }
}

// Checks both sources of the burst's numbers: an entry of the burst type overrides the fields,
// while an entry of the plain type leaves 3 shots and 0.2 s and logs the fact.
TEST_F(Burst, ItsNumbersComeFromTheCatalogueAndAPlainEntryKeepsTheDefaultsWithALogLine) {
  // The burst entry starts as a copy of the test weapon's ordinary parameters, so only the two
  // burst numbers differ from a weapon known to prepare.
  auto burst = std::make_shared<BurstWeaponParamsObj>();
  *static_cast<WeaponParamsObj*>(burst.get()) = w.weapon();
  burst->numBurstShots = 4;
  burst->deltaBurstShot = 0.1f;
  w.catalogue->weaponParams[20] = burst;
  FakeCharacter& c = w.Character();
  CountedBurst& four = Rifle(c, 20);
  EXPECT_EQ(four.numBurstShots, 4);
  EXPECT_FLOAT_EQ(four.deltaBurstShot, 0.1f);
  // This must be asked before the plain gun is prepared, because the capture keeps its lines and
  // the next gun is meant to write this very one.
  EXPECT_FALSE(log.Contains("is not a burst weapon"));
  CountedBurst& plain = Rifle(c);
  EXPECT_EQ(plain.numBurstShots, 3);
  EXPECT_FLOAT_EQ(plain.deltaBurstShot, 0.2f);
  EXPECT_TRUE(log.Contains("weapon 12 is not a burst weapon"));
  plain.clips = 30;
  plain.WeaponShot(nullptr, {10, 1, 16}, DamageMessage());
  // Shots fall at 0 and 0.2 s, and the third would come at 0.4 s, so 0.3 s shows exactly two.
  w.client.world.StepSeconds(0.3);
  EXPECT_EQ(plain.shots, 2) << "0.2 s apart";
}

// Spin-up progress is 5 per second, so full spin takes 0.2 s, which the test runs as ten frames of
// 0.02 s, each adding a tenth. An empty gun is expected to stay at speed 0 even with the control
// held.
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
    // The press frame, then the control held as the input reports it.
    owner.fireDown = owner.fireHold = true;
    w.client.world.Step();
    owner.fireDown = false;
    // Together with the press frame this makes five frames, so progress is about 0.5 and the gun
    // must still refuse to fire.
    w.client.world.StepFrames(4);
    EXPECT_FALSE(gun.canShoot()) << "half way up";
    w.client.world.StepFrames(5);
    EXPECT_FLOAT_EQ(gun._currentSpinningSpeed, c.spinAfter);
    EXPECT_EQ(gun.canShoot(), c.fires);
    owner.fireHold = false;
    // No step has run since the release, so the barrel still has its speed; the refusal must come
    // from the control itself and not from a slowing barrel.
    EXPECT_FALSE(gun.canShoot()) << "not without the fire control";
    w.client.world.StepFrames(3);
    if (c.fires) {
      // Three frames take off three tenths, so the speed falls from 30 to 21.
      EXPECT_NEAR(gun._currentSpinningSpeed, 30 * (1 - 0.3f), 1e-3) << "the local gun runs down from full";
    }
  }
  // A copy does not turn back from where it is: a release at full spin stops it at once.
  FakeCharacter& copy = w.Character(1);
  auto& gun = w.client.world.Spawn("minigun", &copy.transform()).AddComponent<SpinningWeaponScript>();
  gun.Prepare(copy, WeaponWorld::kWeapon, false);
  gun.clips = 30;
  copy.fireHold = true;
  // Two frames more than the ten needed, and without any press frame: holding the control is
  // enough to spin up a copy.
  w.client.world.StepFrames(12);
  ASSERT_FLOAT_EQ(gun._currentSpinningSpeed, 30);
  copy.fireHold = false;
  w.client.world.StepFrames(1);
  // One frame after the release the local gun would still turn at 27; the copy must already stand
  // at 0.
  EXPECT_FLOAT_EQ(gun._currentSpinningSpeed, 0);
}

// A character that reports itself as a bot, so that its swings are decided by the bot settings'
// hit chance.
class BotCharacter : public FakeCharacter {
 public:
  bool isBotCharacter() override { return true; }
};

class Melee : public ::testing::Test {
 protected:
  // The reach is set after Prepare, so every distance in these tests is measured against 2
  // whatever the catalogue entry says.
  MeleeWeapon& Knife(FakeCharacter& c) {
    auto& gun = w.client.world.Spawn("knife", &c.transform()).AddComponent<MeleeWeapon>();
    gun.Prepare(c, WeaponWorld::kWeapon, false);
    gun.fatalDistance = 2;
    return gun;
  }
  // A damage value that can be recognised again in the target's recorded hits.
  static DamageMessage Record() {
    DamageMessage dm;
    dm.damage = 50;
    return dm;
  }
  WeaponWorld w;
};

// With two triggers, never repeating the last one means strict alternation. A pick of -1 in the
// table stands for "any but the previous one", since which trigger comes first is left open.
TEST_F(Melee, WithTwoTriggersTheSwingsAlternateAndWithOneItIsAlwaysThatOne) {
  FakeCharacter& c = w.Character();
  MeleeWeapon& knife = Knife(c);
  struct Case {
    std::vector<std::string> triggers;
    std::vector<int> picks;
  } cases[] = {{{"Fire"}, {0, 0, 0, 0}}, {{"Fire", "Fire2"}, {-1, -1, -1, -1}}};
  for (const Case& k : cases) {
    knife._fireAnimTriggers = k.triggers;
    // The same knife serves both cases, so its memory of the last swing is cleared; otherwise an
    // index from the one-trigger list would influence the first pick from the other.
    knife._previousAnimationIndex = -1;
    int last = -1;
    for (int expected : k.picks) {
      const int pick = knife.PickTrigger();
      if (expected >= 0) {
        EXPECT_EQ(pick, expected);
      } else {
        // On the first round last is -1, so this also demands that a real trigger was picked.
        EXPECT_NE(pick, last);
      }
      last = pick;
    }
  }
}

TEST_F(Melee, InspectsDuringItsEquipButNotWhileInspectingOrThrowingAndSwingsFromItsOwnObject) {
  FakeCharacter& c = w.Character();
  MeleeWeapon& knife = Knife(c);
  struct Case {
    const char* what;
    int layer2, layer3, transition;
    bool demo;
  } cases[] = {
      {"during the equip, before the start passed", 0, WeaponScript::_equipAnimHash, 0, true},
      {"inspecting", 0, WeaponScript::InspectAnimHash, 0, false},
      {"turning to the inspect", 0, 0, WeaponScript::_anyToInspectTransitionHash, false},
      {"throwing a grenade", WeaponScript::_grenadeAnimHash, 0, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Kept false in every case, so the first row shows that the unfinished equip does not block
    // the inspection, and each later row fails only for the one animation state it sets.
    knife._startPassed = false;
    knife.Layer2AnimatorStateHash = k.layer2;
    knife.Layer3AnimatorStateHash = k.layer3;
    knife.Layer3AnimatorTransitionHash = k.transition;
    EXPECT_EQ(knife.CanDemo(), k.demo);
  }
  // The swing starts from the knife's own object in both views, so switching views must not move
  // its shot point elsewhere.
  for (bool third : {true, false}) {
    knife.SetView(third);
    EXPECT_EQ(knife.shotPointTr.get(), &knife.transform()) << "third person " << third;
  }
}

// The swing's sound is the shot's: the skin's clip, the start delay, never the silenced one.
TEST_F(Melee, TheSwingSoundsTheShotClipAfterItsDelayEvenWithASilencer) {
  FakeCharacter& c = w.Character();
  auto& o = w.client.world.Spawn("knife", &c.transform());
  // The audio source is added before the knife is prepared, and the assertion below makes sure the
  // knife found this one; without it the play counts would prove nothing.
  engine::AudioSource& audio = o.AddComponent<engine::AudioSource>();
  auto& knife = o.AddComponent<MeleeWeapon>();
  knife.Prepare(c, WeaponWorld::kWeapon, false);
  knife.shot = std::make_shared<engine::AudioClip>("swing", 0.2f);
  knife.shotstil = std::make_shared<engine::AudioClip>("quiet", 0.2f);
  knife.isSilencer = true;
  knife.delaySound = 0.1f;
  ASSERT_EQ(knife._audio.get(), &audio);
  // The count is compared with this starting value, so a sound played during preparation would not
  // disturb the test.
  const int before = audio.playCount();
  knife.WeaponShot(nullptr, {10, 2, 12}, Record());
  EXPECT_EQ(audio.clip, knife.shot);
  EXPECT_EQ(audio.playCount(), before) << "not before the delay";
  // The 0.15 s run past the 0.1 s delay, and the count may rise by one only.
  w.client.world.StepSeconds(0.15, 0.05f);
  EXPECT_EQ(audio.playCount(), before + 1);
}

TEST_F(Melee, ABotsSwingLandsAsOftenAsItsChanceSays) {
  // A fixed seed makes the middle case give the same number of hits on each run.
  engine::Random::InitState(7);
  auto& bot = w.Pawn<BotCharacter>("bot", {10, 1, 10}, 3001);
  bot.type = 1;
  // The target stands 1.2 units in front of the bot, well inside the reach of 2, so a miss can
  // come only from the chance.
  auto& target = w.Pawn("target", {10, 1, 11.2f}, 4001);
  MeleeWeapon& knife = Knife(bot);
  auto& profile = w.client.world.Spawn("profile").AddComponent<GameParamsScript>();
  EXPECT_FLOAT_EQ(profile.botConfig().meleeDamageChance, 0.5f) << "the shipped bot settings";
  struct Case {
    float chance;
    // For a chance of 0.3 the mean is 30 hits with a spread of about 4.6, so 18 to 42 leaves
    // roughly two and a half spreads each way. Chances of 1 and 0 must be exact.
    int least, most;  // hits of 100 swings
  } cases[] = {{1, 100, 100}, {0.3f, 18, 42}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chance);
    profile.botConfig().meleeDamageChance = c.chance;
    target.hits.clear();
    // The hundred swings are started together and each runs as its own routine; the 0.2 s
    // afterwards cover the delay of their hit tests.
    for (int i = 0; i < 100; ++i) knife.StartRoutine(knife.MeleeAttack({10, 2, 12}, Record()));
    w.client.world.StepSeconds(0.2);
    EXPECT_GE(static_cast<int>(target.hits.size()), c.least);
    EXPECT_LE(static_cast<int>(target.hits.size()), c.most);
  }
}

// The local ray starts at z 15.5 and is 2 long, so it ends at 17.5: a target at 17.2 is struck,
// one at 18.2 is not. A copy tests a sphere instead, so its distances are checked separately.
TEST_F(Melee, TheLocalSwingReachesFatalDistanceFromHalfAUnitBehindTheEyeACopysASphereAroundItsFront) {
  struct Case {
    const char* what;
    int type;
    float targetZ;  // the target's centre; the owner stands at z 16 facing +z
    bool hit;
  } cases[] = {
      {"local: within reach of the ray", 0, 17.2f, true},
      {"local: beyond the ray", 0, 18.2f, false},
      {"copy: inside the sphere of 2", 1, 17.5f, true},
      {"copy: outside it", 1, 19.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCharacter& owner = w.Character(c.type);
    // The ray begins behind the owner's eye, so on a layer the ray sees the owner's own body could
    // stop it first.
    if (c.type == 0) owner.gameObject().set_layer(9);  // the local player's own layer, which the ray skips
    const Vector3 at = owner.transform().position();
    // The id follows the whole part of the distance, for example 9001 + 1000 * 17 = 26001. Two
    // rows share that id, which works because each target is destroyed before the next is spawned.
    auto& target = w.Pawn("target", {at.x, at.y, c.targetZ}, 9001 + 1000 * static_cast<int>(c.targetZ));
    w.client.world.Step();
    // The physics queries must see the bodies where they were just placed, so the transforms are
    // pushed to the physics before the swing.
    engine::Physics::SyncTransforms();
    MeleeWeapon& knife = Knife(owner);
    // The given point lies far ahead at z 40, so the reach and not this point decides what is hit.
    knife.StartRoutine(knife.MeleeAttack({at.x, at.y + 1.3f, 40}, Record()));
    w.client.world.StepSeconds(0.2);
    EXPECT_EQ(target.hits.size(), c.hit ? 1u : 0u);
    if (c.hit && !target.hits.empty()) {
      EXPECT_EQ(target.hits[0].damage, 50);
      EXPECT_EQ(target.hits[0].attacker.get(), &owner);
    }
    // Both pawns go before the next case, whose swing could otherwise strike a leftover.
    engine::Object::Destroy(&target.gameObject());
    engine::Object::Destroy(&owner.gameObject());
    w.client.world.Step();
  }
}

// Stands for the missile's own script: it keeps the damage record sent to it, which shows that the
// launcher passes the record on.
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
    // The missile is created through the network, so its template carries a view like any
    // networked object.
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
    // The search covers the whole world, so the second case can find none only because the first
    // case's missile was destroyed and a step run.
    ASSERT_EQ(made.size(), c.launched);
    if (!made.empty()) {
      EXPECT_EQ(made[0]->transform().position(), Vector3(1, 2, 3));
      // From (1, 2, 3) to (1, 2, 13) the difference is (0, 0, 10), so the missile must face
      // straight along +z.
      EXPECT_EQ(made[0]->transform().forward(), Vector3(0, 0, 1));
      EXPECT_EQ(made[0]->dm.damage, 90);
      // The test sets the reference itself, so this checks the rule in canShoot alone: blocked
      // while the object exists, free again once it is destroyed, without anyone clearing the
      // reference.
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
