// A range target on two clients joined through the in-process room: the
// shooter's hits, the fall on both, the rise with the scene's health.
#include "game/world/Target.h"

#include <gtest/gtest.h>

#include "game/world/RoomTesting.h"

namespace vexel {
namespace {

Target& SpawnTarget(testing::RoomClient& client, float health) {
  client.MakeCurrent();
  auto& o = client.world.Spawn("target");
  o.AddComponent<PhotonView>().set_viewID(7);  // a scene view
  auto& target = o.AddComponent<Target>();
  target.health = health;
  client.world.Step();
  return target;
}

class RangeTarget : public testing::TwoClients {
 protected:
  void SetUp() override {
    Target::links().DamageOther = [this](int32_t id, Target&) { feedback.push_back(id); };
    TwoClients::SetUp();
    ta = &SpawnTarget(*a, 60);
    tb = &SpawnTarget(*b, 60);
  }
  void TearDown() override {
    Target::links().DamageOther = nullptr;
    TwoClients::TearDown();
  }
  static MapDamage Hit(int16_t damage, float height, int32_t killer = 1001) {
    MapDamage dm;
    dm.damage = damage;
    dm.damagePos = {0, height, 0};
    dm.id_killer = killer;
    return dm;
  }

  Target* ta = nullptr;
  Target* tb = nullptr;
  std::vector<int32_t> feedback;
};

TEST_F(RangeTarget, HeadHitsCountDoubleAndTheFallReachesEveryClient) {
  a->MakeCurrent();
  ta->ApplyDamage(Hit(20, 0.8f));  // exactly head height: single
  EXPECT_EQ(ta->health, 40.0f);
  ta->ApplyDamage(Hit(10, 0.81f, 2001));
  EXPECT_EQ(ta->health, 20.0f);
  EXPECT_EQ(feedback, (std::vector<int32_t>{1001, 2001}));
  EXPECT_FALSE(ta->dead);
  ta->ApplyDamage(Hit(20, 0));
  EXPECT_TRUE(ta->dead) << "the shooter's client falls at once";
  EXPECT_FALSE(tb->dead);
  PumpAll();
  EXPECT_TRUE(tb->dead);
  EXPECT_EQ(tb->health, 60.0f) << "each client keeps its own count";

  ta->ApplyDamage(Hit(20, 0));  // down: ignored
  EXPECT_EQ(ta->health, 0.0f);
  EXPECT_EQ(feedback.size(), 3u);

  StepAll(3.1);
  for (Target* t : {ta, tb}) {
    EXPECT_FALSE(t->dead);
    EXPECT_EQ(t->health, 60.0f) << "the scene's health, not 100";
  }
}

TEST_F(RangeTarget, TwoShootersFoldItOnce) {
  a->MakeCurrent();
  ta->ApplyDamage(Hit(100, 0));
  b->MakeCurrent();
  tb->ApplyDamage(Hit(100, 0));
  PumpAll();
  EXPECT_TRUE(ta->dead);
  EXPECT_TRUE(tb->dead);
  StepAll(3.1);
  EXPECT_FALSE(ta->dead);
  EXPECT_FALSE(tb->dead) << "the second report was ignored, not queued for later";
}

}  // namespace
}  // namespace vexel
