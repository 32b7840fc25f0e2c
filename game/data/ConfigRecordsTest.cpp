/*
 * Tests the game's configuration records in two ways. The plain tests build records in code and
 * check their initial values and lookups. The ShippedRecords tests load the JSON files through
 * engine::Records and check chosen contents, the subclass built and the log. Some records reach
 * outside data through static hooks; a test that sets one clears it before its locals go away.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/assets/Record.h"
#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "game/data/BattleRoyaleConfigObj.h"
#include "game/data/BattleRoyaleHelper.h"
#include "game/data/BombConfigObj.h"
#include "game/data/CardConfigObj.h"
#include "game/data/ClanWarConfig.h"
#include "game/data/DominatingConfigObj.h"
#include "game/data/FlashbangConf.h"
#include "game/data/GravityModeConfig.h"
#include "game/data/GunGameConfigObj.h"
#include "game/data/BotConfig.h"
#include "game/data/MatchmakeConfig.h"
#include "game/data/RareCaseConfigObj.h"
#include "game/data/RatingConfigObj.h"
#include "game/data/SeasonConfigObj.h"
#include "game/data/SurvivalConfigObj.h"

namespace vexel {
namespace {

using Cases = RareCaseConfigObj::Cases;

// These values matter beyond fresh objects: a field that a file leaves out keeps its initial
// value, as the GunGame record shows for ratingMin further down.
TEST(GameTypeConfigs, FreshRecordsHoldTheInitialValues) {
  EXPECT_EQ(GunGameConfigObj().ratingMin, 5.0f);
  EXPECT_EQ(GravityModeConfig().ratingMin, 5.0f);
  EXPECT_EQ(GravityModeConfig().gravity, -5.0f);
  EXPECT_EQ(GunGameConfigObj().KnifeId, 19);
  EXPECT_EQ(BombConfigObj().maxBalance, 16000);
  EXPECT_EQ(SurvivalConfigObj().maxConcurrentZombies, 5);
  EXPECT_EQ(BattleRoyaleConfigObj().descentTime, 20.0f);
  EXPECT_EQ(DominatingConfigObj().timeToCapture, 5.0f);
  EXPECT_EQ(MatchmakeConfig().waitLobbyTimeClanwar, 60.0f);
  EXPECT_EQ(FlashbangConf().MaxEffectDistance, 15.0f);
  EXPECT_EQ(GameTypeConfigObj().rewardConfig, nullptr);
}

TEST(ClanWarConfig, MinimalPlayersByGameType) {
  ClanWarConfig fresh;
  EXPECT_EQ(fresh.GetMinimalPlayersCount(GameType::clanwarBomb), 5);
  EXPECT_EQ(fresh.GetMinimalPlayersCount(GameType::clanwarBlitz), 3);
  // The capture starts after the two successful lookups, so the line found below belongs to the
  // failing one.
  engine::LogCapture log;
  EXPECT_EQ(fresh.GetMinimalPlayersCount(GameType::bomb), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "There is no gameType for minimal players count"));
  // The first entry of a type wins.
  fresh._teamMinCount.push_back({GameType::clanwarBomb, 9});
  EXPECT_EQ(fresh.GetMinimalPlayersCount(GameType::clanwarBomb), 5);
}

// flatRares spreads a case's list over ten slots indexed by the rarity's number, with 0 for a
// rarity the list lacks. The flag picks the spin list instead of the display list.
TEST(RareCaseConfig, FlatRaresByKind) {
  RareCaseConfigObj c;
  c.keyCase = {{RareType::standart, 50}, {RareType::rare, 30}, {RareType::rare, 35}, {RareType::secret, 1}};
  c.spinKeyCase = {{RareType::epic, 12.5f}};
  std::array<float, 10> display = c.flatRares(Cases::keyCase, false);
  // standart is slot 0, rare slot 2 and secret slot 9. Of the two rare entries, 30 is overwritten
  // by 35; they are not added up.
  EXPECT_EQ(display, (std::array<float, 10>{50, 0, 35, 0, 0, 0, 0, 0, 0, 1}));  // the later rare wins
  EXPECT_EQ(c.flatRares(Cases::keyCase, true), (std::array<float, 10>{0, 0, 0, 12.5f, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(c.flatRares(Cases::rubyCase, false), (std::array<float, 10>{}));
  for (bool spin : {false, true}) {
    // The flat case ignores the record's own lists and the spin flag: seven rarities get 14 each,
    // slots 0 to 5 and 9.
    EXPECT_EQ(c.flatRares(Cases::flatCase, spin), (std::array<float, 10>{14, 14, 14, 14, 14, 14, 0, 0, 0, 14}));
  }
  EXPECT_EQ(RareCaseConfigObj::getFlatRareCase().size(), 7u);
  engine::LogCapture log;
  // Rarity 12 lies outside the ten slots, so it must be skipped and logged while the entry after
  // it still counts.
  c.freeCase = {{static_cast<RareType>(12), 5}, {RareType::uncommon, 7}};
  EXPECT_EQ(c.flatRares(Cases::freeCase, false), (std::array<float, 10>{0, 7, 0, 0, 0, 0, 0, 0, 0, 0}));
  // An unknown case gives all zeros and logs the second of the two errors counted below.
  EXPECT_EQ(c.flatRares(static_cast<Cases>(40), false), (std::array<float, 10>{}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

TEST(RatingConfig, LimitsComeFromTheProfilesRecord) {
  RatingConfigObj profiles;
  // The two bomb entries differ in threshold and limits, so the results show which of them a
  // lookup uses.
  profiles.RatingLimitsContainer = {{GameType::bomb, {{0, RatingType::unranked}, {1000, RatingType::silver}}, 2800},
                                    {GameType::bomb, {}, 1},
                                    {GameType::teamsBlitz, {}, 2700}};
  RatingConfigObj other;  // owns the overload object, holds nothing
  // The hook holds a reference to the local record, so it has to be cleared before this test ends.
  RatingConfigObj::SetSource([&] { return &profiles; });
  // The answer is 2800 although this object's own container is empty: the lookup goes through the
  // source, and the first bomb entry wins over the one with 1.
  EXPECT_EQ(other.RatingLimitsByType.GetTop100Threshold(GameType::bomb), 2800);
  // The lookups take the game type as a plain number too: 18 is teamsBlitz, and 8 below is bomb.
  EXPECT_EQ(other.RatingLimitsByType.GetTop100Threshold(18), 2700);
  ASSERT_NE(other.RatingLimitsByType[GameType::bomb], nullptr);
  EXPECT_EQ(other.RatingLimitsByType[8]->size(), 2u);
  EXPECT_EQ(other.RatingLimitsByType[GameType::duel], nullptr);
  // An unknown type gives -1 as threshold but a null pointer as limit list, so callers have to
  // test for both.
  EXPECT_EQ(other.RatingLimitsByType.GetTop100Threshold(GameType::duel), -1);
  other.RatingLimitsByType.FillTop100Threshold(GameType::duel, 5);  // no entry: nothing
  EXPECT_EQ(other.RatingLimitsByType.GetTop100Threshold(GameType::duel), -1);
  other.RatingLimitsByType.FillTop100Threshold(GameType::bomb, 3000);
  // The write went through the other object into the source's record, and into its first bomb
  // entry only.
  EXPECT_EQ(profiles.RatingLimitsContainer[0].Top100Threshold, 3000);
  EXPECT_EQ(profiles.RatingLimitsContainer[1].Top100Threshold, 1);
  RatingConfigObj::SetSource(nullptr);
  EXPECT_EQ(other.RatingLimitsByType.GetTop100Threshold(GameType::bomb), -1);  // no profile
}

TEST(SeasonConfig, DividerFollowsTheBattlePass) {
  SeasonConfigObj season;
  bool pass = false;
  // The check captures pass by reference and is asked at each call, so flipping the variable
  // changes the next result without setting the hook again.
  SeasonConfigObj::SetBattlepassCheck([&] { return pass; });
  EXPECT_EQ(season.MatchExpDivider(), 50.0f);
  pass = true;
  // With the pass the divider shrinks to three quarters: 50 * 0.75 = 37.5, and after the setter 40
  // * 0.75 = 30.
  EXPECT_EQ(season.MatchExpDivider(), 37.5f);
  season.SetMatchExpDivider(40);
  season.SetExpPriceMultiplier(2);
  EXPECT_EQ(season.MatchExpDivider(), 30.0f);
  // The pass is still on here, yet the price multiplier comes back unscaled.
  EXPECT_EQ(season.ExpPriceMultiplier(), 2.0f);
  SeasonConfigObj::SetBattlepassCheck(nullptr);
  // Without a check the season counts as played without the pass, so the plain 40 returns.
  EXPECT_EQ(season.MatchExpDivider(), 40.0f);
}

class ShippedRecords : public ::testing::Test {
 protected:
  // Shared records are cached, so each test starts with an empty cache and reads the files itself,
  // with any complaint landing in its own log capture.
  void SetUp() override { engine::Records::ClearCache(); }
  void TearDown() override { engine::Records::ClearCache(); }
};

TEST_F(ShippedRecords, TheBotsSettingsNameMoreBotsThanARoomHoldsAndTheRankRecordMirrorsThem) {
  engine::LogCapture log;
  const BotConfig bots = engine::Records::Load<BotConfig>(BotConfig::kRecord);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
  const std::set<std::string> names(bots.botNames.begin(), bots.botNames.end());
  // A set drops duplicates, so equal sizes prove that no bot name occurs twice.
  EXPECT_EQ(names.size(), bots.botNames.size());
  EXPECT_GT(names.size(), 64u);
  EXPECT_EQ(bots.onlineBotsPerPlayer, 4);
  EXPECT_EQ(bots.offlinePlayersMax, 8);
  // The rank record repeats fields of the bot settings; a field that getRankConfig failed to copy
  // would show up here as a difference.
  const BotConfig::RankConfig rank = bots.getRankConfig();
  EXPECT_EQ(rank.stupidKd, bots.stupidKd);
  EXPECT_EQ(rank.autoAimForce, bots.autoAimForce);
  EXPECT_EQ(rank.autoAimForceStupid, bots.autoAimForceStupid);
  EXPECT_EQ(rank.seeTime, bots.seeTime);
  EXPECT_EQ(rank.accuracy, bots.accuracy);
  EXPECT_EQ(rank.accuracyStupid, bots.accuracyStupid);
  EXPECT_EQ(rank.rotationXTime, bots.rotationXTime);
  EXPECT_EQ(rank.shootDist, bots.shootDist);
}

TEST_F(ShippedRecords, EveryRecordLoadsWithoutComplaint) {
  // Declared first so that it covers all the loads below; the loop at the end reports what it
  // caught.
  engine::LogCapture log;
  EXPECT_FALSE(engine::Records::Load<RatingConfigObj>("config/RatingConfig.json").RatingLimitsContainer.empty());
  EXPECT_FALSE(engine::Records::Load<RareCaseConfigObj>("config/RareCaseConfig.json").spinCompetitive.empty());
  EXPECT_EQ(engine::Records::Load<ClanWarConfig>("config/ClanWarConfig.json").GetMinimalPlayersCount(GameType::clanwarBlitz), 3);
  EXPECT_EQ(engine::Records::Load<MatchmakeConfig>("config/MatchmakeConfig.json").waitLobbyTime, 30.0f);
  EXPECT_GT(engine::Records::Load<FlashbangConf>("config/FlashbangConf.json").fullflashtime, 0.0f);
  EXPECT_EQ(engine::Records::Load<CardConfigObj>("config/CardConfig.json").drop.size(), 2u);

  SeasonConfigObj season = engine::Records::Load<SeasonConfigObj>("config/seasons/Season1.json");
  ASSERT_EQ(season.cards.size(), 5u);
  // Card ids must equal their positions, starting from 0, so inserting a card in the file means
  // renumbering those after it.
  for (size_t i = 0; i < season.cards.size(); ++i) EXPECT_EQ(season.cards[i].id, static_cast<int>(i));
  EXPECT_EQ(season.cards[1].item.typeItem, InventarType::none);
  EXPECT_EQ(season.cards[1].itemVIP.count, 1);
  EXPECT_TRUE(season.cards[2].itemVIP.IsStattrack);

  for (const char* name : {"Shooter", "Teams", "Duel", "TeamsBlitz", "Bomb", "Dominating", "GunGame", "Gravity",
                           "BattleRoyale", "Survival"}) {
    // Loading through the base type is enough here; the subclass that each file names is checked
    // in the next test.
    EXPECT_NE(engine::Records::Shared<GameTypeConfigObj>(std::string("config/gametypes/") + name + ".json"), nullptr)
        << name;
  }
  // Fails once per captured entry and prints its message, so a broken file shows its own complaint
  // and not just a count.
  for (const auto& e : log.entries()) ADD_FAILURE() << e.message;
}

TEST_F(ShippedRecords, GameTypeRecordsBuildTheirSubclass) {
  // The load asks for the base type and the file decides the subclass. The cast gives null if a
  // different one was built, hence the ASSERT before the fields are read.
  auto bomb = std::dynamic_pointer_cast<BombConfigObj>(engine::Records::Shared<GameTypeConfigObj>("config/gametypes/Bomb.json"));
  ASSERT_NE(bomb, nullptr);
  EXPECT_TRUE(bomb->isCompetitiveMode);
  EXPECT_EQ(bomb->startBalance, 800);
  ASSERT_NE(bomb->rewardConfig, nullptr);  // written in place
  EXPECT_EQ(bomb->rewardConfig->maxBucksReward, 500);

  auto blitz = engine::Records::Shared<GameTypeConfigObj>("config/gametypes/TeamsBlitz.json");
  ASSERT_NE(blitz, nullptr);
  // The Blitz record must not be built as a bomb record; a successful cast here would mean the
  // wrong type.
  EXPECT_EQ(std::dynamic_pointer_cast<BombConfigObj>(blitz), nullptr);
  // A reference by name shares the one reward record.
  EXPECT_EQ(blitz->rewardConfig, engine::Records::Shared<RewardBattleConfigObj>("config/RewardBattleConfig.json"));

  auto royale =
      std::dynamic_pointer_cast<BattleRoyaleConfigObj>(engine::Records::Shared<GameTypeConfigObj>("config/gametypes/BattleRoyale.json"));
  ASSERT_NE(royale, nullptr);
  EXPECT_EQ(royale->zoneMovement.size(), 5u);
  EXPECT_EQ(royale->resps[2].weaponGroup, WeaponGroup::assault);

  auto survival =
      std::dynamic_pointer_cast<SurvivalConfigObj>(engine::Records::Shared<GameTypeConfigObj>("config/gametypes/Survival.json"));
  ASSERT_NE(survival, nullptr);
  EXPECT_EQ(survival->waves[1].zombies[1].zombie, "monsters/Spitter");

  auto gun = std::dynamic_pointer_cast<GunGameConfigObj>(engine::Records::Shared<GameTypeConfigObj>("config/gametypes/GunGame.json"));
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->weapon.front().weaponGroup, WeaponGroup::pistol);
  EXPECT_EQ(gun->ratingMin, 5.0f);  // the file leaves it out
}

// The helper refers to a scene object through a Ref, which must lead back to the very same object.
// The world is declared first and so outlives the references taken from it.
TEST(BattleRoyaleHelper, HoldsSceneParts) {
  engine::testing::World world;
  auto& zone = world.Spawn("zone");
  auto& helper = world.Spawn("helper").AddComponent<BattleRoyaleHelper>();
  helper.zone = engine::Ref<engine::SceneObject>(&zone);
  helper.zoneCenter = {{1, 0, 2}, {5, 0, -3}};
  EXPECT_EQ(helper.zone.get(), &zone);
  EXPECT_EQ(helper.zoneCenter.size(), 2u);
}

}  // namespace
}  // namespace vexel
