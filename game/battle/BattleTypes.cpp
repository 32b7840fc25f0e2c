/*
 * Turns the numbers of game types and match results into modes and names, and derives a room's
 * seed and the elapsed server time from raw values. The functions keep no state and don't depend
 * on each other. Unknown values get a fallback instead of an error.
 */
#include "game/battle/BattleTypes.h"

#include "game/backend/ServerScript.h"

namespace vexel {

GameMode GameModeFromGameType(GameType type) {
  switch (static_cast<int32_t>(type)) {
    case 1:
    case 5:
    case 13:
      return GameMode::cooperative;
    case 4:
    case 7:
    case 8:
    case 9:
    case 12:
    case 14:
    case 15:
    case 18:
    case 19:
      return GameMode::teams;
    default:
      return GameMode::shooter;
  }
}

std::string_view stringByGameType(EndGameType type) {
  switch (type) {
    case EndGameType::draw: return "draw";
    case EndGameType::exit: return "leave";
    case EndGameType::lose: return "lose";
    case EndGameType::netError: return "net_error";
    case EndGameType::win: return "win";
  }
  return "leave";
}

// Number 3 is a gap in the numbering, and 0 has no controller either.
bool HasModeController(GameType type) {
  const int32_t t = static_cast<int32_t>(type);
  return t >= 1 && t <= 19 && t != 3;
}

std::string_view GameTypeName(GameType type) {
  static constexpr std::string_view kNames[] = {
      "dynamic", "survival", "shooter", "3", "teams", "mission", "captureTheFlag", "dominating", "bomb",
      "clanwarBomb", "gungame", "knives", "snipers", "bunnyhop", "random", "duel", "battleroyale",
      "shooting_range", "teamsBlitz", "clanwarBlitz"};
  // A negative number becomes a huge index, so the one comparison below covers both ends.
  const auto index = static_cast<size_t>(static_cast<int32_t>(type));
  return index < std::size(kNames) ? kNames[index] : std::string_view("unknown");
}

// The seed comes from the fifth and sixth characters: "abcdEFgh" decodes "EF". Shorter names give
// 0.
int32_t RoomSeed(std::string_view roomName) {
  if (roomName.size() < 6) return 0;
  return ServerScript::DecodeServerCode(roomName.substr(4, 2));
}

// Survives the wrap of the counter: from 4294967290 to 10 is 16 ms. A start slightly ahead of now
// gives 0, so spans must stay below 2^31 ms, about 24 days.
uint32_t ElapsedServerMs(uint32_t now, uint32_t start) {
  const uint32_t elapsed = now - start;  // modulo 2^32
  return static_cast<int32_t>(elapsed) < 0 ? 0u : elapsed;
}

}  // namespace vexel
