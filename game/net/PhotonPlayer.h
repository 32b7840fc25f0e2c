#pragma once
// A player of the current room (the local player exists outside rooms too).
// Peers keep players by shared_ptr; a Value carries one as a PlayerHandle.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/value/Hashtable.h"

namespace vexel {

class PhotonPlayer : public std::enable_shared_from_this<PhotonPlayer> {
 public:
  PhotonPlayer(bool isLocal, int32_t actorID, std::string name);
  PhotonPlayer(bool isLocal, int32_t actorID, const engine::Hashtable& properties);

  int32_t ID() const { return actorID; }
  const std::string& NickName() const { return nameField; }
  const std::string& name() const { return nameField; }
  // Refused for a remote player; the local player's name goes to the facade.
  void SetNickName(const std::string& value);
  bool IsMasterClient() const;
  // CustomProperties plus key 255 = the nick name.
  engine::Hashtable AllProperties() const;

  // Applies at once when unchecked or not online; a checked write of an online
  // player changes the local copy only when the server echoes it.
  void SetCustomProperties(const engine::Hashtable* propertiesToSet, const engine::Hashtable* expectedValues = nullptr,
                           bool webForward = false);

  static std::shared_ptr<PhotonPlayer> Find(int32_t id);
  static std::shared_ptr<PhotonPlayer> Get(int32_t id) { return Find(id); }
  std::shared_ptr<PhotonPlayer> GetNext() const { return GetNextFor(actorID); }
  static std::shared_ptr<PhotonPlayer> GetNextFor(int32_t currentId);
  static std::shared_ptr<PhotonPlayer> GetNextFor(const PhotonPlayer* player) {
    return player != nullptr ? GetNextFor(player->ID()) : nullptr;
  }

  // For the peers.
  void InternalCacheProperties(const engine::Hashtable* properties);
  void InternalChangeLocalID(int32_t newID, const std::string& userId);
  std::string ToString() const;

  friend bool operator==(const PhotonPlayer& a, const PhotonPlayer& b) { return a.actorID == b.actorID; }

  int32_t actorID = -1;
  std::string nameField;
  std::string UserId;
  bool IsLocal = false;
  bool IsInactive = false;
  engine::Hashtable CustomProperties;
  engine::Value TagObject;
};

using PlayerPtr = std::shared_ptr<PhotonPlayer>;

// A player inside a Value (network callbacks, RPC arguments). On the wire it is
// the actor number (4 bytes, big-endian); reading looks the number up in the
// active peer's actor table.
struct PlayerHandle {
  static constexpr uint8_t kCustomCode = 'P';
  PlayerPtr player;

  void Serialize(std::vector<uint8_t>& out) const;
  static std::optional<PlayerHandle> Deserialize(std::span<const uint8_t> bytes);
  friend bool operator==(const PlayerHandle& a, const PlayerHandle& b) {
    return a.player == b.player || (a.player && b.player && *a.player == *b.player);
  }
  std::string ToString() const { return player ? player->ToString() : "null player"; }
};

engine::Value ToValue(const PlayerPtr& player);
// The player a Value holds, or null.
PlayerPtr PlayerOf(const engine::Value& value);

}  // namespace vexel
