#pragma once
// What a match's mode makes of its end, for the main job's result block: the
// mode's own score, its winner and the table in its ranking order; and the
// two made-up clans an offline clan war is fought between.
#include <memory>
#include <string>
#include <vector>

#include "apps/vexel/OfflineBattle.h"

namespace vexel {
class BattleControllerScript;
namespace data {
class ClanInfo;
}
}  // namespace vexel

namespace vexel::app {

// One line: team totals, rounds, flags, points, waves, ladder step, kills to
// the limit, the exit, targets hit, survivors or the clans' scores.
std::string ModeScore(BattleControllerScript& bcs);

// The player, team or clan that won; "draw" or "nobody" where none did.
std::string ModeWinner(BattleControllerScript& bcs, const std::vector<BattleRow>& table, const std::string& outcome);

// Whether the mode plays two sides (capture the flag's counts as a shooter game, yet has two).
bool TwoSides(const BattleControllerScript& bcs);
// The two sides' scores: the clans' in a clan war, else the teams'; 0 where the mode has no sides.
void SideScores(BattleControllerScript& bcs, int (&sides)[2]);
// Every hit the scene's range targets took.
int TargetHits();

// Puts the rows in the mode's ranking order where the match table's differs:
// battle royale's by place, the last survivor first.
void RankRows(BattleControllerScript& bcs, std::vector<BattleRow>& table);

// An offline clan war between the player's clan (a made-up one when the
// profile has none, given back at the end) and a made-up rival clan, which
// takes its slot once the war's controller is up. Online the rival is another
// client: the clients of one side share its made-up clan (kSideClan + side),
// and a client without a side has its own (kOwnClan + player id).
class OfflineClanWar {
 public:
  static constexpr int kOwnClan = 9001, kRivalClan = 9002, kSideClan = 9101;
  OfflineClanWar(int gameType, bool online, int side = -1);
  ~OfflineClanWar();
  OfflineClanWar(const OfflineClanWar&) = delete;
  OfflineClanWar& operator=(const OfflineClanWar&) = delete;

  // Registers the rival with the war's controller, once; false while there is none.
  bool RegisterRival(BattleControllerScript* bcs);
  // The lent clan goes back once the match is reported, before the menu's clan
  // chat would ask the chat server for a channel of a clan that does not exist.
  void GiveBack();

 private:
  bool war_ = false, registered_ = false, lent_ = false;
};

}  // namespace vexel::app
