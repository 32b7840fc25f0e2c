/*
 * Declares the room entry with its cached properties, and the joined room that adds setters on top
 * of it. Both share the same fields: InternalCacheProperties fills them from updates, and the
 * setters of Room write most of them directly while also passing the change to the peer. The
 * public fields can be written without informing the peer, so a change meant for other clients has
 * to go through a setter.
 */
#pragma once
// A room of the lobby list (RoomInfo) and the joined room (Room).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/value/Hashtable.h"
#include "game/net/RoomOptions.h"

namespace vexel {

class RoomInfo {
 public:
  RoomInfo(std::string name, const engine::Hashtable* properties);
  virtual ~RoomInfo() = default;

  const std::string& Name() const { return nameField; }
  const engine::Hashtable& CustomProperties() const { return customPropertiesField; }
  uint8_t MaxPlayers() const { return maxPlayersField; }
  bool IsOpen() const { return openField; }
  bool IsVisible() const { return visibleField; }
  bool IsPasswordProtected() const;

  // Applies a property update from a peer: the byte keys, then the string keys.
  void InternalCacheProperties(const engine::Hashtable* properties);
  std::string ToString() const;
  std::string ToStringFull() const;

  // Rooms are equal when their names are, whatever their properties, so an old and a refreshed
  // entry of one room compare equal.
  friend bool operator==(const RoomInfo& a, const RoomInfo& b) { return a.nameField == b.nameField; }

  // Set from an update; when it is true, the other keys of that update were not read.
  bool removedFromList = false;
  engine::Hashtable customPropertiesField;
  uint8_t maxPlayersField = 0;
  int32_t emptyRoomTtlField = 0;
  int32_t playerTtlField = 0;
  engine::StringArray expectedUsersField;
  bool openField = true;
  bool visibleField = true;
  bool autoCleanUpField = true;
  std::string nameField;
  int32_t masterClientIdField = 0;
  // Becomes true with the first update that carries a master client id and is not reset by later
  // ones.
  bool serverSideMasterClient = false;
  int32_t PlayerCountField = 0;  // "PlayerCount" of a lobby entry
  bool IsLocalClientInside = false;
};

class Room : public RoomInfo {
 public:
  Room(std::string name, const RoomOptions* options);

  int32_t MasterClientId() const { return masterClientIdField; }
  // Only stores the id; unlike an update through InternalCacheProperties it does not tell the peer
  // of the change.
  void SetMasterClientId(int32_t id) { masterClientIdField = id; }
  int32_t PlayerTtl() const { return playerTtlField; }
  int32_t EmptyRoomTtl() const { return emptyRoomTtlField; }
  // The length of the facade's player list.
  int32_t PlayerCount() const;

  void SetIsOpen(bool value);
  void SetIsVisible(bool value);
  void SetMaxPlayers(int32_t value);
  void SetPlayerTtl(int32_t value);
  void SetEmptyRoomTtl(int32_t value);
  void SetCustomProperties(const engine::Hashtable* propertiesToSet, const engine::Hashtable* expectedValues = nullptr,
                           bool webForward = false);
  void SetPropertiesListedInLobby(const engine::StringArray& keys);
  void SetExpectedUsers(const engine::StringArray& userIds);
  // Sends an empty list, still on condition that the current list matches the one known here.
  void ClearExpectedUsers() { SetExpectedUsers({}); }

  engine::StringArray PropertiesListedInLobby;
};

}  // namespace vexel
