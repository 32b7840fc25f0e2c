// The local player's deeds of a match turned into bonuses, and at the end
// into experience, money, level and rating.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/OfferBox.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/RoomInfo.h"

namespace vexel {

using engine::Log;

// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives
// 4. NaN and the infinities give 0.
int32_t BattleControllerScript::RoundEven(float value) {
  const double d = std::nearbyint(static_cast<double>(value));
  if (!std::isfinite(d)) return 0;
  // Casting a double outside the int32_t range is undefined behaviour, so both ends are clamped
  // before the cast.
  if (d >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (d <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(d);
}

// The closed form of a geometric sum: the first frag is worth expForFrag and each further one 95%
// of the one before. With expForFrag 10, one frag gives 10 and three give 10 + 9.5 + 9.025 =
// 28.525, rounded to 29. The sum can't pass 20 times expForFrag.
int32_t BattleControllerScript::FragsToExp(int32_t frags, int32_t expForFrag) {
  const float worth = -(std::pow(0.95f, static_cast<float>(frags)) - 1.0f) * static_cast<float>(expForFrag) / 0.05f;
  return RoundEven(worth);
}

// Compares a counter before and after a change with every bonus on that variable. Without the
// trigger flag a bonus is earned once, on the step that crosses its need: for a need of 5, going
// from 4 to 6 awards it and from 6 to 7 doesn't. One step can earn several bonuses.
void BattleControllerScript::RecountBonuses(BonusVariableType bvt, int32_t lastValue, int32_t newValue) {
  if (newValue == 0) return;
  if (!Vexel::GPS) return;
  const int32_t delta = newValue - lastValue;
  const std::vector<BonusParams>& table = Vexel::GPS->bonusParams;
  // bonusesInRound runs parallel to the bonus table, so an index means the same bonus in both. It
  // only grows here, which keeps the counts already made.
  if (bonusesInRound.size() < table.size()) bonusesInRound.resize(table.size(), 0);
  for (size_t i = 0; i < table.size(); ++i) {
    const BonusParams& bonus = table[i];
    if (bonus.bonusVariable != bvt) continue;
    const bool awarded = (bonus.trigger && bonus.needForGetBonus >= delta) ||
                         (lastValue < bonus.needForGetBonus && bonus.needForGetBonus <= newValue);
    if (!awarded) continue;
    bonusesInRound[i] += 1;
    // Without a character the points are lost, but the bonus is still counted, shown and
    // broadcast.
    if (ps) ps->facts.points += bonus.experience;
    if (hud != nullptr) hud->ShowBonus(static_cast<int32_t>(i), newValue, gameType == GameType::gungame);
    BroadcastToRoot("GainBonus", engine::Value(static_cast<int32_t>(i)));
  }
}

// A null argument selects the broadcast without a parameter, so receivers of both forms can be
// reached through this one method.
void BattleControllerScript::BroadcastToRoot(std::string_view method, const engine::Value& arg) {
  if (!Vexel::OH) return;
  if (arg.IsNull()) {
    Vexel::OH->gameObject().BroadcastMessage(method, engine::SendMessageOptions::DontRequireReceiver);
  } else {
    Vexel::OH->gameObject().BroadcastMessage(method, arg, engine::SendMessageOptions::DontRequireReceiver);
  }
}

// The mode's own reward comes before the general one. The empty fallback is static because the
// method returns a reference, which must outlive the call.
const RewardBattleConfigObj& BattleControllerScript::rewardBattleConfig() {
  static const RewardBattleConfigObj none;
  const auto config = getGameConfig<GameTypeConfigObj>();
  if (config && config->rewardConfig) return *config->rewardConfig;
  return Vexel::GPS ? Vexel::GPS->rewardBattleConfig : none;
}

bool BattleControllerScript::isCompetitiveMatch() const {
  return (gameType == GameType::bomb || gameType == GameType::teamsBlitz) && !roomChoice.privateRoom();
}

// Fills two parallel lists, a texture and a caption per entry, so each push to one needs a push to
// the other. They are cleared first, so a private room or a missing character leaves both empty
// rather than with old entries.
void BattleControllerScript::SumRoundBonuses(EndGameType endGameType) {
  sumBonusesTex.clear();
  sumBonusesStr.clear();
  if (roomChoice.privateRoom() || !ps) return;
  if (endGameType == EndGameType::win && gameType == GameType::mission) {
    sumBonusesTex.push_back(Vexel::RM->mission);
    sumBonusesStr.push_back(Localize::T("mission_done"));
  }
  const std::vector<BonusParams>* table = Vexel::GPS ? &Vexel::GPS->bonusParams : nullptr;
  for (size_t i = 0; i < bonusesInRound.size(); ++i) {
    const int32_t count = bonusesInRound[i];
    if (count <= 0) continue;
    // A texture or name missing for an index leaves an empty entry, never a read past the end.
    const auto& textures = Vexel::RM->bonusTex;
    sumBonusesTex.push_back(i < textures.size() ? textures[i] : nullptr);
    std::string name;
    // The localized name wins, then the table's own name; with neither, the caption holds at most
    // the count.
    if (Localize::bonusName && i < Localize::bonusName->size()) {
      name = (*Localize::bonusName)[i];
    } else if (table != nullptr && i < table->size()) {
      name = (*table)[i].name;
    }
    // A bonus earned three times reads "name X3"; a single one has no suffix.
    if (count >= 2) name += " X" + std::to_string(count);
    sumBonusesStr.push_back(std::move(name));
  }
}

// Adds to the stored counters and leaves the character's collected map as it is, so a second call
// for the same match would add the same experience again.
void BattleControllerScript::SaveWeaponExp() {
  if (!ps || !Vexel::GPS) return;
  std::vector<int>& counters = Vexel::GPS->weaponExp.weaponExp;
  for (const auto& [weapon, exp] : ps->CollectedWeaponExp) {
    // Negative ids are specials (no weapon), unknown ids belong to no counter.
    if (weapon >= 0 && weapon < static_cast<int>(counters.size())) counters[static_cast<size_t>(weapon)] += exp;
  }
}

// Computes the result without writing it to the player's stored totals. The order of the steps
// decides the sums: base reward, perk, cap, VIP bonus, private room, doubling.
EndGameStats BattleControllerScript::CalcGameStats(EndGameType endGameType) {
  SumRoundBonuses(endGameType);
  GameParamsScript* gps = Vexel::GPS.get();
  const PlayerScript* character = ps.get();
  const int32_t points = character ? character->facts.points : 0;
  int32_t frags = character ? character->facts.frags : 0;
  int32_t deadTimes = character ? character->facts.deadTimes : 0;
  int32_t kills = character ? character->facts.kills : 0;
  int32_t exp = points;
  int32_t money = 0;
  // Leaving early still gives the points as experience, but no base reward and no money.
  if (endGameType != EndGameType::exit) {
    const RewardBattleConfigObj& reward = rewardBattleConfig();
    const float perPoint = gps ? gps->pointsToMoney : 0.0f;
    // The cast drops the fraction: 27 points at 0.15 make 4.05, so 4.
    money = reward.baseBucksReward + static_cast<int32_t>(perPoint * static_cast<float>(points));
    exp = points + reward.baseExpReward;
  }
  if (character && Vexel::IS && !Vexel::IS->chars.empty() && Vexel::IS->chars[0] &&
      Vexel::IS->chars[0]->setPerk == static_cast<CharPerk>(4)) {
    const float perk = gps ? gps->playerConfig.addMoneyPerk : 0.0f;
    money += RoundEven(perk * static_cast<float>(money));
  }
  // The cap comes from the general config even when the mode has its own reward. It applies before
  // the VIP bonus and the doubling, which may exceed it: 120 capped at 100, with a 50% bonus and
  // doubled, ends as 300.
  if (gps) money = std::min(money, gps->rewardBattleConfig.maxBucksReward);
  if (gps && gps->isVIP()) {
    const float v = static_cast<float>(gps->vipBonus) / 100.0f;
    exp += RoundEven(v * static_cast<float>(exp));
    money += RoundEven(v * static_cast<float>(money));
  }
  exp = std::max(exp, 0);
  const bool privateRoom = roomChoice.privateRoom();
  // Zeroed before the level is computed, so a private match can't raise it. Money is not among the
  // values reset.
  if (privateRoom) deadTimes = frags = exp = kills = 0;
  money = std::max(money, 0);
  // Either condition doubles the gains; both together still double them only once.
  if (OfferBox::special.count("drop") != 0 || (gps && gps->isModeX2())) {
    exp *= 2;
    money *= 2;
  }
  const int32_t playerExp = gps ? gps->playerExp : 0;
  // The level is looked up for the total after this match, so exp must be final by now.
  const int32_t newLevel = ObjectsHolderScript::GetLevel(playerExp + exp);
  Log::Info("endGameExp:" + std::to_string(exp));

  // The arguments go in pairs, the value before the match and then the gain.
  EndGameStats stats(playerExp, exp, gps ? gps->playerFrags : 0, frags, gps ? gps->playerMoney : 0, money,
                     gps ? gps->playerLevelIndex : 0, newLevel, bonusesInRound, kills, 0);
  stats.gameType = gameType;
  stats.endGameType = endGameType;
  if (character) stats.wexp = character->CollectedWeaponExp;
  stats.win = 0;
  stats.place = gameTypeController_ != nullptr ? gameTypeController_->RatingPlace() : 0;
  stats.deadTimes = deadTimes;
  stats.deltaRating = privateRoom ? 0 : CalcDeltaRating(endGameType);
  if (gps) {
    const std::vector<int> ratings = gps->playerRating();
    const auto index = static_cast<size_t>(gameType);
    // Ratings are indexed by the number of the game type; a type past the end of the list counts
    // as 0.
    stats.oldRating = index < ratings.size() ? ratings[index] : 0;
  }
  return stats;
}

// Works out the change from the result and the local player's position in playersInfo, so that
// list must be in its final order. Leaving or losing the connection costs the full base whatever
// the position.
int32_t BattleControllerScript::_CalcDeltaRatingWithoutRank(EndGameType egt) {
  const auto config = getGameConfig<GameTypeConfigObj>();
  const int32_t B = config ? config->ratingBase : 0;
  const float M = config ? config->ratingMin : 5.0f;
  if (egt == EndGameType::exit || egt == EndGameType::netError) return -B;
  const Room* room = DizuvoNetwork::room();
  const int32_t maxPlayers = room ? room->MaxPlayers() : 0;
  if (gameMode_ == GameMode::teams) {
    // Without a character the local player has no place in a team: no change.
    if (!ps) return 0;
    // p counts the teammates listed above the local player and n the whole team. If the player's
    // own row is missing, p falls back to 0, the best place.
    const int32_t team = ps->facts.team;
    int32_t p = 0, n = 0;
    bool met = false;
    for (const PlayerInfo* row : playersInfo) {
      const PlayerScript* c = row->ps.get();
      if (c == nullptr || c->facts.team != team) continue;
      if (c == ps.get()) met = true;
      if (!met) ++p;
      ++n;
    }
    if (!met) p = 0;
    const int32_t N = room ? maxPlayers / 2 : std::max(n, 2);
    // l is the part of B lost by place, from 0 for the first to B for the last. With B 20, M 5 and
    // ten places in the room, N is 5; the second of the team has l = 5, so a win gives 20 and a
    // defeat -10.
    const int32_t l = N - 1 == 0 ? 0 : RoundEven(static_cast<float>(p) / static_cast<float>(N - 1) * static_cast<float>(B));
    const auto m = static_cast<int32_t>(M);
    if (egt == EndGameType::win) return std::max(0, B + m - l);
    return -(l + m);
  }
  int32_t p = -1;
  for (size_t i = 0; i < playersInfo.size(); ++i) {
    if (ps && playersInfo[i]->ps.get() == ps.get()) {
      p = static_cast<int32_t>(i);
      break;
    }
  }
  // A player without a row counts as last, unlike in the team branch.
  if (p < 0) p = std::max(0, static_cast<int32_t>(playersInfo.size()) - 1);
  const int32_t N = room ? maxPlayers : std::max(static_cast<int32_t>(playersInfo.size()), 2);
  if (N - 1 == 0) return 0;
  const float b = static_cast<float>(B);
  // Falls evenly from +B for the first to -B for the last, whether the match was won or lost. With
  // B 20 and N 5 the places give 20, 10, 0, -10 and -20.
  return RoundEven(b * 2.0f * (1.0f - static_cast<float>(p) / static_cast<float>(N - 1)) - b);
}

int32_t BattleControllerScript::CalcDeltaRating(EndGameType egt) {
  if (egt == EndGameType::draw) return 0;
  const auto config = getGameConfig<GameTypeConfigObj>();
  const float limit = (config ? config->ratingMin : 5.0f) + static_cast<float>(config ? config->ratingBase : 0);
  const float a = static_cast<float>(_CalcDeltaRatingWithoutRank(egt));
  // Limits the size and keeps the sign. It matters when a team has more rows than N: with B 20, M
  // 5, N 5 and p 5 a defeat comes to -30 and is held at -25.
  float e = std::copysign(std::min(std::fabs(a), std::fabs(limit)), a);
  // The fine for leaving a competitive match replaces the computed value, so the limit above
  // doesn't apply to it.
  if ((egt == EndGameType::exit || egt == EndGameType::netError) && isCompetitiveMatch())
    e = -static_cast<float>(Vexel::GPS ? Vexel::GPS->RatingConfig.competitiveRatingFine : 0);
  return RoundEven(e);
}

}  // namespace vexel
