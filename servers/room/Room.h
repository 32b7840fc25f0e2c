#pragma once
// One room of the game server: its properties, actors, master client and
// event cache. Pure state and rules; RoomServer does the messaging.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/value/Hashtable.h"
#include "engine/value/Value.h"

namespace servers::room {

struct Actor {
  int number = 0;
  std::string userId;
  int conn = 0;  // 0 while inactive
  bool active = true;
  int64_t inactiveSince = 0;
  engine::Hashtable properties;  // 255 nick and the custom properties
};

struct CachedEvent {
  uint8_t code = 0;
  int sender = 0;
  int owner = 0;  // 0: the room's own entry
  bool hasContent = false;
  engine::Value content;
  bool reliable = true;
  uint8_t channel = 0;
  bool sealed = false;
};

constexpr size_t kMaxCachedEvents = 10000;
constexpr size_t kMaxProperties = 1000;

class Room {
 public:
  std::string name;
  std::string lobbyName;
  uint8_t lobbyType = 0;
  // Byte keys 255 (max players), 253 (open), 254 (visible), 250 (listed
  // keys), 247 (expected users), and the custom properties. 248 is `master`.
  engine::Hashtable properties;
  int master = 0;
  int nextActor = 1;
  int playerTtl = 0;     // ms; 0 = leavers are removed at once
  int emptyRoomTtl = 0;  // ms
  bool cleanupCache = true;
  bool suppressRoomEvents = false;
  bool publishUserId = false;
  // A password set at creation, kept only as a salted SHA-256 digest. The
  // properties show just "pw" = true; every join must offer the password.
  std::vector<uint8_t> passwordSalt, passwordDigest;
  std::map<int, Actor> actors;
  std::vector<CachedEvent> cache;
  int64_t emptySince = -1;  // when the room last had no actor keeping it alive

  int MaxPlayers() const;  // 0 = 255
  bool IsOpen() const;
  bool IsVisible() const;
  engine::StringArray ExpectedUsers() const;
  engine::StringArray ListedKeys() const;

  int ActiveCount() const;
  Actor* FindActor(int number);
  Actor* FindUser(const std::string& userId);
  // Active + inactive actors + expected users not in the room.
  int SlotsUsed() const { return SlotsUsed(ExpectedUsers()); }
  int SlotsUsed(const engine::StringArray& expected) const;
  // Whether `userId` may take a new slot.
  bool HasSlotFor(const std::string& userId) const;
  int LowestActive() const;
  engine::IntArray ActorNumbers() const;

  // The room-list entry (255, 253, 254, 252 and the listed custom keys).
  engine::Hashtable ListEntry() const;
  // Room properties as a join answer carries them.
  engine::Hashtable JoinProperties() const;
  // An actor's properties as `viewer` sees them.
  engine::Hashtable ActorProperties(const Actor& actor, int viewer) const;
  engine::Hashtable AllActorProperties(int viewer) const;

  // Drops the cache entries `owner` made (a removed actor, clean-up on).
  void DropCacheOf(int owner);
  // RemoveFromRoomCache: entries of `code` by an owner in `owners` (all when
  // null) whose content matches `filter` (all when absent).
  void RemoveCached(uint8_t code, const engine::IntArray* owners, const engine::Value* filter);
};

// Compare-and-set equality: the same kind and value; arrays by element,
// tables by keys and values, opaque customs by code and bytes.
bool SameValue(const engine::Value& a, const engine::Value& b);

}  // namespace servers::room
