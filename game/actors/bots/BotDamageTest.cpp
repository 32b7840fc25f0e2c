#include <gtest/gtest.h>

#include "game/actors/bots/BotTesting.h"

namespace vexel::bot_testing {
namespace {

class BotDamage : public BotOnTheRoomServer {
 protected:
  void SetUp() override {
    BotOnTheRoomServer::SetUp();
    brain = &Brain(bot->transform().position());
    FramesUntil([] { return false; }, 0.1f);
    a->MakeCurrent();
    ASSERT_EQ(bot->localBot, brain);
    ASSERT_EQ(bot->health, PlayerConfig::playerConfig().maxHealth);
    bobsCopy = a->Copy(bobId);
    ASSERT_NE(bobsCopy, nullptr);
  }
  // The feet of the bot plus `h`.
  Vector3 AtHeight(float h) { return bot->transform().position() + Vector3(0, h, 0); }
  PhotonMessageInfo Info() { return PhotonMessageInfo{}; }

  BotScript* brain = nullptr;
  PlayerScript* bobsCopy = nullptr;
};

TEST_F(BotDamage, OnlyRealHitsOfKnownAttackersLowerItsHealth) {
  const int full = PlayerConfig::playerConfig().maxHealth;
  engine::SceneObject& flame = a->world.Spawn("flame");
  struct Case {
    const char* what;
    Pawn* killer;
    int16_t weaponType, damage;
    bool burning;
    int health;
  };
  const Case cases[] = {
      {"a weapon's hit", bobsCopy, 12, 10, false, full - 10},
      {"the never-hurting kind", bobsCopy, -10, 10, false, full - 10},
      {"fire while not burning", bobsCopy, -8, 10, false, full - 10},
      {"fire while burning", bobsCopy, -8, 10, true, full - 20},
      {"no known attacker", nullptr, 12, 10, false, full - 20},
  };
  for (const Case& c : cases) {
    bot->fireObj = c.burning ? engine::Ref<engine::SceneObject>(&flame) : engine::Ref<engine::SceneObject>();
    brain->RealApplyDamage(c.killer, c.weaponType, c.damage, bobsCopy->transform().position(), AtHeight(1), Info());
    EXPECT_EQ(bot->health, c.health) << c.what;
  }
  // The attacker becomes its target at once.
  EXPECT_EQ(brain->FireTarget(), bobsCopy);

  // The character's own receivers decode what another player sends and hand it over;
  // the weapon named must be one Bob's character can deal.
  b->MakeCurrent();
  bobs->GetNewWeapon(12, 60, 30, std::vector<int>{-1, -1, -1, -1, -1, -1, -1}, false, false, true);
  ASSERT_TRUE(FramesUntil([&] { return bobsCopy->heldWeaponId() == 12; }, 3));
  b->SendOn(botId, "_ApplyDamage2", {Value(int16_t{12}), Value(int16_t{15}), Value(PlayerScript::encodePosXZ({6, 1, 6})),
                                     Value(PlayerScript::encodePosXZ(bot->transform().position())), Value(int16_t{100})});
  ASSERT_TRUE(FramesUntil([&] { return bot->health == full - 35; }, 3));
  // The full-position form has no sender rule that any player meets.
  b->SendOn(botId, "_ApplyDamage3", {Value(int16_t{12}), Value(int16_t{15}), Value(Vector3(6, 1, 6)), Value(AtHeight(1))});
  FramesUntil([] { return false; }, 0.5f);
  EXPECT_EQ(bot->health, full - 35);
}

// A team mate's hit hurts no bot in a team game; a rival's and its own do.
TEST_F(BotDamage, TeamMatesDoNotHurtIt) {
  const int full = PlayerConfig::playerConfig().maxHealth;
  a->battle.mode = GameMode::teams;
  bot->SetTeam(1);
  bobsCopy->SetTeam(1);
  brain->RealApplyDamage(bobsCopy, 12, 10, bobsCopy->transform().position(), AtHeight(1), Info());
  EXPECT_EQ(bot->health, full);
  brain->RealApplyDamage(bot, 12, 10, bot->transform().position(), AtHeight(1), Info());
  EXPECT_EQ(bot->health, full - 10);
  bobsCopy->SetTeam(0);
  brain->RealApplyDamage(bobsCopy, 12, 10, bobsCopy->transform().position(), AtHeight(1), Info());
  EXPECT_EQ(bot->health, full - 20);
}

TEST_F(BotDamage, ALethalHitDiesThroughTheServerWithItsHeadHit) {
  struct Case {
    const char* what;
    int16_t weaponType;
    float height;
    bool rockets;
    bool headHit;
  };
  const float head = bot->GetHeadHeight();
  const Case cases[] = {
      {"above the head", 12, head + 0.1f, false, true},
      {"body", 12, head - 0.1f, false, false},
      {"no weapon's", -1, head + 0.1f, false, false},
      {"a rocket", 12, head + 0.1f, true, false},
  };
  for (const Case& c : cases) {
    a->MakeCurrent();
    catalogue->weaponParams[12]->bulletGroup = c.rockets ? BulletGroup::rockets : BulletGroup::ammo;
    bobsCopy->currentWeapon_ = 12;
    b->battle.frags.clear();
    bot->health = 30;
    // Bob's hit came through the room: every client counted it against the bot.
    for (auto* copy : {bot, b->Copy(botId)}) copy->NoteDamage(bobsCopy->onlineId, 30, true);
    a->MakeCurrent();
    brain->RealApplyDamage(bobsCopy, c.weaponType, 30, Vector3::zero, AtHeight(c.height), Info());
    EXPECT_EQ(bot->health, 30) << c.what << ": the death is the server's, not lowered here";
    ASSERT_TRUE(FramesUntil([&] { return !b->battle.frags.empty() && bot->dead; }, 3)) << c.what;
    EXPECT_EQ(b->battle.frags[0].victim, b->Copy(botId)) << c.what;
    EXPECT_EQ(b->battle.frags[0].headHit, c.headHit) << c.what;
    a->MakeCurrent();
    // Damage reaching a dead bot is ignored.
    const int dead = bot->health;
    brain->RealApplyDamage(bobsCopy, 12, 5, Vector3::zero, AtHeight(1), Info());
    EXPECT_EQ(bot->health, dead);
    bot->Respawn();
    // The next case's hit comes after the respawn on every client.
    ASSERT_TRUE(FramesUntil([&] { return !bot->dead && !b->Copy(botId)->dead; }, 3));
  }
}

// Bob's client counts the bot's health by its own copy and may find a hit
// lethal that left health here: its announcement of the death holds on every
// client once Bob's hits reached the bot, or the two tables would split.
TEST_F(BotDamage, ADeathBobsClientAnnouncesAfterHisHitHoldsOnEveryClient) {
  b->MakeCurrent();
  bobs->GetNewWeapon(12, 60, 30, std::vector<int>{-1, -1, -1, -1, -1, -1, -1}, false, false, true);
  ASSERT_TRUE(FramesUntil([&] { return bobsCopy->heldWeaponId() == 12; }, 3));
  const engine::ValueArray death{Value(int16_t{100}), Value(false), Value(int16_t{12}), Value(bobId)};
  b->SendOn(botId, "SendDieViaServer", death);
  FramesUntil([] { return false; }, 0.5f);
  EXPECT_FALSE(bot->dead) << "no hit of Bob's yet";
  EXPECT_FALSE(b->Copy(botId)->dead);

  b->SendOn(botId, "_ApplyDamage2", {Value(int16_t{12}), Value(int16_t{15}), Value(PlayerScript::encodePosXZ({6, 1, 6})),
                                     Value(PlayerScript::encodePosXZ(bot->transform().position())), Value(int16_t{100})});
  ASSERT_TRUE(FramesUntil([&] { return bot->health == PlayerConfig::playerConfig().maxHealth - 15; }, 3));
  b->SendOn(botId, "SendDieViaServer", death);
  ASSERT_TRUE(FramesUntil([&] { return bot->dead && b->Copy(botId)->dead; }, 3));
  EXPECT_EQ(bot->facts.deadTimes, 1);
  EXPECT_EQ(b->Copy(botId)->facts.deadTimes, 1);
}

}  // namespace
}  // namespace vexel::bot_testing
