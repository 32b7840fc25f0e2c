#pragma once
// The chat server's core: logins through an AuthProvider (the id it confirms
// is the id of the connection, stamped on everything it sends), channels made
// on first subscribe with their options and a bounded history, publishing,
// private messages, status and friends' presence. It knows no sockets (see
// ChatEnetRunner). Single-threaded; a malformed message is dropped and logged.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "sdk/chat/ChatProtocol.h"
#include "sdk/realtime/wire/Clock.h"
#include "sdk/realtime/wire/Messages.h"
#include "sdk/realtime/wire/Sealing.h"
#include "sdk/realtime/wire/TypeRegistry.h"
#include "servers/room/AuthProvider.h"

namespace servers::chat {

struct ChatServerConfig {
  std::string bind = "127.0.0.1";
  uint16_t port = 0;                  // 0: picked by the system
  std::vector<std::string> appIds;    // empty: any non-empty id
  std::shared_ptr<room::AuthProvider> auth;  // null: accept (development only)
  bool requireEncryption = true;      // the login must come sealed
  int maxConnections = 4000;
  int maxConnectionsPerAddress = 64;  // one address cannot lock the others out
  int maxConnectionsPerUser = 8;
  int maxChannels = 10000;
  int maxChannelsPerUser = 32;        // over all of the user's connections
  int historyLimit = 100;             // messages kept per channel
  size_t historyBytesPerChannel = 256 * 1024;
  size_t historyBytesTotal = 64 * 1024 * 1024;  // past it, the longest idle channel's history goes
  int64_t idleChannelMs = 10 * 60 * 1000;       // a channel nobody is in is dropped after this
  size_t maxQueuedBytes = 1024 * 1024;          // waiting to go out to one connection
  int64_t authTimeoutMs = 5000;
  // A squad check that finds no member is asked once more after this: the
  // client joins the squad at the back end and its channel at the same time.
  int64_t squadRetryMs = 2000;
  int maxOperationsPerSecond = 50;    // per connection; more are dropped
};

class ChatServer {
 public:
  struct Outputs {
    std::function<void(int conn, std::span<const uint8_t> bytes)> send;
    std::function<void(int conn)> kick;
    // Bytes sent to `conn` and not yet delivered; without it nothing is counted.
    std::function<size_t(int conn)> queued;
    // Disconnects at once, whatever is still queued for it; `kick` without it.
    std::function<void(int conn)> drop;
  };

  ChatServer(ChatServerConfig config, const sdk::realtime::Clock& clock);
  ~ChatServer();
  ChatServer(const ChatServer&) = delete;
  ChatServer& operator=(const ChatServer&) = delete;

  void SetOutputs(Outputs outputs) { out_ = std::move(outputs); }
  void OnConnect(int conn, const std::string& address = "");
  void OnMessage(int conn, std::span<const uint8_t> bytes);
  void OnDisconnect(int conn);
  void Tick();

  const ChatServerConfig& config() const { return config_; }
  size_t ConnectionCount() const { return conns_.size(); }
  size_t ChannelCount() const { return channels_.size(); }
  size_t HistoryBytes() const { return historyBytes_; }

 private:
  struct SubscribeOptions {
    int32_t history = 0;
    int32_t maxSubscribers = 0;
    bool publish = false;
  };
  struct Connection {
    int id = 0;
    int64_t connectedAt = 0;
    std::string address;
    bool initDone = false, kicked = false, authenticated = false, authPending = false;
    int malformed = 0;
    std::optional<sdk::realtime::Sealer> sealer;
    std::string userId;
    std::string clan;  // the clan id the provider named at the login, if any
    room::AuthRequest login;  // asked again to check a squad channel's member
    uint64_t squadCheck = 0;  // the squad check under way, if any
    bool squadRetried = false;  // it is the second for its channel
    std::string squadRetry;     // the channel of the check asked again at squadRetryAt
    SubscribeOptions squadRetryOptions;
    int64_t squadRetryAt = 0;
    int status = 2;
    bool gotStatusMessage = false;
    engine::Value statusMessage;
    std::set<std::string> channels, friends;
    int64_t windowStart = 0;
    int windowOps = 0;
    bool floodWarned = false;
  };
  struct Channel {
    std::string name;
    int maxSubscribers = 0;
    bool publishSubscribers = false;
    std::set<int> subscribers;
    struct Kept {
      std::string sender;
      engine::Value message;
      size_t bytes = 0;
    };
    std::deque<Kept> history;
    size_t historyBytes = 0;
    int64_t lastActive = 0;
  };
  struct Completion {
    int conn;
    uint64_t sequence;
    bool sealed;
    std::string asked;  // the user id the client gave
    room::AuthResult result;
    std::string squadChannel;  // set for a squad check, not a login
    SubscribeOptions options;
  };
  struct CompletionQueue {
    std::mutex mutex;
    std::deque<Completion> items;
  };
  using Params = sdk::realtime::ParameterTable;

