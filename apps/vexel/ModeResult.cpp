/*
 * Reads a battle's end out of its controller and turns it into the score line, the winner and the
 * ranking. The mode is recognised by the class of its controller, with the clan war asked first
 * because its scores come from the mode's own stats text and not from the team totals. These
 * readers need a living battle, so they run before the match is left, and the ranking has to be
 * done before the winner is asked for. The clan war helper works at the other end: it lends the
 * profile a clan before the room is entered and takes it back afterwards.
 */
#include "apps/vexel/ModeResult.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/core/World.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/BattleroyaleController.h"
#include "game/battle/modes/BombController.h"
#include "game/battle/modes/BunnyHopController.h"
#include "game/battle/modes/CaptureTheFlagController.h"
#include "game/battle/modes/ClanWar.h"
#include "game/battle/modes/DominatingController.h"
#include "game/battle/modes/DominatingPointScript.h"
#include "game/battle/modes/GunGameController.h"
#include "game/battle/modes/KnivesController.h"
#include "game/battle/modes/ShootingRangeController.h"
#include "game/battle/modes/Survival.h"
#include "game/data/Clans.h"
#include "game/data/GameParamsScript.h"
#include "game/player/PlayerScript.h"
#include "game/world/Target.h"

namespace vexel::app {

namespace {

std::string Teams(const BattleControllerScript& bcs) {
  const auto& t = bcs._teamScore;
  return "team 1 " + std::to_string(t[0]) + ", team 2 " + std::to_string(t[1]);
}

// The clans' ids and scores of a clan war, as its report carries them; empty elsewhere.
struct ClanScores {
  // Index 0 and 1 are the clans in the order of the stats text, which need not put the player's
  // own first.
  int id[2] = {0, 0}, score[2] = {0, 0};
};
// "9001;3;9002;1" gives the ids 9001 and 9002 with the scores 3 and 1. Empty for another mode, a
// missing controller or a text that does not yield four numbers; the callers then go on to their
// team and mode checks.
std::optional<ClanScores> ClanWarScores(BattleControllerScript& bcs) {
  GameTypeControllerBase* mode = bcs.gameTypeController_;
  if (dynamic_cast<GTClanWar*>(mode) == nullptr && dynamic_cast<ClanWarBlitz*>(mode) == nullptr) return std::nullopt;
  const std::optional<std::string> stats = mode->GetTeamStats();  // "clan;score;clan;score"
  ClanScores out;
  if (!stats || std::sscanf(stats->c_str(), "%d;%d;%d;%d", &out.id[0], &out.score[0], &out.id[1], &out.score[1]) != 4)
    return std::nullopt;
  return out;
}

// The offline rival has no clan object to ask, so its name is fixed here. The player's own clan is
// named from the profile, and another clan by its number, the same form the constructor below
// gives an online made-up clan.
std::string ClanName(int id) {
  if (id == OfflineClanWar::kRivalClan) return "Ravens";
  if (const GameParamsScript* gps = Vexel::GPS.get(); gps && gps->clan() && gps->clanId() == id)
    return gps->clan()->name;
  return "clan " + std::to_string(id);
}

// A row whose character is already gone counts as not alive.
int Alive(const BattleControllerScript& bcs) {
  int alive = 0;
  for (const PlayerInfo* row : bcs.playersInfo)
    if (row && row->ps && !row->ps->dead) ++alive;
  return alive;
}

// Three targets with 3, 0 and 1 hits read as hit 4 times, 2 of 3 struck. Without a current world
// the counts stay 0.
std::string RangeScore() {
  int hits = 0, struck = 0, targets = 0;
  if (engine::World* world = engine::World::current())
    for (const Target* target : world->FindObjectsOfType<Target>(true)) {
      ++targets;
      hits += target->hits;
      if (target->hits > 0) ++struck;
    }
  return "targets hit " + std::to_string(hits) + " times, " + std::to_string(struck) + " of " +
         std::to_string(targets) + " targets struck";
}

}  // namespace

// The controller is asked as well as the game mode, since a mode can have sides without being of
// the teams kind.
bool TwoSides(const BattleControllerScript& bcs) {
  return bcs.gameMode() == GameMode::teams ||
         (bcs.gameTypeController_ != nullptr && bcs.gameTypeController_->isTeamController());
}

// Both are cleared first, so a caller's old values never survive in a mode without sides.
void SideScores(BattleControllerScript& bcs, int (&sides)[2]) {
  sides[0] = sides[1] = 0;
  if (const std::optional<ClanScores> war = ClanWarScores(bcs)) {
    sides[0] = war->score[0];
    sides[1] = war->score[1];
  } else if (TwoSides(bcs)) {
    sides[0] = bcs._teamScore[0];
    sides[1] = bcs._teamScore[1];
  }
}

int TargetHits() {
  int hits = 0;
  if (engine::World* world = engine::World::current())
    for (const Target* target : world->FindObjectsOfType<Target>(true)) hits += target->hits;
  return hits;
}

// The first matching controller decides, so the general team and free-for-all lines must stay
// last. A null controller fails each cast and ends at those two.
std::string ModeScore(BattleControllerScript& bcs) {
  GameTypeControllerBase* mode = bcs.gameTypeController_;
  if (const std::optional<ClanScores> war = ClanWarScores(bcs))
    return std::string(dynamic_cast<GTClanWar*>(mode) ? "clan war, rounds won: " : "clan war: ") +
           ClanName(war->id[0]) + " " + std::to_string(war->score[0]) + ", " + ClanName(war->id[1]) + " " +
           std::to_string(war->score[1]);
  if (const auto* survival = dynamic_cast<const Survival*>(mode))
    return "waves survived " + std::to_string(survival->survivalWaveNum) + " of " +
           std::to_string(survival->survivalMaxWave());
  // Levels count from 0: level 0 with a final level of 9 reads as step 1 of 10.
  if (const auto* gungame = dynamic_cast<const GunGameController*>(mode))
    return "your ladder step " + std::to_string(gungame->_level + 1) + " of " + std::to_string(gungame->_finalLevel + 1);
  if (const auto* knives = dynamic_cast<const KnivesController*>(mode))
    return "your kills " + std::to_string(knives->_killCnt) + " of the " + std::to_string(bcs.gameMaxScore()) +
           " that end the match";
  // A battle that has not ended compares unequal to a win and reads as not reached.
  if (dynamic_cast<const BunnyHopController*>(mode))
    return bcs.endedAs == EndGameType::win ? "the exit reached" : "the exit not reached";
  if (dynamic_cast<const ShootingRangeController*>(mode)) return RangeScore();
  if (dynamic_cast<const CaptureTheFlagController*>(mode)) return "flags captured: " + Teams(bcs);
  if (dynamic_cast<const BombController*>(mode)) return "rounds won: " + Teams(bcs);
  if (const auto* domination = dynamic_cast<const DominatingController*>(mode)) {
    int held[2] = {0, 0};
    // A point's team outside 0 and 1 is held by neither side; the check also keeps the index
    // inside the array.
    for (const auto& point : domination->dpss)
      if (point && point->teamCaptured() >= 0 && point->teamCaptured() < 2) ++held[point->teamCaptured()];
    return "points held at the end: team 1 " + std::to_string(held[0]) + ", team 2 " + std::to_string(held[1]) +
           "; score " + Teams(bcs);
  }
  if (dynamic_cast<const BattleroyaleController*>(mode)) return "survivors " + std::to_string(Alive(bcs));
  if (bcs.gameMode() == GameMode::teams) return "team totals: " + Teams(bcs);
  return "free-for-all: no score beyond the table";
}

// Expects the table already ranked by RankRows, because without sides the first row is the winner.
// The outcome is the local player's, as OutcomeName words it, and only the cooperative modes use
// it.
std::string ModeWinner(BattleControllerScript& bcs, const std::vector<BattleRow>& table, const std::string& outcome) {
  if (const std::optional<ClanScores> war = ClanWarScores(bcs)) {
    if (war->score[0] == war->score[1]) return "draw";
    return ClanName(war->id[war->score[0] > war->score[1] ? 0 : 1]);
  }
  if (dynamic_cast<const ShootingRangeController*>(bcs.gameTypeController_)) return "nobody (practice)";
  if (bcs.gameMode() == GameMode::cooperative) return outcome == "win" ? "the players" : "nobody";
  if (TwoSides(bcs)) {
    const auto& t = bcs._teamScore;
    if (t[0] == t[1]) return "draw";
    const int side = t[0] > t[1] ? 0 : 1;
    // A side of one, as in a duel, is its player.
    const auto members = std::count_if(table.begin(), table.end(), [side](const BattleRow& r) { return r.team == side; });
    // May be the end of the table; it is read only when exactly one row has the side.
    const auto one = std::find_if(table.begin(), table.end(), [side](const BattleRow& r) { return r.team == side; });
    return members == 1 ? one->name : "team " + std::to_string(side + 1);
  }
  return table.empty() ? "nobody" : table.front().name;
}

// Must run before ModeWinner, which takes the first row. Other modes keep the order and places
// they came with.
void RankRows(BattleControllerScript& bcs, std::vector<BattleRow>& table) {
  if (dynamic_cast<const BattleroyaleController*>(bcs.gameTypeController_) == nullptr) return;
  // A death gives the place as the score, the first to die the largest; a survivor has none yet.
  std::stable_sort(table.begin(), table.end(), [](const BattleRow& a, const BattleRow& b) {
    // A survivor's 0 sorts as place 1: scores 3, 0, 2 become 0, 2, 3. The sort is stable, so
    // several survivors keep their order from the match table.
    return (a.score == 0 ? 1 : a.score) < (b.score == 0 ? 1 : b.score);
  });
  // The places were numbered in the old order and have to follow the new one.
  for (size_t i = 0; i < table.size(); ++i) table[i].place = static_cast<int>(i) + 1;
}

// Built before the room is entered, so that the clan is in the profile when the war starts.
// Online, side 1 gets clan 9102.
OfflineClanWar::OfflineClanWar(int gameType, bool online, int side)
    : war_(gameType == static_cast<int>(GameType::clanwarBomb) ||
           gameType == static_cast<int>(GameType::clanwarBlitz)) {
  GameParamsScript* gps = Vexel::GPS.get();
  // A player with a real clan keeps it; lent_ stays false, so GiveBack will not clear it.
  if (!war_ || gps == nullptr || gps->clanId() != 0) return;
  auto clan = std::make_shared<data::ClanInfo>();
  // Two new players sharing one made-up clan would leave the war without a rival.
  clan->id = !online ? kOwnClan : side >= 0 ? kSideClan + side : kOwnClan + gps->playerId;
  // Named as the rival client names it, so that the clients' summaries read alike.
  clan->name = online ? "clan " + std::to_string(clan->id) : "Foxes";
  gps->set_clan(std::move(clan));
  lent_ = true;
}

// Covers a match that stops early and never reaches the call in ReadResult.
OfflineClanWar::~OfflineClanWar() { GiveBack(); }

// Can be called again without effect, as the flag is cleared the first time; the destructor relies
// on this.
void OfflineClanWar::GiveBack() {
  if (GameParamsScript* gps = Vexel::GPS.get(); lent_ && gps) gps->set_clan(nullptr);
  lent_ = false;
}

// EnterBattle calls this on each check for the battle's beginning, since the controller may not be
// there yet. False means try again; true also covers a mode that is no clan war and needs no
// rival.
bool OfflineClanWar::RegisterRival(BattleControllerScript* bcs) {
  if (!war_ || registered_) return true;
  GameTypeControllerBase* mode = bcs ? bcs->gameTypeController_ : nullptr;
  if (auto* bomb = dynamic_cast<GTClanWar*>(mode)) {
    bomb->RegisterClan(kRivalClan, 0);
  } else if (auto* blitz = dynamic_cast<ClanWarBlitz*>(mode)) {
    blitz->RegisterClan(kRivalClan, 0);
  } else {
    return false;
  }
  // Set only after a controller took the clan, so earlier failed tries do not stop a later one.
  registered_ = true;
  return true;
}

}  // namespace vexel::app
