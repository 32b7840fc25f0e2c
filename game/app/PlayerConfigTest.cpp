/*
 * Checks the initial values of the config structs, the choice of record behind
 * PlayerConfig::playerConfig(), and the filling of such structs from JSON. The loading tests
 * create an engine::LogCapture before they read anything, so they can assert on what the loader
 * logged as well as on the values. The record source is static state shared by the whole process,
 * so the test that installs one removes it before it ends.
 */
#include "game/app/PlayerConfig.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Record.h"
#include "engine/base/Log.h"
#include "game/app/ClanConfig.h"
#include "game/app/RankConfig.h"
#include "game/app/RewardBattleConfigObj.h"

namespace vexel {
namespace {

TEST(PlayerConfig, InitialValues) {
  PlayerConfig c;
  EXPECT_EQ(c.maxHealth, 100);
  EXPECT_EQ(c.runSpeed, 5.9f);
  EXPECT_EQ(c.thirdPersonOffset, engine::Vector3(0.5f, 0.0f, -1.5f));
  EXPECT_EQ(c.colliderCenter, engine::Vector3(0.0f, 0.84f, 0.0f));
  EXPECT_EQ(c.damageShake.Amplitude, 7.0f);
  EXPECT_EQ(c.damageShake.Duration, 0.1f);
  EXPECT_EQ(c.MinMaxFieldOfView.x, 45);
  EXPECT_EQ(c.MinMaxFieldOfView.y, 80);
  EXPECT_EQ(c.StandartFieldOfView, 45);
  EXPECT_EQ(c.DisconnectPlayerPing, 500);
  EXPECT_TRUE(c.killStreak.empty());
  EXPECT_TRUE(c.sunMat.empty());
}

TEST(PlayerConfig, ReachesTheProfilesRecordOrTheInitialOne) {
  PlayerConfig::SetSource(nullptr);
  EXPECT_EQ(PlayerConfig::playerConfig().maxArmor, 100);
  PlayerConfig mine;
  mine.maxArmor = 150;
  PlayerConfig* current = &mine;
  // The lambda refers to locals of this test and is asked again on every access, so changing
  // current is enough to switch records.
  PlayerConfig::SetSource([&] { return current; });
  EXPECT_EQ(&PlayerConfig::playerConfig(), &mine);
  current = nullptr;  // the profile is gone
  EXPECT_EQ(PlayerConfig::playerConfig().maxArmor, 100);
  PlayerConfig::SetSource(nullptr);
}

TEST(RankConfig, ConstructorTakesTheBotAssetOrder) {
  // Eight different values expose any swapped pair: stupidKd is the first member but the fourth
  // argument.
  RankConfig r(1.0f, 2.0f, 3.0f, 4, 5.0f, 6.0f, 7.0f, 8.0f);
  EXPECT_EQ(r.autoAimForce, 1.0f);
  EXPECT_EQ(r.autoAimForceStupid, 2.0f);
  EXPECT_EQ(r.seeTime, 3.0f);
  EXPECT_EQ(r.stupidKd, 4);
  EXPECT_EQ(r.accuracy, 5.0f);
  EXPECT_EQ(r.accuracyStupid, 6.0f);
  EXPECT_EQ(r.rotationXTime, 7.0f);
  EXPECT_EQ(r.shootDist, 8.0f);
}

TEST(AppRecords, ShippedRecordsLoadWithoutComplaint) {
  engine::LogCapture log;
  PlayerConfig player;
  ASSERT_TRUE(engine::Records::Load("config/PlayerConfig.json", player));
  EXPECT_EQ(player.maxHealth, 100);
  // A fresh PlayerConfig has an empty killStreak, so this shows that the file was really read;
  // maxHealth would be 100 either way.
  EXPECT_FALSE(player.killStreak.empty());
  EXPECT_FALSE(player.boneDeflectionParams.empty());
  ClanConfig clan;
  ASSERT_TRUE(engine::Records::Load("config/ClanConfig.json", clan));
  EXPECT_EQ(clan.CreateClanPrice, 2500);
  RewardBattleConfigObj reward;
  ASSERT_TRUE(engine::Records::Load("config/RewardBattleConfig.json", reward));
  EXPECT_GT(reward.maxBucksReward, 0);
  EXPECT_TRUE(log.entries().empty());
}

TEST(AppRecords, APartialRecordKeepsTheOtherInitialValues) {
  engine::LogCapture log;
  PlayerConfig c;
  // Covers a plain value, a nested object with only one of its fields, and a value of the wrong
  // type, which is logged under the given name and leaves the field alone.
  engine::Records::Read(nlohmann::json{{"maxHealth", 150}, {"damageShake", {{"Duration", 0.5}}}, {"runSpeed", "x"}}, c,
                        "tuning");
  EXPECT_EQ(c.maxHealth, 150);
  EXPECT_EQ(c.damageShake.Duration, 0.5f);
  EXPECT_EQ(c.damageShake.Amplitude, 7.0f);
  EXPECT_EQ(c.runSpeed, 5.9f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "tuning.runSpeed: expected a number"));
}

}  // namespace
}  // namespace vexel
