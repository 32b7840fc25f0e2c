/*
 * Gives the team size of a game type as a number for code and as a caption for the playlist card.
 * The caption is derived from the number, except for the fixed texts of duel and the three modes
 * shown as a plain "10".
 */
#include "game/ui/play/PlaylistModePlay.h"

#include "engine/base/Log.h"
#include "game/battle/BattleTypes.h"

namespace vexel {

int PlaylistModePlay::GetMaxPlayersInTeamByGameType(GameType type) {
  switch (type) {
    case GameType::shooter:
    case GameType::gungame:
    case GameType::knives:
      return 10;
    case GameType::teams:
    case GameType::bomb:
    case GameType::clanwarBomb:
    case GameType::snipers:
    case GameType::random:
      return 5;
    case GameType::duel:
      return 1;
    case GameType::teamsBlitz:
    case GameType::clanwarBlitz:
      return 3;
    default:
      // A caller that sizes teams from this gets an empty team, not a crash.
      engine::Log::Error("Wrong gametype: " + std::string(GameTypeName(type)));
      return 0;
  }
}

std::string PlaylistModePlay::GetMaxPlayersByGameType(GameType type) {
  switch (type) {
    case GameType::shooter:
    case GameType::gungame:
    case GameType::knives:
      return "10";
    case GameType::duel:
      return "1x1";
    default:
      break;
  }
  // Lists the team modes first so that an unknown type gets 0 here without the error log of
  // GetMaxPlayersInTeamByGameType(). teamsBlitz gives 3 and so "3x3". A mode added to that switch
  // must be added here too, or its caption becomes the error text.
  const int team = type == GameType::teams || type == GameType::bomb || type == GameType::clanwarBomb ||
                           type == GameType::snipers || type == GameType::random || type == GameType::teamsBlitz ||
                           type == GameType::clanwarBlitz
                       ? GetMaxPlayersInTeamByGameType(type)
                       : 0;
  if (team == 0) return "Error: mode " + std::string(GameTypeName(type));
  return std::to_string(team) + "x" + std::to_string(team);
}

}  // namespace vexel
