/*
 * Finds a game type's minimum team size by scanning the entries in order, so an earlier entry
 * hides a later one; the logging getter builds on the silent one.
 */
#include "game/data/ClanWarConfig.h"

#include "engine/base/Log.h"

namespace vexel {

std::optional<int> ClanWarConfig::FindMinimalPlayersCount(GameType gameType) const {
  for (const MinimalPlayersCountByGametype& entry : _teamMinCount) {
    if (entry.gametype == gameType) return entry.playersCount;
  }
  return std::nullopt;
}

int ClanWarConfig::GetMinimalPlayersCount(GameType gameType) const {
  if (const std::optional<int> count = FindMinimalPlayersCount(gameType)) return *count;
  engine::Log::Error("There is no gameType for minimal players count");
  return 0;
}

}  // namespace vexel
