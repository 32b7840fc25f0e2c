/*
 * Plain records that carry the caller's choices to the room, matchmaking, friend and event
 * operations. They hold data and a few small tests, and check nothing themselves. Optional members
 * keep "not given" apart from "given but empty", so code reading them must test for presence
 * first.
 */
#pragma once
// Option and parameter records handed to the room operations of a peer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/value/Hashtable.h"
#include "game/net/NetTypes.h"

namespace vexel {

struct TypedLobby {
  std::string Name;
  LobbyType Type = LobbyType::Default;

  // Both conditions are needed: a named lobby of the default type is not the default lobby.
  bool IsDefault() const { return Type == LobbyType::Default && Name.empty(); }
  std::string ToString() const;
  static const TypedLobby Default;
};

struct TypedLobbyInfo : TypedLobby {
  int32_t PlayerCount = 0;
  int32_t RoomCount = 0;
};

struct RoomOptions {
  RoomOptions();  // clean-up follows the facade's autoCleanUpPlayerObjects

  bool isVisibleField = true;
  bool isOpenField = true;
  uint8_t MaxPlayers = 0;
  int32_t PlayerTtl = 0;
  int32_t EmptyRoomTtl = 0;
  // The constructor replaces this initial value with the facade's setting.
  bool cleanupCacheOnLeaveField = true;
  // Absent means the Room constructor applies nothing. Byte keys in this table can override the
  // plain options above.
  std::optional<engine::Hashtable> CustomRoomProperties;
  // Names of custom properties, not values; Room copies them to PropertiesListedInLobby.
  engine::StringArray CustomRoomPropertiesForLobby;
  std::optional<engine::StringArray> Plugins;
  bool suppressRoomEventsField = false;
  bool publishUserIdField = false;
  bool deleteNullPropertiesField = false;

  bool IsVisible() const { return isVisibleField; }
  bool IsOpen() const { return isOpenField; }
  bool CleanupCacheOnLeave() const { return cleanupCacheOnLeaveField; }
  bool PublishUserId() const { return publishUserIdField; }
  bool DeleteNullProperties() const { return deleteNullPropertiesField; }
};

struct EnterRoomParams {
  std::string RoomName;
  std::shared_ptr<RoomOptions> Options;  // "RoomOptions"; null when none was given
  std::optional<TypedLobby> Lobby;
  std::optional<engine::Hashtable> PlayerProperties;
  bool OnGameServer = true;
  bool CreateIfNotExists = false;
  bool RejoinOnly = false;
  std::optional<engine::StringArray> ExpectedUsers;
  std::string Password;
};

struct OpJoinRandomRoomParams {
  std::optional<engine::Hashtable> ExpectedCustomRoomProperties;
  uint8_t ExpectedMaxPlayers = 0;
  MatchmakingMode MatchingType = MatchmakingMode::FillRoom;
  std::optional<TypedLobby> Lobby;  // "TypedLobby"
  std::string SqlLobbyFilter;
  std::optional<engine::StringArray> ExpectedUsers;
};

struct FindFriendsOptions {
  bool CreatedOnGs = false;
  bool Visible = false;
  bool Open = false;
  // Packs the choices into one bit each: CreatedOnGs and Open together give 1 | 4 = 5, and no
  // choice gives 0.
  int32_t ToIntFlags() const { return (CreatedOnGs ? 1 : 0) | (Visible ? 2 : 0) | (Open ? 4 : 0); }
};

struct RaiseEventOptions {
  EventCaching CachingOption = EventCaching::DoNotCache;
  uint8_t InterestGroup = 0;
  std::optional<engine::IntArray> TargetActors;  // explicit receivers; none = by Receivers
  ReceiverGroup Receivers = ReceiverGroup::Others;
  uint8_t SequenceChannel = 0;
  bool ForwardToWebhook = false;
  bool Encrypt = false;

  static const RaiseEventOptions Default;
  // Replaces every field, so TargetActors from an earlier event does not carry over when the
  // object is reused.
  void Reset() { *this = Default; }
};

struct FriendInfo {
  std::string UserId;
  bool IsOnline = false;
  std::string Room;

  const std::string& Name() const { return UserId; }
  // Both parts count: a friend who is offline is not in a room even if Room still holds a name.
  bool IsInRoom() const { return IsOnline && !Room.empty(); }
  std::string ToString() const;
};

}  // namespace vexel
