/*
 * Plays the bot on a loaded map, from sight and shooting through wandering to death, respawn and
 * landing. The fixture puts Alice at a fixed place; a test then leaves her in reach as a target or
 * moves her far off, and calls Brain to place the bot. FramesUntil advances the clients until its
 * condition holds or the time is up, and a condition that is always false simply lets time pass.
 * Results are read from the brain's own timers and from the character.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "game/actors/bots/BotTesting.h"
#include "game/app/VexelQuality.h"
#include "game/combat/WeaponScript.h"

namespace vexel::bot_testing {
namespace {

class BotOnTheArena : public BotOnTheRoomServer {
 protected:
  void SetUp() override {
    BotOnTheRoomServer::SetUp();
    LoadMap("arena");
    a->MakeCurrent();
    // Brain positions in the tests are chosen against this one: a bot at (40, 28) stands 8 units
    // away, within the brain's own firing distance of 15.
    alice->transform().set_position(Ground(32, 28));
  }
  bool Shot() { return bot->_additionalSpreadCoef == 1; }  // the character's shot path ran
};

TEST_F(BotOnTheArena, SeesAndShootsAStandingCharacterAfterItsReactionTime) {
  BotScript& brain = Brain(Ground(40, 28));
  // Its first sight test of the target, once a shot is due.
  ASSERT_TRUE(FramesUntil([&] { return brain._lastMeetTime > 0; }, 5));
  // The reaction time is counted from this moment, so it must be read before the wait for the
  // shot.
  const float seen = brain._lastMeetTime;
  EXPECT_FALSE(Shot());
  EXPECT_EQ(brain.FireTarget(), alice);
  ASSERT_TRUE(FramesUntil([&] { return Shot(); }, 3));
  EXPECT_GE(Now() - seen, BotBrainConfig::current().seeTime);
  EXPECT_LT(Now() - seen, BotBrainConfig::current().seeTime + 1.1f);  // a turn may postpone it up to 1 s
  // The others see the shot of its copy.
  ASSERT_TRUE(FramesUntil([&] { return b->Copy(botId)->_lastShotTime > -1000; }, 2));
  a->MakeCurrent();
  // Facing its target, well within the aiming cone.
  const Vector3 to = alice->transform().position() - bot->transform().position();
  // Height is left out of the direction, as the body turns only about the upright axis.
  EXPECT_LT(Vector3::Angle(Vector3(to.x, 0, to.z), bot->transform().forward()), PlayerConfig::playerConfig().autoaimAngle);
}

TEST_F(BotOnTheArena, ItsAvoidanceQualityFollowsTheGraphicsLevelThroughItsCharacter) {
  using Q = engine::ObstacleAvoidanceType;
  // The graphics level indexes this list: level 1 gives medium quality, while level 5 is past its
  // two entries.
  BotBrainConfig::current().navMeshQuery = {ObstacleAvoidanceType::NoObstacleAvoidance, ObstacleAvoidanceType::MedQuality};
  // The cached level is static, so it is put back at the end for the tests that follow.
  const int saved = VexelQuality::cachedLevel;
  VexelQuality::cachedLevel = 1;
  BotScript& brain = Brain(Ground(40, 28));
  ASSERT_TRUE(FramesUntil([&] { return brain._PFMS && brain._PFMS->agent(); }, 1));
  EXPECT_EQ(brain._PFMS->agent()->obstacleAvoidanceType(), Q::MedQualityObstacleAvoidance) << "from its start";
  // A level past the list's end is the highest quality.
  for (auto [level, expected] : {std::pair{0, Q::NoObstacleAvoidance}, std::pair{5, Q::HighQualityObstacleAvoidance}}) {
    VexelQuality::cachedLevel = level;
    // The call goes to the character, which has to pass the new level on to the brain's agent.
    bot->ChangeQuality();
    EXPECT_EQ(brain._PFMS->agent()->obstacleAvoidanceType(), expected) << level;
  }
  VexelQuality::cachedLevel = saved;
}

TEST_F(BotOnTheArena, WithAMeleeWeaponClosesToOneUnitAndStrikesOnceASecond) {
  a->MakeCurrent();
  // Weapon 0 is turned into a melee weapon in the catalogue, and the inventory below holds nothing
  // else, so the bot cannot shoot from where it starts, 6 units away.
  catalogue->weaponParams[0]->weaponGroup = WeaponGroup::melee;
  BotScript& brain = Brain(Ground(38, 28));
  FastInventory knife;
  knife.fill(FastInventar::NONE);
  knife[2] = FastInventar(InventarType::weapons, 0);
  brain.cachedInventory = knife;
  // 1.6 leaves some room above the one unit at which it stops.
  ASSERT_TRUE(FramesUntil([&] { return Vector3::Distance(bot->transform().position(), alice->transform().position()) < 1.6f; }, 10));
  std::vector<float> strikes;
  float last = brain._nextMeleeTime;
  FramesUntil([&] {
    // A strike moves _nextMeleeTime on, so each change of the value counts as one strike.
    if (brain._nextMeleeTime != last) strikes.push_back(last = brain._nextMeleeTime);
    return false;
  }, 3.5f);
  // With a second between them, 3.5 s hold at most four strikes, at 0, 1, 2 and 3 s, and three if
  // the first comes late.
  ASSERT_GE(strikes.size(), 3u);
  ASSERT_LE(strikes.size(), 4u);
  for (size_t i = 1; i < strikes.size(); ++i) EXPECT_GE(strikes[i] - strikes[i - 1], 1.0f);
  EXPECT_TRUE(Shot());
}

TEST_F(BotOnTheArena, WithoutTargetItWandersByTheWaypoints) {
  a->MakeCurrent();
  // About 57.7 units from the bot's place at (12, 28).
  alice->transform().set_position(Ground(60, 60));  // out of its search radius
  BotScript& brain = Brain(Ground(12, 28));
  NavAgentMoveScript* mover = bot->gameObject().GetComponent<NavAgentMoveScript>();
  ASSERT_NE(mover, nullptr);
  const Vector3 start = bot->transform().position();
  // _index stays below 0 until the bot has chosen a waypoint, and must not be used as an index
  // before that.
  ASSERT_TRUE(FramesUntil([&] { return brain._index >= 0; }, 5));
  ASSERT_FALSE(Vexel::WHS->waypointsObjs.empty());
  const Vector3 waypoint = Vexel::WHS->waypointsObjs[static_cast<size_t>(brain._index)]->transform().position();
  const Vector3 goal = mover->targetPos();
  // The goal may lie up to 2 units beside the waypoint, with 0.5 to spare; height is not compared.
  EXPECT_LT(Vector3(goal.x - waypoint.x, 0, goal.z - waypoint.z).magnitude(), 2.0f + 0.5f);
  FramesUntil([] { return false; }, 3);
  EXPECT_GT(Vector3::Distance(bot->transform().position(), start), 3.0f);
  EXPECT_EQ(brain.FireTarget(), nullptr);
}

TEST_F(BotOnTheArena, WithoutWaypointsItsWanderPointsLieOverTheMap) {
  a->MakeCurrent();
  alice->transform().set_position(Ground(60, 60));
  // With the list empty the bot has to make up its own points, which appear in _rPos.
  Vexel::WHS->waypointsObjs.clear();
  BotScript& brain = Brain(Ground(12, 28));
  // Starting values beyond any map, so that the first point replaces both.
  float lowest = 1e9f, highest = -1e9f;
  FramesUntil([&] {
    // Zero means that no point has been chosen yet; counting it would pull the lowest value down
    // to 0.
    if (brain._rPos != Vector3::zero) {
      lowest = std::min({lowest, brain._rPos.x, brain._rPos.z});
      highest = std::max({highest, brain._rPos.x, brain._rPos.z});
    }
    return false;
  }, 5);
  EXPECT_GE(lowest, 0.0f);
  EXPECT_LE(highest, static_cast<float>(Vexel::WHS->sizeX));
  // This also fails if no point was ever chosen, since highest would still be -1e9, a value the
  // two checks above let through.
  EXPECT_GT(highest, Vexel::WHS->sizeX / 2.0f);  // not a range centred on the corner
}

TEST_F(BotOnTheArena, FallingOffTheWorldKillsItAndItRespawnsAfterTheDelayWithAFullGun) {
  a->MakeCurrent();
  alice->transform().set_position(Ground(60, 60));
  Brain(Ground(12, 28));
  // Time for the bot to take its weapon in hand; the gun is needed right after.
  FramesUntil([] { return false; }, 0.2f);
  a->MakeCurrent();
  // It spent its ammunition; its next life starts with a full gun.
  WeaponScript* gun = bot->weaponGOScript.get();
  ASSERT_NE(gun, nullptr);
  gun->clips = gun->bullets = 0;
  // Far below the map, where the fall counts as a death without a weapon, hence the -1 expected in
  // the frag.
  bot->transform().set_position({12, -150, 28});
  ASSERT_TRUE(FramesUntil([&] { return bot->dead; }, 2));
  const float died = Now();
  ASSERT_FALSE(a->battle.frags.empty());
  EXPECT_EQ(a->battle.frags.back().weaponType, -1);
  const float delay = PlayerConfig::playerConfig().respawnTime;
  ASSERT_TRUE(FramesUntil([&] { return !bot->dead; }, delay + 2));
  EXPECT_GE(Now() - died, delay);
  // The respawn may come up to 1.1 s after the delay has passed, but not before it.
  EXPECT_LE(Now() - died, delay + 1.1f);
  // Fetched again, as the gun of the new life need not be the same object.
  gun = bot->weaponGOScript.get();
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->clips, gun->clipSize);
  EXPECT_EQ(gun->bullets, catalogue->weaponParams[static_cast<size_t>(gun->weaponId)]->initialAmount);
}

TEST_F(BotOnTheArena, DroppedFromTheSkyItFallsAtTheSafeSpeedOntoTheMeshAndWalksOn) {
  a->MakeCurrent();
  alice->transform().set_position(Ground(60, 60));
  const Vector3 ground = Ground(12, 28);
  // 14 units up; at a safe speed of 7, for example, the fall would have to last at least 2 s.
  BotScript& brain = Brain(ground + Vector3::up * 14);
  bot->setPhy(1);
  const float start = Now();
  // The fall is over once the character is back on its ordinary PhyUpdate.
  ASSERT_TRUE(FramesUntil([&] { return bot->PhyDelegate == &PlayerScript::PhyUpdate; }, 5));
  // Held at the safe landing speed all the way down, so the landing hurts nobody.
  EXPECT_GE(Now() - start, 14 / bot->saveFallVelocity);
  EXPECT_NEAR(bot->transform().position().y, ground.y, 0.3f);
  EXPECT_FALSE(bot->dead);
  EXPECT_EQ(bot->damageTaken, 0);
  // The agent has to be on the mesh again before the bot can walk, so this is checked before the
  // distance.
  ASSERT_TRUE(FramesUntil([&] { return brain._PFMS->agent()->isOnNavMesh(); }, 0.2f));
  const Vector3 landed = bot->transform().position();
  FramesUntil([] { return false; }, 3);
  EXPECT_GT(Vector3::Distance(bot->transform().position(), landed), 3.0f) << "it wanders on";
}

TEST_F(BotOnTheArena, AKillAheadWeakensItsAim) {
  BotBrainConfig& c = BotBrainConfig::current();
  // The normal and the weakened values differ in both settings, so each check shows which set is
  // in use.
  c.accuracy = 1;
  c.accuracyStupid = 7;
  c.autoAimForce = 50;
  c.autoAimForceStupid = 2;
  BotScript& brain = Brain(Ground(12, 28));
  FramesUntil([] { return false; }, 0.1f);
  EXPECT_FALSE(brain.stupidBot);
  EXPECT_EQ(brain.accuracy, 1);
  // One kill against no deaths puts the bot ahead; the death further down makes it one each and
  // brings the normal values back.
  brain.YouKilledPlayerFull(alice, 12, false);
  EXPECT_TRUE(brain.stupidBot);
  EXPECT_EQ(brain.accuracy, 7);
  EXPECT_EQ(brain.autoAimForce, 2);
  brain.Die();  // even again
  EXPECT_FALSE(brain.stupidBot);
  EXPECT_EQ(brain.autoAimForce, 50);
}

}  // namespace
}  // namespace vexel::bot_testing
