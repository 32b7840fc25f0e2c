#pragma once
// The game types; the values travel in room properties and index per-type tables.
#include <cstdint>

namespace vexel {

enum class GameType : std::int32_t {
  dynamic = 0,  // the current play-list mode
  survival = 1,
  shooter = 2,
  teams = 4,
  mission = 5,
  captureTheFlag = 6,
  dominating = 7,
  bomb = 8,
  clanwarBomb = 9,
  gungame = 10,
  knives = 11,
  snipers = 12,
  bunnyhop = 13,
  random = 14,
  duel = 15,
  battleroyale = 16,
  shootingRange = 17,
  teamsBlitz = 18,
  clanwarBlitz = 19,
};

}  // namespace vexel
