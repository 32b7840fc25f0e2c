#include "game/data/ClanWarConfig.h"

#include "engine/base/Log.h"

namespace vexel {

int ClanWarConfig::GetMinimalPlayersCount(GameType gameType) const {
  for (const MinimalPlayersCountByGametype& entry : _teamMinCount) {
    if (entry.gametype == gameType) return entry.playersCount;
  }
  engine::Log::Error("There is no gameType for minimal players count");
  return 0;
}

}  // namespace vexel
