#pragma once
// Clan-war rules; the profile answer may put a changed copy in place.
#include <optional>
#include <string_view>
#include <vector>

#include "game/data/GameType.h"

namespace vexel {

class ClanWarConfig {
 public:
  static constexpr std::string_view kRecordType = "ClanWarConfig";

  struct MinimalPlayersCountByGametype {
    GameType gametype = GameType::dynamic;
    int playersCount = 0;
    template <class F>
    void Fields(F& f) {
      f("gametype", gametype);
      f("playersCount", playersCount);
    }
  };

  std::vector<MinimalPlayersCountByGametype> _teamMinCount{{GameType::clanwarBomb, 5}, {GameType::clanwarBlitz, 3}};
  float warmupTime = 30.0f;
  int LoopMinutes = 360;
  int BattleMinutes = 30;

  // The first entry's count for the type. A type without an entry logs
  // "There is no gameType for minimal players count" and gives 0.
  int GetMinimalPlayersCount(GameType gameType) const;
  // The same without the log line; nullopt for a type without an entry.
  std::optional<int> FindMinimalPlayersCount(GameType gameType) const;

  template <class F>
  void Fields(F& f) {
    f("_teamMinCount", _teamMinCount);
    f("warmupTime", warmupTime);
    f("LoopMinutes", LoopMinutes);
    f("BattleMinutes", BattleMinutes);
  }
};

}  // namespace vexel
