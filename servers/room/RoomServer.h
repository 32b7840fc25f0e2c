#pragma once
// The room server's core: name server, master server and game server roles
// over one shared state (tickets, regions, rooms, presence). It knows no
// sockets: a runner feeds it connections and bytes and carries out what it
// sends (EnetRunner over UDP, AttachInProcess in tests). Not thread-safe: a
// runner with several threads calls it under one lock.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "engine/value/Hashtable.h"
#include "sdk/realtime/wire/Clock.h"
#include "sdk/realtime/wire/Messages.h"
#include "sdk/realtime/wire/Sealing.h"
#include "sdk/realtime/wire/TypeRegistry.h"
#include "servers/room/AuthProvider.h"
#include "servers/room/Room.h"

namespace sdk::realtime::testing {
class InProcessNetwork;
}

namespace servers::room {

enum class Role : uint8_t { Master = 0, Game = 1, Name = 2 };

struct RegionConfig {
  std::string code;
  std::string cluster;  // empty when none
  // The host this region's master address names; empty: the public host. The
  // master listens on one port for every region, so another host is only
  // reachable when it reaches this process.
  std::string host;
};

struct RoomServerConfig {
  std::string publicHost = "127.0.0.1";
  uint16_t namePort = 5058, masterPort = 5055, gamePort = 5056;
  // Game servers beside the one at `gamePort`, each on a port and thread of
  // its own: the master places each new room on the one with the least load.
  std::vector<uint16_t> moreGamePorts;
  std::vector<RegionConfig> regions = DefaultRegions();
  std::vector<std::string> appIds;  // empty: any non-empty id
  std::shared_ptr<AuthProvider> auth;  // null: accept
  bool allowAnonymous = true;
  bool requireEncryption = true;
  bool strict = true;
  int maxCcu = 2000;
  int maxConnections = 4000;  // per role
  int maxConnectionsPerAddress = 256;  // every role together
  int64_t authTimeoutMs = 5000;  // a connection that has not authenticated by then is dropped
  int64_t idleLoginMs = 600000;  // a logged-in connection that sends nothing for this long is dropped
  // Tickets not presented yet: a life of their own once their connection has
  // closed, and caps per address and in total.
  int64_t unusedTicketMs = 60000;
  int maxUnusedTicketsPerAddress = 512;
  int maxUnusedTickets = 50000;  // at the cap, the group of addresses holding most gives one up
  // Cached events kept for one user over all rooms, and for every room together.
  size_t maxCacheBytesPerUser = 8u << 20;
  size_t maxCacheBytesTotal = 256u << 20;
  int64_t maxEmptyRoomTtlMs = 300000;
  int64_t tokenTtlMs = 3600000;
  int64_t reservationMs = 10000;
  int64_t roomListMs = 1000;
  int64_t statsMs = 5000;
  int64_t tokenRefreshMs = 1800000;
  int64_t maxPlayerTtlMs = 300000;
  int32_t timeOffsetMs = 0;

  static std::vector<RegionConfig> DefaultRegions();
  std::string MasterAddress() const { return publicHost + ":" + std::to_string(masterPort); }
  std::string MasterAddress(const RegionConfig& region) const {
    return (region.host.empty() ? publicHost : region.host) + ":" + std::to_string(masterPort);
  }
  std::string GameAddress() const { return publicHost + ":" + std::to_string(gamePort); }
  size_t GameServers() const { return 1 + moreGamePorts.size(); }
  std::string GameAddress(size_t game) const {
    return publicHost + ":" +
           std::to_string(game == 0 || game > moreGamePorts.size() ? gamePort : moreGamePorts[game - 1]);
  }
  std::string NameAddress() const { return publicHost + ":" + std::to_string(namePort); }
};

class RoomServer {
 public:
  struct Outputs {
    std::function<void(int conn, std::span<const uint8_t> bytes, bool reliable, uint8_t channel)> send;
    std::function<void(int conn, uint32_t reason)> kick;
    // The same bytes to several connections (one packet shared); send to each when unset.
    std::function<void(std::span<const int> conns, std::span<const uint8_t> bytes, bool reliable, uint8_t channel)>
        sendMany;
  };

