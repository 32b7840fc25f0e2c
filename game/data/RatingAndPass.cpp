// Ranks from ratings, the win rate and lose points kept on the device, the
// competitive lock, and the battle-pass season's cards, collection and VIP.
#include <algorithm>
#include <bit>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Localize.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ProfileUi.h"

namespace vexel {
using data::TryConvert;
namespace {

// Each lock comparison below takes its present time from here, so both sides use one clock: the
// server's while a ServerScript exists, otherwise the device's, cut to whole seconds.
std::chrono::sys_seconds ServerUtc() {
  if (const ServerScript* ss = Vexel::SS.get()) return ss->getUTC();
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

// gmtime_r keeps the text in UTC whatever the device's time zone. The 32 bytes hold the 19
// characters and the terminator.
std::string DateTimeText(std::chrono::sys_seconds t) {
  const std::time_t tt = static_cast<std::time_t>(t.time_since_epoch().count());
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace

// --- Ranks ---

int GameParamsScript::rankIntForRating(int rating, GameType gameType) const {
  // Leaving here without limits also keeps the -1 threshold of a type with no entry from counting
  // as reached.
  const auto* limits = RatingConfig.RatingLimitsByType[gameType];
  if (limits == nullptr) return 0;
  // The rank is the index of the first limit above the rating, so the limits must ascend. A rating
  // equal to a limit has passed it: with limits 100 and 200, 199 gives 1 and 200 gives 2.
  for (size_t i = 0; i < limits->size(); ++i)
    if ((*limits)[i].ratingRankLimits > rating) return static_cast<int>(i);
  // Past the last limit the threshold adds one more rank: with two limits and a threshold of 500,
  // 499 gives 2 and 500 gives 3.
  const int threshold = RatingConfig.RatingLimitsByType.GetTop100Threshold(gameType);
  return static_cast<int>(limits->size()) + (rating >= threshold ? 1 : 0);
}

std::string GameParamsScript::rankTextForRating(int rating, GameType gameType) const {
  const int rank = rankIntForRating(rating, gameType);
  const auto& names = Localize::RankName;
  // The rank can't be negative, so only the upper bound is checked; absent or too few names give
  // empty text.
  return names && rank < static_cast<int>(names->size()) ? (*names)[static_cast<size_t>(rank)] : std::string();
}

int GameParamsScript::ratingRankLimits(int i, GameType gameType) const {
  const auto* limits = RatingConfig.RatingLimitsByType[gameType];
  // A negative index reads the first limit. One past the end falls through to the top threshold,
  // which bounds the last ordinary rank, or is -1 for a type without an entry.
  i = std::max(i, 0);
  if (limits != nullptr && i < static_cast<int>(limits->size())) return (*limits)[static_cast<size_t>(i)].ratingRankLimits;
  return RatingConfig.RatingLimitsByType.GetTop100Threshold(gameType);
}

int GameParamsScript::playerRank(GameType gameType) const {
  // The unsigned cast turns a negative type into a huge index, so the one bound check covers both
  // ends and the rating counts as 0.
  const auto index = static_cast<size_t>(gameType);
  return rankIntForRating(index < _playerRating.size() ? _playerRating[index] : 0, gameType);
}

int GameParamsScript::MyMaxRank() const { return std::max(playerRank(GameType::bomb), playerRank(GameType::teamsBlitz)); }

void GameParamsScript::ParseRatingConfig(const nlohmann::json& limits) {
  if (!limits.is_array()) return;
  // Value k overwrites limit k of every game type. Surplus values are ignored, and limits beyond
  // the array keep what they had.
  for (size_t k = 0; k < limits.size(); ++k)
    for (auto& entry : RatingConfig.RatingLimitsContainer)
      if (k < entry.RatingLimits.size()) entry.RatingLimits[k].ratingRankLimits = TryConvert::ToInt32(limits[k]);
}

void GameParamsScript::GainRating(int ratingBonus) {
  RequestJSON(static_cast<int>(ServerRequestCode::GainRating), {{"rating", std::to_string(ratingBonus)}},
              [](const nlohmann::json& answer) {
                if (!answer.is_object() || !answer.contains("give") || !answer["give"].is_string()) return;
                const auto list = FastInventar::TryParseMultiple(answer["give"].get<std::string>(), true);
                InventoryScript* is = Vexel::IS.get();
                // The screens are told to update only once the whole list has parsed and been
                // granted.
                if (!list || is == nullptr || !is->giveMultiple(*list, true)) return;
                for (const char* b : {"ItemsCubesUpdate", "WeaponsUpdate", "NotifyUpdate"}) Vexel::SendMonoMessage(b);
              },
              false);
}

// --- Win rate and lose points ---

void GameParamsScript::PushWinrate(bool win) {
  int& stack = _playerWinrateStack;
  // The newest result enters at bit 0 and the mask drops the seventeenth: sixteen wins (0xffff)
  // followed by a loss become 0xfffe, which counts 15.
  stack = ((stack << 1) & 0xfffe) | (win ? 1 : 0);
  engine::Prefs::SetInt("winrate", stack);
  // -1 marks the cached count as stale, so the next playerWinrate() counts again.
  _playerWinrate = -1;
}

float GameParamsScript::playerWinrate() {
  // The result is the number of wins among the last 16 results, from 0 to 16, not a fraction.
  if (_playerWinrate == -1) _playerWinrate = std::popcount(static_cast<unsigned>(_playerWinrateStack) & 0xffffu);
  return static_cast<float>(_playerWinrate);
}

float GameParamsScript::CurrentLosePoints() const { return engine::Prefs::GetFloat(LOSE_POINTS_KEY, 0.0f); }

void GameParamsScript::SetCurrentLosePoints(float value) { engine::Prefs::SetFloat(LOSE_POINTS_KEY, value); }

void GameParamsScript::RecalcLosePoints(EndGameType endGameType, int killDeath) {
  float points = 0;
  // An outcome that is neither lose nor win moves only the kill/death part.
  if (endGameType == EndGameType::lose) points += EndGameLosePointAccrue;
  if (endGameType == EndGameType::win) points -= EndGameLosePointAccrue;
  // A killDeath of exactly 0 adds points, like a negative one.
  points += killDeath > 0 ? -KdLosePointsAccrue : KdLosePointsAccrue;
  points += CurrentLosePoints();
  // std::clamp needs its bounds in order, so a negative MaxLosePoints is raised to 0 first.
  SetCurrentLosePoints(std::clamp(points, 0.0f, std::max(0.0f, MaxLosePoints)));
}

// --- Competitive lock ---

void GameParamsScript::set_competitiveIsLockedTime(std::chrono::sys_seconds value) {
  // A lock can't reach further than competitiveBanTime from now: with 600, a value a year ahead
  // becomes ten minutes. Past values go through unchanged and so end the lock.
  const auto cap = ServerUtc() + std::chrono::seconds(RatingConfig.competitiveBanTime);
  _competitiveIsLockedTime = std::min(value, cap);
}

// The last second still counts as locked.
bool GameParamsScript::competitiveIsLocked() const { return _competitiveIsLockedTime >= ServerUtc(); }

void GameParamsScript::SetCompetitiveIsLockedTime(int seconds) {
  engine::Log::Info("Competitive ban time " + std::to_string(seconds));
  // Going through the setter applies the cap, so the text stored next is the capped time and not
  // the requested one.
  set_competitiveIsLockedTime(ServerUtc() + std::chrono::seconds(seconds));
  engine::Prefs::SetString("competitiveIsLockedTime", DateTimeText(_competitiveIsLockedTime));
}

std::chrono::seconds GameParamsScript::GetBanTimeSpan() const {
  // The minimum time is passed on as the minimum span, because subtracting the clock from it would
  // overflow.
  if (_competitiveIsLockedTime == std::chrono::sys_seconds::min()) return std::chrono::seconds::min();
  return _competitiveIsLockedTime - ServerUtc();
}

// --- Battle pass ---

bool GameParamsScript::IsBattlepassActive(double localNow) const {
  // Both ends are inclusive, and localNow must be on the same clock as nextBP.
  return localNow >= BattlepassStartTime() && localNow <= nextBP;
}

const SeasonConfigObj* GameParamsScript::CurrentSeason() const {
  // An unknown currentSeasonIndex falls back to the first season, so callers get null only when
  // there are no seasons. The pointer leads into seasonItems and ends with any change that
  // reallocates it.
  for (const SeasonConfigObj& s : seasonItems)
    if (s.SeasonIndex == currentSeasonIndex) return &s;
  return seasonItems.empty() ? nullptr : &seasonItems.front();
}

int GameParamsScript::BPCardExp(int cardIndex) const {
  const SeasonConfigObj* season = CurrentSeason();
  if (cardIndex < 0 || season == nullptr || season->cards.empty()) return 0;
  // An index past the end reads the last card: with three cards, 9 gives the experience of card 2.
  const size_t i = std::min(static_cast<size_t>(cardIndex), season->cards.size() - 1);
  return season->cards[i].experience;
}

int GameParamsScript::GetBattlepassLevelFromExp(int exp) const {
  const SeasonConfigObj* season = CurrentSeason();
  if (exp < 1 || season == nullptr) return 0;
  int level = 0;
  // Card 0 is the start and earns no level. The loop stops at the first card not reached, so
  // experience must ascend: with 0, 100 and 300, 299 gives level 1.
  for (size_t i = 1; i < season->cards.size() && season->cards[i].experience <= exp; ++i) ++level;
  return level;
}

int GameParamsScript::GetNextBattlepassCard(bool refresh) {
  // Only a value of 1 or more counts as cached; a 0 is worked out again on each call.
  if (_nextBattlepassCard >= 1 && !refresh) return _nextBattlepassCard;
  const SeasonConfigObj* season = CurrentSeason();
  if (season == nullptr) return _nextBattlepassCard = 0;
  size_t i = 0;
  while (i < season->cards.size() && season->cards[i].experience <= battlepassExp) ++i;
  // This is the first card still out of reach: with 0, 100 and 300, an experience of 150 gives 2.
  // When every card is reached it equals the card count, one past the last index.
  return _nextBattlepassCard = static_cast<int>(i);
}

int GameParamsScript::GetCollectableBattlepassCard(bool isVip, bool refresh) {
  int& cache = isVip ? _nextCollectableVipCard : _nextCollectableFreeCard;
  if (cache >= 1 && !refresh) return cache;
  cache = 0;
  const SeasonConfigObj* season = CurrentSeason();
  if (season == nullptr) return 0;
  // The collected mark is an experience value, not a card index: cards at or below it count as
  // taken.
  const int collected = isVip ? bonusCollectedVip : bonusCollected;
  for (size_t i = 0; i < season->cards.size(); ++i) {
    const BPCardParamsObj& card = season->cards[i];
    const ItemStruct& reward = isVip ? card.itemVIP : card.item;
    // With cards at 0, 100 and 300, a mark of 0 and an experience of 150 offer card 1; a mark of
    // 300 offers nothing, which is returned as 0.
    if (reward.typeItem != InventarType::none && card.experience > collected && card.experience <= battlepassExp)
      return cache = static_cast<int>(i);
  }
  return 0;
}

int GameParamsScript::GetNextCollectableBattlepassCard() {
  const int f = GetCollectableBattlepassCard(false, false);
  if (!IsBattlepassBought()) return f;
  const int v = GetCollectableBattlepassCard(true, false);
  // 0 means no card, so the smaller index is right only when both tracks have one. Otherwise the
  // larger picks the track that does: 0 and 1 give 1.
  return f > 0 && v > 0 ? std::min(f, v) : std::max(f, v);
}

void GameParamsScript::RefreshBattlepassCards() {
  // Positive cached cards are returned as they are, so this must follow a change of battlepassExp
  // or of either collected mark.
  GetCollectableBattlepassCard(true, true);
  GetCollectableBattlepassCard(false, true);
  GetNextBattlepassCard(true);
}

void GameParamsScript::ToggleBattlepassMarker() {
  const int n = GetNextCollectableBattlepassCard();
  // The marker also shows while neither track has a collected mark, even if no card is ready yet.
  const bool on = (n != 0 && battlepassExp >= BPCardExp(n)) || (bonusCollected == 0 && bonusCollectedVip == 0);
  ProfileUi::ToggleMark("BattlePass_marker", on);
}

void GameParamsScript::CollectBPCard(std::function<void()> done, int cardExperience, bool isVip) {
  ProfileUi::Call(ProfileUi::hooks().beginLightLoading, "beginLightLoading");
  // The card is named to the server by its experience, not its index. The answer is split at '^'
  // into the new mark, the track, a status and the gifts, as in "100^0^1^$;5".
  Request(static_cast<int>(ServerRequestCode::CollectBattlepass),
          {{"exp", std::to_string(cardExperience)}, {"vip", isVip ? "1" : "0"}},
          [this, done = std::move(done)](const std::string& answer) {
            const auto f = StringExtensions::Split(answer, '^');
            // A refused answer changes nothing and does not call done.
            if (f.size() < 4 || f[2] != "1") {
              engine::Log::Info("Not valid card.Server answer " + answer);
              return;
            }
            // The whole answer is read before any of it is applied.
            const bool vip = f[1] == "1";
            const auto mark = TryConvert::ReadInt32(f[0]);
            const auto list = FastInventar::TryParseMultiple(f[3], true);
            InventoryScript* is = Vexel::IS.get();
            if (!mark || !list || is == nullptr) {
              engine::Log::Error("GameParamsScript: malformed battle-pass answer, nothing applied: " + answer);
              return;
            }
            // The card is read before the mark moves, as the refresh below replaces the cached
            // index. Analytics gets it counted from 1.
            const int card = GetCollectableBattlepassCard(vip, false);
            // The grant comes before the mark, so a failed grant leaves the card collectable.
            if (!is->giveMultiple(*list, true)) return;
            SendAnalyticsEvent("battle_pass", {{vip ? "vip" : "free", engine::Value(card + 1)}}, true);
            (vip ? bonusCollectedVip : bonusCollected) = *mark;
            if (done) done();
            // The mark has just moved; without a refresh the old positive index would still be
            // offered.
            RefreshBattlepassCards();
            for (const char* b : {"ItemsCubesUpdate", "WeaponsUpdate", "NotifyUpdate"}) Vexel::SendMonoMessage(b);
          },
          false);
}

bool GameParamsScript::isVIP() const {
  // The comparison is strict, so VIP has already ended at the moment vipEnd itself.
  return static_cast<double>(vipEnd) > OwnershipClock();
}

}  // namespace vexel
