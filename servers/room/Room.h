#pragma once
// One room of the game server: its properties, actors, master client and
// event cache. Pure state and rules; RoomServer does the messaging.
#include <cstdint>
#include <functional>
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
  bool confirmed = false;  // the user id came from the provider
  engine::Hashtable properties;  // 255 nick and the custom properties
  size_t propertyBytes = 0;      // encoded size of `properties`
};

// Kept as the encoded event: decoded values can take many times the bytes.
struct CachedEvent {
  uint8_t code = 0;
  int sender = 0;
  int owner = 0;  // 0: the room's own entry
  std::vector<uint8_t> event;  // the plain Event message
  bool reliable = true;
  uint8_t channel = 0;
  bool sealed = false;
  std::string user;  // the sender's user id, whose budget it counts against
};

// The bytes the cached events of every room hold, in all and by sending user.
struct CacheLedger {
  size_t total = 0;
  std::map<std::string, size_t> byUser;
  size_t OfUser(const std::string& user) const {
    auto it = byUser.find(user);
    return it == byUser.end() ? 0 : it->second;
  }
  void Add(const CachedEvent& e);
  void Remove(const CachedEvent& e);
};

constexpr size_t kMaxCachedEvents = 10000;
constexpr size_t kMaxCacheBytes = 4u << 20;  // encoded events per room
constexpr size_t kMaxProperties = 1000;
// Encoded sizes, so that every answer that carries properties fits one
// message (1 MiB): the join answer holds the room's and every actor's, the
// lobby list each room's listed keys.
constexpr size_t kMaxPropertyBytes = 16u << 10;       // one key and value
constexpr size_t kMaxActorPropertyBytes = 32u << 10;  // one actor's table
constexpr size_t kMaxRoomPropertyBytes = 128u << 10;  // the room's table
constexpr size_t kMaxRoomTotalBytes = 640u << 10;     // the room's and its actors' tables
constexpr size_t kMaxListedBytes = 1024;              // the listed keys of one room
constexpr size_t kMaxNameBytes = 128;                 // room names, user ids, nicks

// The encoded size of a value (0 for one that cannot be encoded).
size_t EncodedSize(const engine::Value& v);
size_t EntryBytes(const engine::Value& key, const engine::Value& value);
size_t TableBytes(const engine::Hashtable& t);

class Room {
 public:
  Room() = default;
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;
  ~Room();  // gives its cached events back to the ledger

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
  size_t cacheBytes = 0;
  CacheLedger* ledger = nullptr;  // the server's, told of every change of `cache`
  size_t propertyBytes = 0;  // encoded size of `properties`
  int64_t emptySince = -1;  // when the room last had no actor keeping it alive
  size_t region = 0;        // index of its region in the server
  size_t game = 0;          // the game server its players are on
  int64_t dueAt = -1;       // its entry in the server's timer queue
  // Whom a plain broadcast reaches, (actor, connection) in actor order: the
  // server's, kept while its `epoch` says nothing that could change it came.
  struct Receivers {
    uint64_t epoch = 0;
    std::vector<std::pair<int, int>> list;
  };
  Receivers receivers;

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

  // The room's and every actor's tables together.
  size_t TotalPropertyBytes() const;
  // The listed custom keys' entries.
  size_t ListedBytes() const;
  // Why the room's tables break a bound, empty when they do not.
  std::string CheckBounds() const;

  void AddCached(CachedEvent e);
  // Drops the cache entries `owner` made (a removed actor, clean-up on).
  void DropCacheOf(int owner);
  struct Removal {
    int removed = 0;
    int refused = 0;  // matched, but `mayRemove` said no
  };
  // RemoveFromRoomCache: entries of `code` by an owner in `owners` (all when
  // null) whose content matches `filter` (all when absent), as far as
  // `mayRemove` allows.
  Removal RemoveCached(uint8_t code, const engine::IntArray* owners, const engine::Value* filter,
                       const std::function<bool(const CachedEvent&)>& mayRemove);
};

// Compare-and-set equality: the same kind and value; arrays by element,
// tables by keys and values, opaque customs by code and bytes.
bool SameValue(const engine::Value& a, const engine::Value& b);

}  // namespace servers::room