  RoomServer(RoomServerConfig config, const sdk::realtime::Clock& clock);
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  void SetOutputs(Outputs outputs) {
    out_ = std::move(outputs);
    ++epoch_;
  }
  // Listens at the configured addresses of the network and runs on its Pump.
  void AttachInProcess(sdk::realtime::testing::InProcessNetwork& net);

  // `address`: the peer's host, for the limits per address; `game`: which
  // game server a game connection came to.
  void OnConnect(int conn, Role role, const std::string& address = "", size_t game = 0);
  void OnMessage(int conn, std::span<const uint8_t> bytes, bool reliable, uint8_t channel);
  void OnDisconnect(int conn, uint32_t reason);
  void Tick();

  int32_t ServerTime() const;
  const RoomServerConfig& config() const { return config_; }
  RoomServerConfig& mutableConfig() { return config_; }
  size_t ConnectionCount() const { return conns_.size(); }
  size_t RoomCount() const;
  size_t TicketCount() const { return tickets_.size(); }
  // Per game server: its game connections and the rooms placed on it that
  // nobody has made yet.
  std::vector<int> GameLoads() const;

 private:
  struct Ticket {
    std::string userId, nick, appId, appVersion, region;
    bool confirmed = false;  // the user id was vouched for by the provider
    int64_t expiresAt = 0;
    std::string address;  // of the connection it was issued to
    bool used = false;    // presented in a token login
    int holder = 0;       // the connection it was issued to, while open and unused
    int64_t unusedUntil = 0;  // for an unused ticket without a holder
  };
  struct Reservation {
    std::string userId;
    bool byCreate = false;  // a 227 holds the name for its creator only
    int64_t expiresAt = 0;
    size_t game = 0;  // the game server the room is placed on
  };
  struct Region {
    RegionConfig config;
    std::map<std::string, std::unique_ptr<Room>> rooms;
    std::map<std::string, Reservation> reservations;
  };
  struct Connection {
    int id = 0;
    Role role = Role::Master;
    size_t game = 0;  // of a game connection
    int64_t connectedAt = 0;
    std::string address;
    bool initDone = false;
    bool kicked = false;
    int malformed = 0;
    std::optional<sdk::realtime::Sealer> sealer;
    bool authenticated = false;
    bool authPending = false;
    std::string token, userId, nick, appId, appVersion, region;
    bool confirmed = false;
    bool lobbyStats = false;
    bool inLobby = false;
    std::string lobbyName;
    uint8_t lobbyType = 0;
    std::map<std::string, engine::Hashtable> listSent;
    std::string roomName;  // in this connection's region
    int actor = 0;
    bool leftRoom = false;
    int64_t lastMessageAt = 0;
  };
  struct Completion {
    int conn;
    uint64_t sequence;
    AuthResult result;
  };
  struct PendingAuth {
    uint64_t sequence;
    bool sealed;
    sdk::realtime::OperationRequest request;
  };
  // Shared with provider callbacks, which may outlive the server.
  struct CompletionQueue {
    std::mutex mutex;
    std::deque<Completion> items;
  };

  using Params = sdk::realtime::ParameterTable;
  using Hashtable = engine::Hashtable;

  int64_t Now() const { return clock_.NowMs(); }
  Connection* Find(int conn);
  Region* FindRegion(const std::string& code);
  Room* RoomOf(const Connection& c);

  void Send(Connection& c, const sdk::realtime::Message& m, bool reliable, uint8_t channel, bool sealed);
  void Respond(Connection& c, uint8_t code, int16_t rc, std::string debug, Params params, bool sealed);
  void SendEvent(Connection& c, uint8_t code, int sender, Params params, bool sealed = false, bool reliable = true,
                 uint8_t channel = 0);
  void Kick(Connection& c, uint32_t reason);
  void Malformed(Connection& c, const std::string& why);

