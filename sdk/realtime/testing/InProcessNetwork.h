#pragma once
// A deterministic, single-threaded network for tests: peers created while it
// is installed connect through it by their exact "host:port" text, and hosts
// (the room server core) listen on such addresses. Messages pass as encoded
// bytes, in send order per connection, and are delivered when the receiving
// end services: a client's dispatch, the hosts' Pump().
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "sdk/realtime/Transport.h"
#include "sdk/realtime/testing/ManualClock.h"

namespace sdk::realtime::testing {

class InProcessNetwork {
 public:
  struct Host {
    std::function<void(int conn)> onConnect;
    std::function<void(int conn, std::span<const uint8_t> bytes, bool reliable, uint8_t channel)> onMessage;
    std::function<void(int conn, uint32_t reason)> onDisconnect;
  };

  explicit InProcessNetwork(ManualClock& clock) : clock_(clock) {}
  ~InProcessNetwork();
  InProcessNetwork(const InProcessNetwork&) = delete;
  InProcessNetwork& operator=(const InProcessNetwork&) = delete;

  // While the returned object lives, new peers and pings go through this network.
  class Installation {
   public:
    explicit Installation(InProcessNetwork* net) : net_(net) {}
    Installation(Installation&& o) noexcept : net_(o.net_) { o.net_ = nullptr; }
    Installation(const Installation&) = delete;
    ~Installation();

   private:
    InProcessNetwork* net_;
  };
  [[nodiscard]] Installation Install();

  ManualClock& clock() { return clock_; }

  // Hosts.
  void Listen(const std::string& address, Host host);
  void AddTicker(std::function<void()> tick) { tickers_.push_back(std::move(tick)); }
  bool HostSend(int conn, std::span<const uint8_t> bytes, bool reliable, uint8_t channel);
  void HostKick(int conn, uint32_t reason);

  // Delivers every message due at the hosts until none is left (at most
  // 10 000 rounds), times out severed connections, then runs the tickers.
  void Pump();

  // Fault switches.
  void SetLatencyMs(int ms) { latencyMs_ = ms; }
  void DropUnreliable(int everyK) { dropEvery_ = everyK; }
  void Sever(int conn);
  void Kick(int conn, uint32_t reason) { HostKick(conn, reason); }
  void Refuse(const std::string& address) { refused_.insert(address); }

  // Connection ids, oldest first; the one a transport made (0 when none).
  std::vector<int> Connections() const;
  int ConnectionOf(const Transport* transport) const;
  int latencyMs() const { return latencyMs_; }

 private:
  class ClientTransport;
  friend class ClientTransport;
  struct Packet {
    std::vector<uint8_t> bytes;
    bool reliable;
    uint8_t channel;
    int64_t due;
  };
  struct Conn {
    int id = 0;
    std::string address;
    ClientTransport* client = nullptr;
    uint32_t timeoutMs = 10000;
    bool accepted = false;       // the host has seen the connect
    bool hostClosed = false;     // the host has seen the disconnect
    bool severed = false;
    int64_t severedAt = 0;
    bool clientGone = false;     // disconnected or reset by the client
    std::deque<Packet> toHost;
  };

  bool Dropped(bool reliable);
  void CloseAtHost(Conn& c, uint32_t reason);

  ManualClock& clock_;
  std::map<std::string, Host> hosts_;
  std::map<int, Conn> conns_;
  std::vector<std::function<void()>> tickers_;
  std::set<std::string> refused_;
  int nextConn_ = 1;
  int latencyMs_ = 0;
  int dropEvery_ = 0;
  int unreliableCount_ = 0;
};

}  // namespace sdk::realtime::testing
