#pragma once
// A small in-process stand-in for the realtime room library and its server,
// shaped after the library's client API (PhotonPeer, PeerListener, events and
// operation responses), for tests of the network layer until the real
// library's in-process transport replaces it. One room; values pass as they
// are, without encoding. The server relays what clients raise and stamps the
// sender itself, as the real one does; it makes none of the real server's
// ownership checks, so tests can show what the clients refuse on their own.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/value/Hashtable.h"
#include "game/net/NetTypes.h"

namespace vexel::testing::realtime {

using ParameterTable = std::map<uint8_t, engine::Value>;

struct SendFlags {
  bool Reliable = true;
  uint8_t Channel = 0;
  bool Encrypt = false;
};

struct OperationResponse {
  uint8_t OperationCode = 0;
  int16_t ReturnCode = 0;
  std::string DebugMessage;
  ParameterTable Parameters;
};

struct EventMessage {
  uint8_t Code = 0;
  int32_t Sender = 0;
  ParameterTable Parameters;
};

class PeerListener {
 public:
  virtual ~PeerListener() = default;
  virtual void OnStatusChanged(int status) = 0;
  virtual void OnOperationResponse(const OperationResponse& response) = 0;
  virtual void OnEvent(const EventMessage& message) = 0;
};

// Operation and parameter codes this stand-in understands (those of the room
// service): join 226, leave 254, raise event 253, set properties 252.
struct Op {
  static constexpr uint8_t JoinGame = 226, Leave = 254, RaiseEvent = 253, SetProperties = 252;
};

class InProcessRoomServer;

class PhotonPeer {
 public:
  PhotonPeer(PeerListener& listener, InProcessRoomServer& server);
  ~PhotonPeer();

  bool Connect();
  void Disconnect();
  bool SendOperation(uint8_t code, const ParameterTable& parameters, SendFlags flags = {});
  // Hands one queued item to the listener; true while more are queued.
  bool DispatchIncomingCommands();
  PeerStateValue PeerState() const { return state_; }
  int32_t ServerTimeInMilliSeconds() const;

 private:
  friend class InProcessRoomServer;
  using Item = std::variant<int, OperationResponse, EventMessage>;
  PeerListener& listener_;
  InProcessRoomServer& server_;
  PeerStateValue state_ = PeerStateValue::Disconnected;
  std::deque<Item> inbox_;
};

class InProcessRoomServer {
 public:
  int32_t clockMs = 1000;  // the server clock tests advance

  // Cached events in order, for tests to look at.
  struct Cached {
    uint8_t code;
    int32_t sender;
    int32_t owner;  // 0: the room's own
    engine::Value content;
  };
  const std::vector<Cached>& cache() const { return cache_; }
  int32_t master() const { return master_; }

 private:
  friend class PhotonPeer;
  struct Member {
    PhotonPeer* peer = nullptr;
    int32_t actor = 0;
    engine::Hashtable properties;
  };
  void Attach(PhotonPeer& peer);
  void Detach(PhotonPeer& peer);
  void Handle(PhotonPeer& from, uint8_t code, const ParameterTable& parameters);
  void Join(PhotonPeer& from, const ParameterTable& parameters);
  void Leave(PhotonPeer& from);
  void Raise(Member& from, const ParameterTable& parameters);
  void SetProperties(Member& from, const ParameterTable& parameters);
  Member* MemberOf(PhotonPeer& peer);
  void Deliver(PhotonPeer& to, EventMessage message) { to.inbox_.emplace_back(std::move(message)); }
  void Respond(PhotonPeer& to, OperationResponse response) { to.inbox_.emplace_back(std::move(response)); }
  engine::IntArray ActorList() const;

  std::vector<PhotonPeer*> connected_;
  std::map<int32_t, Member> members_;
  engine::Hashtable roomProperties_;
  std::vector<Cached> cache_;
  int32_t nextActor_ = 1;
  int32_t master_ = 0;
  bool open_ = false;
};

}  // namespace vexel::testing::realtime