  // A request's bytes as they came, with where each parameter's value lies.
  std::optional<sdk::realtime::Message> Decode(std::span<const uint8_t> bytes, std::string& why,
                                              sdk::realtime::ParameterSpans& spans) const;
  struct RequestBytes {
    std::span<const uint8_t> message;
    const sdk::realtime::ParameterSpans& spans;
    std::span<const uint8_t> Parameter(uint8_t key) const;  // empty when absent
  };
  void HandleOperation(Connection& c, const sdk::realtime::OperationRequest& op, const RequestBytes& raw, bool sealed,
                       bool reliable, uint8_t channel);
  void Authenticate(Connection& c, const sdk::realtime::OperationRequest& op, bool sealed);
  void FinishAuthenticate(Connection& c, const PendingAuth& pending, const AuthResult* provider);
  void DrainCompletions();
  void GetRegions(Connection& c, const Params& p);
  void JoinLobby(Connection& c, const Params& p);
  void LeaveLobby(Connection& c);
  void FindFriends(Connection& c, const Params& p);
  // The game server with the least load, for a new room.
  size_t PlaceRoom() const;
  void Reserve(Region& region, const std::string& name, const Connection& c, bool byCreate, size_t game);
  void MasterCreate(Connection& c, const Params& p);
  void MasterJoin(Connection& c, const Params& p);
  void GameEnter(Connection& c, const Params& p, bool create, bool sealed);
  void CreateRoom(Connection& c, const Params& p, Region& region, std::string name, uint8_t code, bool sealed);
  void JoinRoom(Connection& c, const Params& p, Room& room, int64_t mode, const engine::StringArray* more, uint8_t code,
                bool sealed);
  void Rejoin(Connection& c, const Params& p, Room& room, Actor& existing, uint8_t code, bool sealed);
  // A create (code 227) or join refused for its size, logged.
  void RefuseEnter(Connection& c, uint8_t code, const std::string& name, const std::string& why, bool sealed);
  // True (answered and logged) when the room is held by another game server than the connection's.
  bool RefuseOtherGame(Connection& c, uint8_t code, const std::string& name, size_t game, bool sealed);
  void Leave(Connection& c, bool becomeInactive, bool answer);
  void SetProperties(Connection& c, const Params& p, bool sealed);
  void GetProperties(Connection& c, bool sealed);
  // Event 253 to the active actors; to the sender too when its write had a condition.
  void AnnounceProperties(Connection& c, Room& room, const Hashtable& changes, bool forRoom, bool toSender);
  void RaiseEvent(Connection& c, Room& room, const Params& p, const RequestBytes& raw, bool sealed, bool reliable,
                  uint8_t channel);
  // Cached events removed at the sender's request (caching option 6).
  void RemoveCachedEvents(Connection& c, Room& room, uint8_t ev, const engine::IntArray* targets,
                          const engine::Value* content, bool sealed);
  // False (answered and logged) when a cache or budget is full.
  bool CacheEvent(Connection& c, Room& room, uint8_t ev, int64_t caching, const std::vector<uint8_t>& plain,
                  bool reliable, uint8_t channel, bool sealed);
  void DeliverEvent(Connection& c, Room& room, const std::vector<uint8_t>& plain, const engine::IntArray* targets,
                    int64_t receivers, bool reliable, uint8_t channel, bool sealed);