  int64_t Now() const { return clock_.NowMs(); }
  Connection* Find(int conn);
  void Send(Connection& c, const sdk::realtime::Message& m, bool sealed = false);
  void Respond(Connection& c, uint8_t code, int16_t rc, std::string debug, Params params = {}, bool sealed = false);
  void Event(Connection& c, const sdk::realtime::EventMessage& e) { Send(c, e); }
  void Malformed(Connection& c, const std::string& why);
  void Kick(Connection& c);
  void HandleOperation(Connection& c, const sdk::realtime::OperationRequest& op, bool sealed);
  void Authenticate(Connection& c, const sdk::realtime::OperationRequest& op, bool sealed);
  void FinishAuthenticate(Connection& c, bool sealed, const std::string& asked, const room::AuthResult& result);
  void DrainCompletions();
  void Subscribe(Connection& c, const Params& p);
  void Enter(Connection& c, const std::string& name, const SubscribeOptions& options);
  void Refuse(Connection& c, const std::string& name);
  // Asks the provider again whether the user is of the squad of `name`.
  void CheckSquad(Connection& c, const std::string& name, const SubscribeOptions& options);
  void FinishSquadCheck(Connection& c, const Completion& check);
  void Queue(int conn, uint64_t sequence, bool sealed, const std::string& asked, const room::AuthRequest& request,
             const std::string& squadChannel, SubscribeOptions options);
  void Unsubscribe(Connection& c, const std::string& name, bool tell);
  void Publish(Connection& c, const Params& p);
  void SendPrivate(Connection& c, const Params& p);
  void UpdateStatus(Connection& c, const Params& p);
  void AddFriends(Connection& c, const Params& p);
  void RemoveFriends(Connection& c, const Params& p);
  void TellWatchers(const std::string& userId);
  const Connection* Online(const std::string& userId) const;
  // A user's status as its watchers see it: offline when not logged in.
  sdk::chat::StatusUpdate StatusOf(const std::string& userId) const;
  bool Flooding(Connection& c);
  Channel* MakeChannel(const std::string& name, int maxSubscribers, bool publish);
  void Keep(Channel& ch, const std::string& sender, const engine::Value& message, size_t bytes);
  void ForgetHistory(Channel& ch, size_t keep);
  size_t UserChannels(const std::string& userId, const std::string& adding) const;
  bool MayEnter(const Connection& c, const std::string& channel) const;
  void DropIdleChannels();

  ChatServerConfig config_;
  const sdk::realtime::Clock& clock_;
  sdk::realtime::TypeRegistry registry_;
  Outputs out_;
  std::map<int, Connection> conns_;
  std::map<std::string, Channel> channels_;
  std::map<std::string, std::set<int>> byUser_;  // authenticated connections per user id
  std::map<std::string, int> byAddress_;         // connections per address
  size_t historyBytes_ = 0;
  int64_t nextSweep_ = 0;  // of idle channels
  std::map<int, uint64_t> pendingAuth_;
  uint64_t nextAuth_ = 1;
  std::shared_ptr<CompletionQueue> completions_ = std::make_shared<CompletionQueue>();
};

}  // namespace servers::chat
