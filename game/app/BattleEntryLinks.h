#pragma once
// What the app root reaches of the room, the back end, the profile and the
// running battle when it takes the client into a battle. The battle library
// installs these; a missing entry logs once and gives a default.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/value/Hashtable.h"

namespace vexel {

class PhotonPrefabPool;

// The running battle as the root's next-map flow sees it.
class RootBattleView {
 public:
  virtual ~RootBattleView() = default;
  virtual int gameEndTime() const = 0;
  virtual bool ended() const = 0;
  virtual void EndGameLost() = 0;
  virtual bool statsSent() const = 0;
  virtual void SetProcessEnd() = 0;
  virtual bool hasLocalPlayer() const = 0;
};

struct BattleEntryLinks {
  // The joined room's name; none outside a room.
  std::function<std::optional<std::string>()> roomName;
  // The joined room's local property table; null outside a room.
  std::function<engine::Hashtable*()> roomProperties;
  // Sends room properties to everybody.
  std::function<void(const engine::Hashtable&)> setRoomProperties;
  std::function<bool()> offlineMode;
  std::function<bool()> insideLobby;
  std::function<bool()> isMasterClient;
  std::function<void()> sendOutgoingCommands;
  std::function<void(bool running)> setMessageQueueRunning;
  // Removes the local player's "t" and "t0".
  std::function<void()> clearLobbyTeam;
  std::function<int()> roomMaxPlayers;
  // The master's next map: the room's size for the game type, listed again.
  std::function<void(int maxPlayers)> reopenRoom;
  // Every player's (or only the local player's) buffered calls and objects.
  std::function<void()> clearPlayersObjects;
  std::function<void()> clearLocalPlayerObjects;
  std::function<void()> leaveRoom;
  std::function<std::shared_ptr<PhotonPrefabPool>()> networkedPool;
  // A mission's map id and type; none for an unknown mission.
  std::function<std::optional<std::pair<std::string, int>>(int missionId)> mission;
  std::function<void(const std::string& text, const engine::Color& color)> printMessage;
  std::function<void()> downloadGameData;
  // Asset packs are still being loaded.
  std::function<bool()> packsPending;
  // The profile's game-type rows: their "prefix" and game type, and the room size.
  std::function<std::vector<std::pair<std::string, int>>()> gameTypePrefixes;
  std::function<int(int gameType)> playersMax;
  std::function<float()> secondsToStartNewRound;
  // A server-code letter's value (the room name's game type and sub-type).
  std::function<int(char letter)> decodeServerCode;
  // The online manager's room bookkeeping.
  std::function<void(const std::string& room)> joinedRoom;
  std::function<void(const std::string& room)> leftRoom;
  // The running battle, null outside one.
  std::function<RootBattleView*()> battle;
};

}  // namespace vexel