  std::string NewToken();
  void SendStats(Connection& c);
  void ApplyRoomOptions(Room& room, const Params& p);
  void EnterRoom(Connection& c, Room& room, Actor& actor, uint8_t code, bool sealed);
  // Event 254 to the other active actors.
  void AnnounceLeave(Room& room, int number, bool becameInactive, std::optional<int> newMaster);
  std::optional<int> SwitchMasterIfNeeded(Room& room, int leaving);
  // With `plainTo`, a receiver that takes the plain bytes is added to it
  // (sent to all at once by SendPlain) instead of sent to here.
  void SendPlain(std::span<const int> conns, const std::vector<uint8_t>& plain, bool reliable, uint8_t channel);
  void DeliverToActor(Room& room, int number, const std::vector<uint8_t>& plain, bool reliable, uint8_t channel,
                      bool sealed, std::vector<int>* plainTo = nullptr);
  // The connection an actor's events go to; null when there is none.
  Connection* Receiver(const Actor* a);
  void SendSealed(Connection& to, const std::vector<uint8_t>& plain, bool reliable, uint8_t channel);
  void DeliverTo(const Actor* a, const std::vector<uint8_t>& plain, bool reliable, uint8_t channel, bool sealed,
                 std::vector<int>* plainTo = nullptr);
  // The room's plain receivers, listed again when something may have changed them.
  const std::vector<std::pair<int, int>>& PlainReceivers(Room& room);
  bool StrictCheck(const Room& room, int sender, uint8_t code, uint8_t caching, const engine::Value* content,
                   const engine::IntArray* targets) const;
  void TickRooms();
  void TickLists();
  int CcuCount() const;
  // Sends a lobby list as `first` (230 or 229) and, when it would not fit one
  // message, further 229 events with the rest.
  void SendList(Connection& c, uint8_t first, const std::vector<std::pair<std::string, Hashtable>>& entries);
  // Tickets: an issue refused at the caps answers false.
  bool IssueTicket(Connection& c, Ticket ticket, std::string& token);
  bool MakeRoomForTicket(const std::string& group);
  void ReleaseTicket(const std::string& token);  // its connection closed or got a newer one
  void EraseTicket(std::map<std::string, Ticket>::iterator it);
  void CountUnused(const Ticket& t, int by);
  // Rooms with something due (an inactive actor's TTL, an empty room's TTL).
  void ScheduleRoom(Room& room);
  void CloseRoom(Room& room);
  // Presence for FindFriends.
  void SetActive(const std::string& region, const std::string& userId, const std::string& room, bool active);

  RoomServerConfig config_;
  const sdk::realtime::Clock& clock_;
  const sdk::realtime::TypeRegistry registry_;  // always empty: customs pass opaque
  int64_t startedAt_;
  Outputs out_;
  std::unordered_map<int, Connection> conns_;
  // Scratch kept between messages: parameter spans, a raised event's bytes
  // and its plain receivers.
  sdk::realtime::ParameterSpans spans_;
  std::vector<uint8_t> plain_;
  std::vector<int> plainTo_;
  // Moves on with everything but a raised event (disconnects, kicks, other
  // messages, outputs set, and each tick to be safe): a room's receiver list
  // is good while it stands.
  uint64_t epoch_ = 1;
  std::map<std::string, int> connsByAddress_;
  std::vector<int> gameConns_;  // per game server
  std::map<std::string, Ticket> tickets_;
  std::map<std::string, int> unusedByAddress_;
  std::map<std::string, int> unusedByGroup_;  // by the network of their addresses
  int unusedTickets_ = 0;
  std::set<std::tuple<int64_t, size_t, std::string>> roomTimers_;  // due, region, room
  std::set<std::tuple<int64_t, size_t, std::string>> reservationTimers_;
  std::map<std::pair<std::string, std::string>, int> online_;  // region, user: master and game connections
  std::map<std::pair<std::string, std::string>, std::set<std::string>> activeIn_;  // region, user: rooms
  CacheLedger cacheLedger_;  // before the rooms, which give their bytes back to it as they go
  std::vector<Region> regions_;
  std::map<int, PendingAuth> pendingAuth_;
  std::shared_ptr<CompletionQueue> completions_ = std::make_shared<CompletionQueue>();
  uint64_t nextAuth_ = 1;
  int64_t nextList_ = 0, nextStats_ = 0, nextRefresh_ = 0, nextPurge_ = 0;
};

}  // namespace servers::room
