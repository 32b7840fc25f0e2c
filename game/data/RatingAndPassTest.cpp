/*
 * Checks ranks, stored win results and lose points, the competitive lock and the battle pass
 * against a small fixed profile. The fixture gives each test its own empty preference store,
 * limits for a single game type and one season of three cards. Tests set profile fields directly
 * and then read the outcome through the profile's methods. The request tests queue a server answer
 * first, send the request and call Settle before they look at the result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/data/ProfileTesting.h"

namespace vexel::testing {
namespace {

class RatingAndPass : public ProfileFixture {
 protected:
  // The process id and the test name keep tests that run side by side from sharing a store.
  std::filesystem::path path_ = std::filesystem::temp_directory_path() /
                                ("vexel-rating-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
  RatingAndPass() {
    // Files left by an aborted run with the same process id would bring old values in, so they go
    // before the store opens.
    std::filesystem::remove(path_);
    std::filesystem::remove(std::filesystem::path(path_).concat(".lock"));
    engine::Prefs::Open(path_.string());
    RatingConfigObj::GametypeRatingLimits bomb;
    bomb.GameType = GameType::bomb;
    // These limits with the threshold of 500 give bomb the ranks 0 to 3.
    bomb.RatingLimits = {{100, RatingType::silver}, {200, RatingType::gold}};
    bomb.Top100Threshold = 500;
    gps->RatingConfig.RatingLimitsContainer = {bomb};
    // Ratings are indexed by game type, so the list must be long enough for slot 8, which a test
    // writes directly.
    gps->_playerRating.assign(20, 0);
    SeasonConfigObj season;
    for (int exp : {0, 100, 300}) {
      BPCardParamsObj card;
      card.experience = exp;
      card.item = {InventarType::money, 0, 5};
      season.cards.push_back(card);
    }
    // Only the middle card is given a VIP reward, so the VIP track can offer nothing but card 1.
    season.cards[1].itemVIP = {InventarType::coin, 0, 1};
    gps->seasonItems = {season};
  }
  ~RatingAndPass() override {
    // The store is closed before its files are removed.
    engine::Prefs::Close();
    std::filesystem::remove(path_);
    std::filesystem::remove(std::filesystem::path(path_).concat(".lock"));
  }
  // Ties the given Unix time to the engine's present running time, so the server clock starts from
  // a known value.
  void SetServerNow(double unix) { ss->SetServerTime(unix, engine::Time::realtimeSinceStartup()); }
};

TEST_F(RatingAndPass, RanksFromLimitsAndTheTop100Threshold) {
  // The pairs sit on both sides of each limit, and show that a rating equal to a limit already has
  // the higher rank.
  const std::pair<int, int> cases[] = {{99, 0}, {100, 1}, {199, 1}, {200, 2}, {499, 2}, {500, 3}};
  for (auto [rating, rank] : cases) EXPECT_EQ(gps->rankIntForRating(rating, GameType::bomb), rank) << rating;
  EXPECT_EQ(gps->rankIntForRating(5000, GameType::teams), 0);  // no limits
  EXPECT_EQ(gps->ratingRankLimits(-3, GameType::bomb), 100);
  EXPECT_EQ(gps->ratingRankLimits(2, GameType::bomb), 500);
  // Only bomb has limits here, so slot 8 has to be its rating for the expected 2: 250 lies between
  // the limit 200 and the threshold 500.
  gps->_playerRating[8] = 250;
  EXPECT_EQ(gps->MyMaxRank(), 2);
  // A number and a numeric text are both accepted. The first limit is now 300, so 250 falls back
  // to rank 0.
  gps->ParseRatingConfig(nlohmann::json::parse("[300, \"400\"]"));
  EXPECT_EQ(gps->rankIntForRating(250, GameType::bomb), 0);
  EXPECT_EQ(gps->ratingRankLimits(1, GameType::bomb), 400);
}

TEST_F(RatingAndPass, WinRateAndLosePointsLiveInTheStoredPreferences) {
  // One win more than the 16 bits hold, so the oldest must drop out.
  for (int i = 0; i < 17; ++i) gps->PushWinrate(true);
  EXPECT_FLOAT_EQ(gps->playerWinrate(), 16);  // only 16 results are kept
  gps->PushWinrate(false);
  EXPECT_FLOAT_EQ(gps->playerWinrate(), 15);
  EXPECT_EQ(engine::Prefs::GetInt("winrate"), gps->_playerWinrateStack);

  gps->EndGameLosePointAccrue = 2;
  gps->KdLosePointsAccrue = 1;
  gps->MaxLosePoints = 4;
  gps->RecalcLosePoints(EndGameType::lose, -1);  // +2 +1
  EXPECT_FLOAT_EQ(gps->CurrentLosePoints(), 3);
  // 3 + 2 + 1 would be 6; a killDeath of 0 adds its point as well.
  gps->RecalcLosePoints(EndGameType::lose, 0);  // capped at 4
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("playerlosepoints"), 4);
  // Each win with a positive killDeath takes 3 off: 4, 1, 0, 0.
  for (int i = 0; i < 3; ++i) gps->RecalcLosePoints(EndGameType::win, 5);
  EXPECT_FLOAT_EQ(gps->CurrentLosePoints(), 0);  // never below 0
}

TEST_F(RatingAndPass, CompetitiveLockIsCappedAtTheBanTime) {
  // This is midnight UTC at the start of 2025-01-02, which makes the stored text below easy to
  // check.
  SetServerNow(1735776000);
  const auto now = ss->getUTC();
  gps->set_competitiveIsLockedTime(now + std::chrono::hours(24 * 365));
  // 600 seconds is the record's default competitiveBanTime, which the fixture leaves alone.
  EXPECT_EQ(gps->competitiveIsLockedTime(), now + std::chrono::seconds(600));
  EXPECT_TRUE(gps->competitiveIsLocked());
  gps->SetCompetitiveIsLockedTime(30);
  EXPECT_EQ(gps->GetBanTimeSpan(), std::chrono::seconds(30));
  EXPECT_EQ(engine::Prefs::GetString("competitiveIsLockedTime"), "2025-01-02 00:00:30");
  // The cap limits only the future, so a past time is stored as given and the span turns negative.
  gps->set_competitiveIsLockedTime(now - std::chrono::seconds(1));
  EXPECT_FALSE(gps->competitiveIsLocked());
  EXPECT_LT(gps->GetBanTimeSpan().count(), 0);
}

TEST_F(RatingAndPass, BattlePassCardsAndLevels) {
  EXPECT_EQ(gps->BPCardExp(-1), 0);
  EXPECT_EQ(gps->BPCardExp(9), 300);
  // The level steps at exactly 100 and 300 and stays at 2 beyond the last card.
  const std::pair<int, int> levels[] = {{0, 0}, {99, 0}, {100, 1}, {299, 1}, {300, 2}, {5000, 2}};
  for (auto [exp, level] : levels) EXPECT_EQ(gps->GetBattlepassLevelFromExp(exp), level) << exp;

  std::vector<std::pair<std::string, bool>> marks;
  ProfileUi::hooks().toggleMark = [&](std::string_view m, bool on) { marks.emplace_back(m, on); };
  gps->battlepassExp = 0;
  gps->ToggleBattlepassMarker();  // nothing collected yet: set
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_TRUE(marks[0].second);

  gps->battlepassExp = 150;
  gps->bonusCollected = 0;
  gps->bonusCollectedVip = 0;
  // 150 has passed the cards at 0 and 100, so card 2 is next while card 1 is collectable.
  EXPECT_EQ(gps->GetNextBattlepassCard(true), 2);
  EXPECT_EQ(gps->GetCollectableBattlepassCard(false, true), 1);
  EXPECT_EQ(gps->GetCollectableBattlepassCard(true, true), 1);
  // Bought pass: only the VIP card collectable is offered.
  gps->nextBP = 2'000'000'000;
  gps->daysBP = 30;
  gps->inventarSpecItems[1] = 1'999'000'000;
  // A free mark of 300 covers all three cards, so the free track has none. The refresh is needed
  // because card 1 was cached above.
  gps->bonusCollected = 300;
  gps->RefreshBattlepassCards();
  EXPECT_EQ(gps->GetNextCollectableBattlepassCard(), 1);
  EXPECT_TRUE(gps->IsBattlepassActive(1'999'000'000));
  EXPECT_FALSE(gps->IsBattlepassActive(2'000'000'001));
}

TEST_F(RatingAndPass, CollectingACardAppliesOnlyAValidWholeAnswer) {
  gps->battlepassExp = 150;
  gps->playerMoney = 0;
  int done = 0;
  // In turn: a refused status, a gift list with one bad entry, a mark that is no number, and too
  // few fields. The good "$;5" beside the bad entry must not be granted alone.
  for (const char* bad : {"100^0^0^$;5", "100^0^1^$;5;i99999;1", "x^0^1^$;5", "100^0"}) {
    backend.AnswerWith(bad);
    gps->CollectBPCard([&] { ++done; }, 100, false);
    Settle();
  }
  EXPECT_EQ(gps->playerMoney, 0);
  EXPECT_EQ(gps->bonusCollected, 0);
  EXPECT_EQ(done, 0);
  backend.AnswerWith("100^0^1^$;5");
  gps->CollectBPCard([&] { ++done; }, 100, false);
  Settle();
  const auto form = LastForm();
  EXPECT_EQ(form.at("exp"), "100");
  EXPECT_EQ(form.at("vip"), "0");
  EXPECT_EQ(gps->playerMoney, 5);
  EXPECT_EQ(gps->bonusCollected, 100);
  // The counter is shared with the bad answers above, so 1 proves that only the valid one called
  // back.
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(Sent("battle_pass"));
}

TEST_F(RatingAndPass, GainRatingGrantsTheGiveList) {
  backend.AnswerWith(R"({"give": "$;7"})");
  gps->GainRating(3);
  Settle();
  EXPECT_EQ(LastForm().at("rating"), "3");
  EXPECT_EQ(gps->playerMoney, 7);
  // An answer without "give" must leave the 7 granted before as it was.
  backend.AnswerWith(R"({"nothing": 1})");
  gps->GainRating(3);
  Settle();
  EXPECT_EQ(gps->playerMoney, 7);
}

}  // namespace
}  // namespace vexel::testing
