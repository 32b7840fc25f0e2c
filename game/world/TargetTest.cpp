// A range target on two clients joined through the in-process room: the
// shooter's hits, the fall on both, the rise with the scene's health.
#include "game/world/Target.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/world/RoomTesting.h"

namespace vexel {
namespace {

class Shooter : public Pawn {
 public:
  // Pawns passed to DamageOther, in order; the tests read this as the hit feedback a shooter
  // received.
  std::vector<Pawn*> hits;
  void DamageOther(Pawn& other) override { hits.push_back(&other); }
};

// Both clients use view 7, so a "_Die" sent by one target finds its twin on the other client.
Target& SpawnTarget(testing::RoomClient& client, float health) {
  client.MakeCurrent();
  auto& o = client.world.Spawn("target");
  o.AddComponent<PhotonView>().set_viewID(7);  // a scene view
  auto& target = o.AddComponent<Target>();
  // Set before the step, as a scene would set it: the rise is later expected to restore this
  // value, not the class default of 100.
  target.health = health;
  client.world.Step();
  return target;
}

class RangeTarget : public testing::TwoClients {
 protected:
  void SetUp() override {
    TwoClients::SetUp();
    a->MakeCurrent();
    auto& own = a->world.Spawn("player").AddComponent<Shooter>();
    own.type = 0;
    auto& bot = a->world.Spawn("bot").AddComponent<Shooter>();
    bot.type = 1;
    // The lookup is shared and refers to objects in a's world, so TearDown clears it before the
    // base class takes the clients down.
    Pawn::links().findPlayer = [&own, &bot](int id) -> Pawn* { return id == 1001 ? &own : id == 2001 ? &bot : nullptr; };
    player = &own;
    this->bot = &bot;
    ta = &SpawnTarget(*a, 60);
    tb = &SpawnTarget(*b, 60);
  }
  void TearDown() override {
    Pawn::links().findPlayer = nullptr;
    TwoClients::TearDown();
  }
  // A weapon's hit, delivered as the weapons deliver it: by name.
  static void Shoot(Target& target, int16_t damage, float height, int32_t killer = 1001) {
    DamageMessage dm;
    dm.damage = damage;
    dm.damagePos = {0, height, 0};
    dm.id_killer = killer;
    // Sending by name also tests the message table and the unpacking of the custom value, which a
    // direct call would skip.
    target.gameObject().SendMessage("ApplyDamage", engine::Value::Custom(dm));
  }

  Target* ta = nullptr;
  Target* tb = nullptr;
  Shooter* player = nullptr;
  Shooter* bot = nullptr;
};

TEST_F(RangeTarget, HeadHitsCountDoubleAndTheFallReachesEveryClient) {
  a->MakeCurrent();
  Shoot(*ta, 20, 0.8f);  // exactly head height: single
  EXPECT_EQ(ta->health, 40.0f);
  // Just above head height the 10 counts as 20, so 40 falls to 20.
  Shoot(*ta, 10, 0.81f, 2001);
  EXPECT_EQ(ta->health, 20.0f);
  EXPECT_EQ(player->hits, std::vector<Pawn*>{ta});
  EXPECT_TRUE(bot->hits.empty()) << "a bot's hits get no feedback";
  EXPECT_FALSE(ta->dead);
  Shoot(*ta, 20, 0);
  EXPECT_TRUE(ta->dead) << "the shooter's client falls at once";
  EXPECT_FALSE(tb->dead);
  PumpAll();
  EXPECT_TRUE(tb->dead);
  EXPECT_EQ(tb->health, 60.0f) << "each client keeps its own count";

  // The player's count stays at 2: the first and the killing shot. The bot's hit and this one add
  // nothing.
  Shoot(*ta, 20, 0);  // down: ignored
  EXPECT_EQ(ta->health, 0.0f);
  EXPECT_EQ(player->hits.size(), 2u);

  // Just past the default respawnTime of 3 seconds.
  StepAll(3.1);
  for (Target* t : {ta, tb}) {
    EXPECT_FALSE(t->dead);
    EXPECT_EQ(t->health, 60.0f) << "the scene's health, not 100";
  }
}

TEST_F(RangeTarget, TwoShootersFoldItOnce) {
  a->MakeCurrent();
  Shoot(*ta, 100, 0);
  // No pump between the two shots, so b's target falls by its own count before a's report arrives,
  // and the reports cross.
  b->MakeCurrent();
  Shoot(*tb, 100, 0);
  PumpAll();
  EXPECT_TRUE(ta->dead);
  EXPECT_TRUE(tb->dead);
  StepAll(3.1);
  EXPECT_FALSE(ta->dead);
  EXPECT_FALSE(tb->dead) << "the second report was ignored, not queued for later";
}

TEST_F(RangeTarget, AHitOfAnotherKindIsLoggedAndCountsNothing) {
  a->MakeCurrent();
  engine::LogCapture log;
  // A bare 100 would have felled a target with 60 health had it been taken as damage.
  ta->gameObject().SendMessage("ApplyDamage", engine::Value(int16_t{100}));
  EXPECT_EQ(ta->health, 60.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not called"));
  DamageMessage dm;
  dm.damage = 30;
  ta->ApplyDamageAndForce(dm, 2, {1, 0, 0});  // the area blasts' way in
  EXPECT_EQ(ta->health, 30.0f);
  // The force is the direction times its strength: (1, 0, 0) * 2.
  EXPECT_EQ(ta->damageForce().force, engine::Vector3(2, 0, 0));
}

}  // namespace
}  // namespace vexel
