#pragma once
// The battle's shared enumerations and the arithmetic every client must do
// alike: the room seed and server-time differences.
#include <cstdint>
#include <string_view>

#include "game/data/EndGameStats.h"
#include "game/data/GameMode.h"
#include "game/data/GameType.h"
#include "game/net/NetTypes.h"

namespace vexel {

enum class GameProcess : int32_t { start = 0, game = 1, restart = 2, end = 3 };
inline const char* GameProcessName(GameProcess p) {
  switch (p) {
    case GameProcess::start:
      return "start";
    case GameProcess::game:
      return "game";
    case GameProcess::restart:
      return "restart";
    case GameProcess::end:
      return "end";
  }
  return "unknown";
}
enum class SubGameType : int32_t {
  auto_ = 0,
  closed = 2,
  botpve = 3,
  botbalance = 4,
  botbalance_closed = 6,
  deepLink = 10
};

GameMode GameModeFromGameType(GameType type);
// The result report's word for an end.
std::string_view stringByGameType(EndGameType type);
// The analytics name of a game type ("shooting_range" for the shooting range).
std::string_view GameTypeName(GameType type);
// Whether a mode controller exists for the type (0, 3 and above 19 have none).
bool HasModeController(GameType type);

// The seed of decisions every client makes alike: the server-code letters 4
// and 5 of the room name; 0 for a name shorter than six characters.
int32_t RoomSeed(std::string_view roomName);

// Milliseconds from `start` to `now` on the wrapping counter; a start ahead
// of `now` counts as just begun.
uint32_t ElapsedServerMs(uint32_t now, uint32_t start);

}  // namespace vexel
