#pragma once
// The playlist card's team-size tables by game type.
#include <string>

#include "game/data/GameType.h"

namespace vexel {

class PlaylistModePlay {
 public:
  // "10", "5x5", "1x1", "3x3", or "Error: mode " and the enum name.
  static std::string GetMaxPlayersByGameType(GameType type);
  // Players per team; another type logs "Wrong gametype: …" and gives 0.
  static int GetMaxPlayersInTeamByGameType(GameType type);
};

}  // namespace vexel
