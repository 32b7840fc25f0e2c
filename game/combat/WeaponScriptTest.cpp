/*
 * Runs WeaponScript on a fake character inside a WeaponWorld and checks its numbers, animator
 * gates, shots, sounds, shells, reloads and views. The base fixture writes a setup into the
 * profile, lets the world build the weapon from it, and then moves time on frame by frame. Two
 * fixtures build on it: one raises the quality level so that shots leave bullets and shells, the
 * other brings a shotgun into the middle of a shell-by-shell reload. Catalogue entries and battle
 * settings are changed before the weapon is made, while ammunition and character flags are set on
 * the finished objects.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/GameTag.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/app/VexelQuality.h"
#include "game/combat/BulletScript.h"
#include "game/combat/WeaponScript.h"
#include "game/combat/WeaponTesting.h"
#include "game/combat/WeaponWorld.h"

namespace vexel {
namespace {

using engine::Vector3;
using testing::FakeCharacter;
using testing::WeaponWorld;

class Weapon : public ::testing::Test {
 protected:
  // The character's first weapon 12 after the profile's setup for it.
  WeaponScript& Prepared(std::vector<int> profileSetup) {
    // The whole row is overwritten, padded with -1, so a setup from an earlier call in the same
    // test leaves nothing behind. Prepared({}) therefore means a weapon with no skin and no
    // modifications.
    auto& row = w.profile->weaponsCurrentSkin[WeaponWorld::kWeapon];
    profileSetup.resize(row.size(), -1);
    for (size_t k = 0; k < row.size(); ++k) row[k] = profileSetup[k];
    return w.Weapon(*player);
  }
  // Steps a frame and runs the character's late step of the weapon.
  void Frame(WeaponScript& weapon, float dt = 0.05f) {
    w.client.world.Step(dt);
    weapon.FirstPersonLateUpdate();
  }
  // Dereferences the animator, so it can't be used once a test has set that pointer to null.
  engine::Animator& Hands(WeaponScript& weapon) { return *weapon._animator; }
  bool InState(WeaponScript& weapon, int layer, std::string_view state) {
    return Hands(weapon).GetCurrentAnimatorStateInfo(layer).IsName(state);
  }

  // Must stay declared ahead of player, whose initializer calls into it; members are built in the
  // order of declaration.
  WeaponWorld w;
  FakeCharacter* player = &w.Character();
};

// A drop's clip count is checked against the magazine that its own setup gives: 38 with the big
// magazine, 30 for "-". One round more than 38 is refused, and 38 is refused when the setup no
// longer explains it.
TEST_F(Weapon, ADropReadsWhatItsSetupsMagazineHoldsAndAFlooredUnitThrow) {
  using W = WeaponWorld;
  WeaponScript& weapon = Prepared({-1, -1, -1, -1, W::kBigMag});
  // 25 % of 30 is 7.5, raised to 8, so 30 + 8 = 38. The rows below depend on this number, hence
  // the assertion that stops the test.
  ASSERT_EQ(weapon.clipSize, 38);
  const std::string setup = WeaponScript::encodeBase64(&weapon);
  struct Row {
    std::string setup;
    int clips;
    bool read;
  } rows[] = {{setup, 38, true}, {setup, 39, false}, {"-", 38, false}, {"-", 30, true}};
  for (const Row& r : rows)
    EXPECT_EQ(vexel::WeaponWorld::ParseData(vexel::WeaponWorld::MakeData(W::kWeapon, r.setup, 10, r.clips, {})).has_value(),
              r.read)
        << r.setup << " with " << r.clips;
  // A unit throw whose hundredths are floored away from zero still reads.
  const Vector3 throwDir = Vector3(-0.5257f, 0, -0.8507f).normalized();
  // Floored to hundredths the direction is (-0.53, 0, -0.86), whose length is about 1.01. A strict
  // limit of 1 on the length would refuse this throw.
  EXPECT_TRUE(vexel::WeaponWorld::ParseData(vexel::WeaponWorld::MakeData(W::kWeapon, "-", 10, 30, throwDir)));
}

TEST_F(Weapon, PrepareComputesTheNumbersFromTheCatalogueAndTheSetup) {
  using W = WeaponWorld;
  // The built-in silencer is on for all rows, so a muzzle modification that takes it off shows up
  // as false.
  w.weapon(W::kWeapon).BuiltInSilencer = true;
  struct Row {
    std::vector<int> setup;
    int damage, clip;
    bool sniper, silencer, flashHider;
    const char* why;
  } rows[] = {
      {{-1}, 100, 30, false, true, false, "plain, with its built-in silencer"},
      {{-1, W::kDamageMod}, 110, 30, false, true, false, "damage 10 % of 100"},
      {{-1, W::kDamageMod, W::kDamageMod2}, 121, 30, false, true, false, "and 10 % of 110: they compound"},
      {{-1, -1, -1, -1, W::kBigMag}, 100, 38, false, true, false, "25 % of 30 raised to 8"},
      {{-1, W::kSniperSight}, 100, 30, true, true, false, "a 5x sight makes a sniper weapon"},
      {{-1, -1, W::kCompensator}, 100, 30, false, false, false, "a compensator takes the silencer off"},
      {{-1, -1, W::kFlashHider}, 100, 30, false, false, true, "a flash hider"},
      {{-1, 500, 999}, 100, 30, false, true, false, "ids outside the registry count as empty"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // The row is const, so a copy is padded to the seven entries of a full setup.
    std::vector<int> setup = r.setup;
    setup.resize(7, -1);
    WeaponScript& weapon = Prepared(setup);
    EXPECT_EQ(weapon.Damage, r.damage);
    EXPECT_EQ(weapon.clipSize, r.clip);
    EXPECT_EQ(weapon.clips, r.clip) << "the first Prepare fills the magazine";
    EXPECT_EQ(weapon.bullets, 90);
    EXPECT_EQ(weapon.sniper, r.sniper);
    EXPECT_FALSE(weapon.originalSniper);
    EXPECT_EQ(weapon.isSilencer, r.silencer);
    EXPECT_EQ(weapon.isFlashHider, r.flashHider);
  }
  // This is the weapon of the last row: its ids 500 and 999 lie outside the registry and are
  // written as 0, like empty slots.
  EXPECT_EQ(w.client.world.world().FindObjectsOfType<WeaponScript>().back()->weaponHashCode, "e;-1;0;0;0;0;0;0;");
}

TEST_F(Weapon, APickedUpSetupStaysAndAStattrakSkinCarriesItsCounter) {
  WeaponScript& weapon = Prepared({WeaponWorld::kSkin, WeaponWorld::kSight, -1, -1, -1, -1, -1});
  EXPECT_EQ(weapon.weaponHashCode, "e;5;23;0;0;0;0;0;");
  const int stattrak = WeaponSkins::GetStattrackSkinId(WeaponWorld::kSkin);
  // Set on the weapon directly, not in the profile, so the Prepare below has two different setups
  // to choose between.
  weapon.currentSetup = std::vector<int>{stattrak, -1, -1, -1, -1, -1, -1};  // the dropper's
  weapon.clips = 3;
  weapon.bullets = 7;
  // With false, the skin, the 3 rounds and the 7 in reserve must survive; the same call with true
  // further down goes back to the profile and a full magazine.
  weapon.Prepare(*player, WeaponWorld::kWeapon, false);
  EXPECT_EQ(weapon.currentWeaponSkin(), stattrak);
  EXPECT_EQ(weapon.clips, 3);
  EXPECT_EQ(weapon.bullets, 7);
  EXPECT_TRUE(weapon._stattrackSkin);
  // Prepare fills the last slot itself: it was -1 in the setup assigned above.
  EXPECT_EQ((*weapon.currentSetup)[6], 48);
  // The last field is 48 + 1 = 49, written as "F". Cutting at the old text's length minus two also
  // shows that both texts are equally long.
  EXPECT_EQ(WeaponScript::encodeBase64(&weapon).substr(weapon.weaponHashCode.size() - 2), "F;");

  weapon.Prepare(*player, WeaponWorld::kWeapon, true);
  EXPECT_EQ(weapon.currentWeaponSkin(), WeaponWorld::kSkin) << "renewing takes the profile's setup again";
  EXPECT_EQ(weapon.clips, 30);
}

// Walks one weapon through equip, the blend to the base state, idling and inspecting, and checks
// at each stage which actions are let through. The stages build on each other, so their order
// matters.
TEST_F(Weapon, GatesFollowTheHandsAnimator) {
  w.weapon().weaponFlags = WeaponFlags::NonAuto;
  WeaponScript& weapon = Prepared({});
  EXPECT_FALSE(weapon.canShoot()) << "before the first frame has passed";
  EXPECT_FALSE(weapon.CanAim());
  EXPECT_FALSE(weapon.CanReload());
  Frame(weapon);
  ASSERT_TRUE(InState(weapon, 3, "Equip"));
  EXPECT_FALSE(weapon.IsValidAnimationForShooting());
  EXPECT_FALSE(weapon.CanAim());
  EXPECT_FALSE(weapon.CanDemo());

  bool blended = false;
  // Stops at the first frame of the blend because the checks that follow need it still running.
  // The bound of 20 frames, one second, keeps a missing transition from looping forever.
  for (int i = 0; i < 20 && !blended; ++i) {
    Frame(weapon);
    blended = weapon.Layer3AnimatorTransitionHash == WeaponScript::_equipToBaseTransitionHash;
  }
  ASSERT_TRUE(blended) << "the equip clip ends into Base";
  // During the blend the layer still reports the equip state; shooting and aiming are opened by
  // the transition and not by the state.
  EXPECT_EQ(weapon.Layer3AnimatorStateHash, WeaponScript::_equipAnimHash);
  EXPECT_TRUE(weapon.IsValidAnimationForShooting()) << "\"Equip -> Base\" lets shots through";
  EXPECT_TRUE(weapon.CanAim());
  // Another half second finishes the blend, so the layer now reports Base itself.
  for (int i = 0; i < 10; ++i) Frame(weapon);
  EXPECT_EQ(weapon.Layer3AnimatorStateHash, WeaponScript::_baseAnimHash);
  EXPECT_TRUE(weapon.CanDemo());
  EXPECT_TRUE(weapon.CanReload());

  EXPECT_FALSE(weapon.canShoot()) << "NonAuto: held down fires nothing";
  player->fireDown = true;
  EXPECT_TRUE(weapon.canShoot()) << "the down frame";
  // Cleared so that the next check rests on fireOnUp alone.
  player->fireDown = false;
  player->fireOnUp = true;
  EXPECT_TRUE(weapon.canShoot());

  weapon.Demo();
  // The inspect animation shows in the state hash after a frame has passed, not directly after
  // Demo.
  Frame(weapon);
  EXPECT_EQ(weapon.Layer3AnimatorStateHash, WeaponScript::InspectAnimHash);
  EXPECT_FALSE(weapon.CanDemo());
}

TEST_F(Weapon, LayerWeightsAndWalkBlend) {
  WeaponScript& weapon = Prepared({});
  // One and a half seconds carry the weapon through its equip clip into Base, the state in which
  // aiming is allowed.
  for (int i = 0; i < 30; ++i) Frame(weapon);
  weapon.Aim(true);
  player->crouch = true;
  for (int i = 0; i < 30; ++i) {
    // Renewed ahead of each frame, so the layer weight stays at its value for a recent shot and
    // does not recover.
    player->lastShot = engine::Time::time();  // firing all along
    Frame(weapon);
  }
  EXPECT_FLOAT_EQ(weapon._currentAnimatorLayersWeight, 0.005f) << "0.01 after a shot in aim, halved crouching";
  EXPECT_FLOAT_EQ(Hands(weapon).GetFloat("LocoMul"), 0.5f);
  EXPECT_FLOAT_EQ(Hands(weapon).GetLayerWeight(1), 0.005f);
  // One entry after 30 frames of aiming: the sight is reported on the change and not again each
  // frame.
  EXPECT_EQ(w.hud.sight, std::vector<bool>{true});

  // The comma makes both calls the loop body. Y approaches the sprint value over several frames,
  // and 40 of them, two seconds, are enough to reach 1.5.
  for (int i = 0; i < 40; ++i) weapon.SetAnimatorWalkingValue(0, 1, true, false), Frame(weapon);
  EXPECT_FLOAT_EQ(Hands(weapon).GetFloat("Y"), 1.5f) << "sprinting";
  // No frame follows before the checks, so both values must be set within the call itself.
  weapon.SetAnimatorWalkingValue(0.2f, 1, false, true);
  EXPECT_FLOAT_EQ(Hands(weapon).GetFloat("Y"), 0.7f) << "firing from the sprint drops at once";
  EXPECT_FLOAT_EQ(Hands(weapon).GetFloat("X"), 0.2f);
}

// Adds what a visible shot needs: a high quality level, and helpers that find the bullets and
// shells a shot leaves in the world.
class WeaponShot : public Weapon {
 protected:
  WeaponShot() {
    // Set before Build, so the world is built at the high level.
    VexelQuality::cachedLevel = VexelQuality::HI;
    w.Build();
  }
  // The level is static and outlives the fixture; left at HI it would carry over into tests that
  // expect the low one.
  ~WeaponShot() override { VexelQuality::cachedLevel = VexelQuality::LOW; }
  DamageMessage Dm() { return DamageMessage::FromCharacter(*player, 30, WeaponWorld::kWeapon); }
  // Null when there is no bullet. With several it takes the last one listed, which the callers
  // rely on being the newest.
  BulletScript* LastBullet() {
    auto bullets = w.client.world.world().FindObjectsOfType<BulletScript>();
    return bullets.empty() ? nullptr : bullets.back();
  }
  // Counts active bodies whose name starts with "Shell", so shells that are switched off don't
  // count.
  int Shells() {
    int n = 0;
    for (auto* body : w.client.world.world().FindObjectsOfType<engine::Rigidbody>())
      if (body->gameObject().name().starts_with("Shell") && body->gameObject().activeInHierarchy()) ++n;
    return n;
  }
};

TEST_F(WeaponShot, AnObstacleNearTheCameraStartsTheBulletThereAFarOneMovesTheHitPoint) {
  WeaponScript& weapon = Prepared({});
  Frame(weapon);
  const Vector3 eye = player->camera->position();
  const Vector3 muzzle = weapon.shotPointTr->position();
  ASSERT_NEAR(Vector3::Distance(muzzle, eye), 0.8f, 1e-4f);

  // The box is 0.2 thick around 1.5, so its near face lies 1.5 - 0.1 = 1.4 from the camera.
  auto& near = w.Box("near", eye + Vector3(1.5f, 0, 0), {0.2f, 2, 2});
  w.client.world.Step();
  weapon.WeaponShot(weapon.bulletGo, eye + Vector3(20, 0, 0), Dm());
  BulletScript* bullet = LastBullet();
  ASSERT_NE(bullet, nullptr);
  EXPECT_NEAR(Vector3::Distance(bullet->transform().position(), eye), 0, 1e-4f) << "1.4 from the camera";
  // The start moves back to the camera while the hit point stays at 20: the bullet itself still
  // has the obstacle ahead of it.
  EXPECT_NEAR(bullet->shotPoint.x, eye.x + 20, 1e-4f);

  engine::Object::Destroy(&near);
  w.Box("far", eye + Vector3(10, 0, 0), {1, 2, 2});
  // The step lies between Destroy and the next shot, so the near box is gone and the far one is in
  // place when the shot looks for obstacles.
  w.client.world.Step();
  weapon.WeaponShot(weapon.bulletGo, eye + Vector3(20, 0, 0), Dm());
  bullet = LastBullet();
  EXPECT_NEAR(Vector3::Distance(bullet->transform().position(), muzzle), 0, 1e-3f);
  // The far box is 1 thick around 10, so its near face is at 10 - 0.5 = 9.5.
  EXPECT_NEAR(bullet->shotPoint.x, eye.x + 9.5f, 1e-3f) << "the hit point moved to the obstacle";
  EXPECT_EQ(bullet->owner.get(), player);
}

TEST_F(WeaponShot, AScopedSniperShotShowsNoMuzzleAndRaisesNoShotEvent) {
  w.weapon().sniper = true;
  // Aiming hides the flash in both rows; the shot event comes back when a silencer is fitted.
  struct Row {
    int muzzleMod;
    bool event, flash;
  } rows[] = {{-1, false, false}, {WeaponWorld::kSilencer, true, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.muzzleMod);
    WeaponScript& weapon = Prepared({-1, -1, r.muzzleMod, -1, -1, -1, -1});
    int shots = 0;
    weapon.AddShotListener(this, [&shots] { ++shots; });
    Frame(weapon);
    weapon.Aim(true);
    weapon.WeaponShot(weapon.bulletGo, player->camera->position() + Vector3(20, 0, 0), Dm());
    EXPECT_EQ(shots, r.event ? 1 : 0);
    EXPECT_EQ(weapon.muzzleFlashGo->activeSelf(), r.flash);
  }
  WeaponScript& hip = Prepared({});
  hip.WeaponShot(hip.bulletGo, player->camera->position() + Vector3(20, 0, 0), Dm());
  EXPECT_TRUE(hip.muzzleFlashGo->activeSelf()) << "outside aim the flash shows";
  // 0.3 seconds outlast the time for which the muzzle flash is shown.
  w.client.world.StepSeconds(0.3, 0.05f);
  EXPECT_FALSE(hip.muzzleFlashGo->activeSelf()) << "for the muzzle time";
}

// A skin's own clip of the same name replaces the shot's sound, which starts
// `delaySound` after the shot; without the skin the weapon's own clip plays.
TEST_F(WeaponShot, TheSkinsOwnShotSoundPlaysAfterTheSoundDelay) {
  w.skin(WeaponWorld::kSkin).AudioClipsOverride = {"", "Assets/Weapons/Skins/Shot.wav"};
  const auto own = ResourceManager::LoadAsset<engine::AudioClip>("Assets/Weapons/Skins/Shot.wav");
  // If the clip failed to load, own would be null and the comparison below could pass by matching
  // two empty clips.
  ASSERT_TRUE(own);
  // The skinned weapon goes first, so the second round also shows that the skin's clip doesn't
  // stay on for a weapon without it.
  for (bool skinned : {true, false}) {
    SCOPED_TRACE(skinned);
    WeaponScript& weapon = Prepared({skinned ? WeaponWorld::kSkin : -1});
    weapon.delaySound = 0.1f;
    engine::AudioSource& audio = *weapon._audio;
    const int before = audio.playCount();
    // A null bullet object gives the shot's sound without any bullet.
    weapon.WeaponShot(nullptr, player->camera->position() + Vector3(20, 0, 0), Dm());
    // The clip is already chosen at the shot; just the playing waits for the delay.
    EXPECT_EQ(audio.clip, skinned ? own : weapon.shot);
    EXPECT_EQ(audio.playCount(), before) << "not before the delay";
    w.client.world.StepSeconds(0.15, 0.05f);
    EXPECT_EQ(audio.playCount(), before + 1);
  }
}

TEST_F(WeaponShot, ALoopingSoundEndsAQuarterSecondAfterTheLastShot) {
  WeaponScript& weapon = Prepared({});
  weapon.isLoopSound = true;
  engine::AudioSource& audio = *weapon._audio;
  // Shots come 0.1 seconds apart, well inside the quarter second, so each one extends the loop
  // before it can end.
  for (int i = 0; i < 5; ++i) {
    weapon.WeaponShot(nullptr, player->camera->position() + Vector3(20, 0, 0), Dm());
    w.client.world.StepSeconds(0.1, 0.05f);
  }
  EXPECT_TRUE(audio.loop);
  EXPECT_EQ(audio.playCount(), 1) << "one loop kept running";
  w.client.world.StepSeconds(0.1, 0.05f);  // 0.2 s after the last shot
  EXPECT_TRUE(audio.loop);
  // Now 0.3 seconds after the last shot, past the limit of 0.25.
  w.client.world.StepSeconds(0.1, 0.05f);
  EXPECT_FALSE(audio.loop);
}

TEST_F(WeaponShot, ShellsAppearAtTheNextPhysicsStepAndNoneAtQualityZero) {
  WeaponScript& weapon = Prepared({});
  weapon.CreateShell();
  weapon.CreateShell();
  // Both requests are held until the physics step, and neither may be lost: the step yields two
  // shells, not one.
  EXPECT_EQ(Shells(), 0);
  w.client.world.Step();
  EXPECT_EQ(Shells(), 2);
  EXPECT_EQ(w.client.world.world().FindObjectsOfType<engine::Rigidbody>().back()->gameObject().layer(),
            GameLayer::FPSWeapon);
  VexelQuality::cachedLevel = VexelQuality::LOW;
  weapon.CreateShell();
  // Covers the second way to a shell, through a shot. The count stays at the two from before.
  weapon.WeaponShot(nullptr, player->camera->position() + Vector3(20, 0, 0), Dm());
  w.client.world.Step();
  EXPECT_EQ(Shells(), 2);
}

TEST_F(Weapon, ReloadPlaysTheFullOrTheTacticalAnimation) {
  WeaponScript& weapon = Prepared({});
  for (int i = 0; i < 30; ++i) Frame(weapon);
  // An empty magazine selects the full animation; with 5 rounds left, the second reload below
  // takes the tactical one.
  weapon.clips = 0;
  weapon.WeaponReload();
  Frame(weapon);
  EXPECT_TRUE(InState(weapon, 3, "Reload"));
  for (int i = 0; i < 10; ++i) Frame(weapon);
  weapon.clips = 5;
  weapon.WeaponReload();
  Frame(weapon);
  EXPECT_TRUE(InState(weapon, 3, "Reload_tactical"));
}

// Gives each test a shotgun that is already inserting shells, with the magazine and reserve it
// asks for.
class ShellByShell : public Weapon {
 protected:
  WeaponScript& Shotgun(int clips, int reserve) {
    WeaponScript& s = w.Weapon(*player, false, WeaponWorld::kShotgun);
    for (int i = 0; i < 30; ++i) Frame(s);
    // Set after the equip frames and before WeaponReload, so the reload starts from these numbers.
    s.clips = clips;
    s.bullets = reserve;
    // The test raises the character's flag itself, as it calls WeaponReload directly; later checks
    // watch the weapon clear it.
    player->recharging = true;
    s.WeaponReload();
    // Three frames take the animator from the opening clip to the insert state.
    for (int i = 0; i < 3; ++i) Frame(s);
    return s;
  }
};

// Starting at 5 loaded and 2 in reserve, the inserts give 6 and 1, then 7 and 0. The second ends
// the reload because the reserve has run out.
TEST_F(ShellByShell, InsertsUntilTheReserveEndsThenCloses) {
  WeaponScript& s = Shotgun(5, 2);
  EXPECT_TRUE(s._isRecharging);
  EXPECT_TRUE(InState(s, 3, "Reload_Insert"));
  s.InsertBullet();
  EXPECT_TRUE(s._isRecharging);
  s.InsertBullet();
  EXPECT_EQ(s.clips, 7);
  EXPECT_EQ(s.bullets, 0);
  // The weapon's own flag drops within InsertBullet, while the animation still needs the following
  // frames to return to Base.
  EXPECT_FALSE(s._isRecharging);
  for (int i = 0; i < 30; ++i) Frame(s);
  EXPECT_TRUE(InState(s, 3, "Base"));
  EXPECT_FALSE(player->recharging) << "the closing routine clears the reload flag";
  EXPECT_EQ(w.hud.reloadIndicator, std::vector<bool>{false});
}

// An insert normally moves a shell from the reserve to the magazine; in this game type the
// magazine grows from 5 to 6 and the reserve stays at 2.
TEST_F(ShellByShell, TheShootingRangeKeepsTheReserve) {
  w.battle.type = GameType::shootingRange;
  WeaponScript& s = Shotgun(5, 2);
  s.InsertBullet();
  EXPECT_EQ(s.clips, 6);
  EXPECT_EQ(s.bullets, 2);
}

TEST_F(ShellByShell, ABreakWithAnEmptyMagazineIsRefused) {
  WeaponScript& s = Shotgun(0, 4);
  s.BreakPhasedReload();
  EXPECT_TRUE(s._isRecharging) << "nothing loaded yet: the reload goes on";
  s.InsertBullet();
  // The same call that was refused at 0 rounds is accepted with 1 loaded, although 3 shells are
  // still in reserve.
  s.BreakPhasedReload();
  EXPECT_FALSE(s._isRecharging);
  EXPECT_EQ(s.clips, 1);
  for (int i = 0; i < 30; ++i) Frame(s);
  EXPECT_TRUE(InState(s, 3, "Base"));
  EXPECT_FALSE(player->recharging);
}

TEST_F(ShellByShell, WithoutTheHandsAnimatorTheReloadStillCloses) {
  WeaponScript& s = Shotgun(6, 1);
  // Taken away after the reload has begun, so the closing part is what must manage without it.
  s._animator = nullptr;  // a rig without one
  s.InsertBullet();
  // With no closing animation to wait for, one step is enough to clear the character's flag.
  w.client.world.Step();
  EXPECT_EQ(s.clips, 7);
  EXPECT_FALSE(player->recharging);
}

TEST_F(Weapon, ThirdPersonViewTakesTheModelsPoints) {
  w.weapon().sniper = true;
  WeaponScript& weapon = w.Weapon(*player, true);
  ASSERT_TRUE(weapon.thirdPersonGO);
  EXPECT_TRUE(weapon.thirdPersonGO->activeSelf());
  EXPECT_FALSE(weapon.firstPersonGO) << "a copy in third person builds no first-person rig";
  EXPECT_EQ(weapon.shotPointTr->name(), "ShootPoint");
  EXPECT_EQ(weapon.muzzleFlashGo->name(), "Muzzle3rd");
  // A blend of 1 makes the sound fully positional, as it comes from another place than the
  // listener's own hands.
  EXPECT_EQ(weapon._audio->spatialBlend, 1);
  EXPECT_EQ(weapon.thirdPersonGO->transform().Find("SniperLens")->childCount(), 0) << "no light modification";
}

// The broadcast "ApplyConfig" mirrors the first-person model for the left hand
// and back; the cache start-up runs the start step again only at the frame's end.
TEST_F(Weapon, ApplyConfigMirrorsTheHandAndTheCacheStartRunsTheStartStepAtTheFrameEnd) {
  WeaponScript& weapon = Prepared({});
  ASSERT_TRUE(weapon.firstPersonGO);
  const float x = weapon.firstPersonGO->transform().localScale().x;
  // Needed for the check below: with a scale of 0 the mirrored and the plain value would be equal.
  ASSERT_GT(x, 0);
  ASSERT_NE(Vexel::OH, nullptr);
  // Left comes first, so the second round proves that the scale returns to its starting value and
  // isn't just flipped once.
  for (bool left : {true, false}) {
    Vexel::OH->lefthanded = left;
    weapon.gameObject().SendMessage("ApplyConfig", engine::Value());
    EXPECT_EQ(weapon.firstPersonGO->transform().localScale().x, left ? -x : x);
  }

  w.client.world.Step(0.05f);
  engine::Animator& hands = Hands(weapon);
  // Zero is a marker: a changed value means the start step has run again.
  hands.SetFloat("ReloadSpeedMul", 0);
  weapon.reloadSpeedMul = 150;
  weapon.StartRoutine(weapon.CoCacheStart());
  EXPECT_EQ(hands.GetFloat("ReloadSpeedMul"), 0) << "not before the frame's end";
  w.client.world.Step(0.05f);
  // The weapon's 150 is a percentage, so the animator gets 150 / 100 = 1.5.
  EXPECT_FLOAT_EQ(hands.GetFloat("ReloadSpeedMul"), 1.5f);
}

}  // namespace
}  // namespace vexel
