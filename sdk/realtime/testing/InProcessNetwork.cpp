/*
 * Carries messages between client transports and in-process hosts through the shared connection
 * table, timed by a manual clock. Connect only files an entry there; Pump accepts it at the host,
 * and the client's next Service reports Connected. Client sends wait in the entry's queue until
 * Pump, while host sends wait in the client's inbox until Service. Pump erases an entry only when
 * the host has closed it and the client has let go of it, so either end may finish first.
 */
#include "sdk/realtime/testing/InProcessNetwork.h"

#include "engine/base/Log.h"
#include "sdk/realtime/StatusCode.h"

namespace sdk::realtime::testing {

// The client end of a connection; PhotonPeer sees it as its transport.
class InProcessNetwork::ClientTransport final : public Transport {
 public:
  explicit ClientTransport(InProcessNetwork& net) : net_(net) {}
  ~ClientTransport() override { Reset(); }

  int Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) override {
    // A transport holds one connection at a time: connecting again gives up the earlier one
    // without an event, and its host hears of that in Pump.
    Reset();
    // A colon in the host marks an IPv6 address, so "::1" and 5055 become "[::1]:5055", the text
    // the refused set is searched for.
    const std::string address =
        (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
    if (net_.refused_.count(address) != 0) return StatusCode::ExceptionOnConnect;
    Conn c;
    c.id = net_.nextConn_++;
    c.address = address;
    c.client = this;
    c.timeoutMs = timeoutMs;
    conn_ = c.id;
    net_.conns_[c.id] = std::move(c);
    return 0;
  }

  bool Send(std::span<const uint8_t> bytes, bool reliable, uint8_t channel) override {
    Conn* c = conn();
    if (c == nullptr || !connected_) return false;
    // A lost message still answers true, since a sender cannot see the loss. Testing `severed`
    // first keeps messages on a dead link out of the drop count.
    if (c->severed || net_.Dropped(reliable)) return true;
    c->toHost.push_back({{bytes.begin(), bytes.end()}, reliable, channel, net_.clock_.NowMs() + net_.latencyMs_});
    return true;
  }

  void Flush() override {}

  void Service(std::vector<TransportEvent>& out) override {
    const int64_t now = net_.clock_.NowMs();
    Conn* c = conn();
    // The time-out runs from the moment of Sever: severed at 5000 with 10000 ms, it is reported
    // from 15000 on. Until then, messages already in the inbox still arrive.
    if (c != nullptr && c->severed && now - c->severedAt >= c->timeoutMs) {
      inbox_.clear();
      Drop();
      out.push_back({TransportEvent::Kind::Disconnected, {}, true, 0, DisconnectReason::Normal});
      return;
    }
    if (c != nullptr && !connected_ && !c->severed && c->accepted) {
      connected_ = true;
      out.push_back({TransportEvent::Kind::Connected, {}, true, 0, 0});
    }
    // Only the front is tested, which keeps send order when the latency shrinks: a message due at
    // 1100 holds back a later one due at 1010.
    while (!inbox_.empty() && inbox_.front().due <= now) {
      TransportEvent e = std::move(inbox_.front().event);
      inbox_.pop_front();
      const bool last = e.kind == TransportEvent::Kind::Disconnected;
      out.push_back(std::move(e));
      if (last) {
        // Nothing may follow a Disconnected event, so whatever the host sent after it is thrown
        // away.
        inbox_.clear();
        Drop();
        return;
      }
    }
  }

  void Disconnect() override {
    Conn* c = conn();
    if (c == nullptr) return;
    c->clientGone = true;
    inbox_.clear();
    // The due time 0 skips the latency: the next Service reports the end without waiting for the
    // host.
    inbox_.push_back({{TransportEvent::Kind::Disconnected, {}, true, 0, DisconnectReason::Normal}, 0});
  }

  void Reset() override {
    if (Conn* c = conn()) c->clientGone = true;
    Drop();
    inbox_.clear();
  }

  uint32_t RoundTripTime() const override { return uint32_t(2 * net_.latencyMs_); }
  uint32_t RoundTripTimeVariance() const override { return 0; }
  uint32_t LostPackets() const override { return 0; }

  // From the host's side.
  void Deliver(TransportEvent e, int64_t due) { inbox_.push_back({std::move(e), due}); }
  int id() const { return conn_; }

 private:
  struct Pending {
    TransportEvent event;
    int64_t due;
  };
  Conn* conn() {
    auto it = net_.conns_.find(conn_);
    return it != net_.conns_.end() ? &it->second : nullptr;
  }
  // Forgets the connection at this end; the host learns of it in Pump.
  void Drop() {
    // Clearing `client` stops the host from delivering here and lets Pump erase the entry once the
    // host has closed it.
    if (Conn* c = conn()) {
      c->clientGone = true;
      c->client = nullptr;
    }
    conn_ = 0;
    connected_ = false;
  }

  InProcessNetwork& net_;
  int conn_ = 0;
  bool connected_ = false;
  std::deque<Pending> inbox_;
};

InProcessNetwork::~InProcessNetwork() {
  for (auto& [id, c] : conns_) {
    if (c.client != nullptr) c.client->Reset();
  }
}

InProcessNetwork::Installation InProcessNetwork::Install() {
  TransportHooks hooks;
  hooks.makeTransport = [this] { return std::make_unique<ClientTransport>(*this); };
  hooks.pingAnswers = [this](const std::string& host, uint16_t port) {
    return hosts_.count(host + ":" + std::to_string(port)) != 0;
  };
  SetTransportHooks(std::move(hooks));
  return Installation(this);
}

InProcessNetwork::Installation::~Installation() {
  if (net_ != nullptr) SetTransportHooks({});
}

void InProcessNetwork::Listen(const std::string& address, Host host) { hosts_[address] = std::move(host); }

bool InProcessNetwork::Dropped(bool reliable) {
  if (reliable || dropEvery_ <= 0) return false;
  // One counter serves both directions and all connections: with 3, the third, sixth and ninth
  // unreliable messages of the whole network are lost.
  return ++unreliableCount_ % dropEvery_ == 0;
}

bool InProcessNetwork::HostSend(int conn, std::span<const uint8_t> bytes, bool reliable, uint8_t channel) {
  auto it = conns_.find(conn);
  if (it == conns_.end() || it->second.hostClosed) return false;
  Conn& c = it->second;
  if (c.severed || c.client == nullptr || Dropped(reliable)) return true;
  TransportEvent e;
  e.bytes = ReceivedBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  e.reliable = reliable;
  e.channel = channel;
  c.client->Deliver(std::move(e), clock_.NowMs() + latencyMs_);
  return true;
}

void InProcessNetwork::HostKick(int conn, uint32_t reason) {
  auto it = conns_.find(conn);
  if (it == conns_.end()) return;
  Conn& c = it->second;
  if (c.client != nullptr && !c.severed) {
    c.client->Deliver({TransportEvent::Kind::Disconnected, {}, true, 0, reason}, clock_.NowMs() + latencyMs_);
  }
  // The host end closes in Pump, after the messages the client had already sent. There
  // onDisconnect gets the Normal reason; `reason` goes to the client alone.
  c.clientGone = true;
}

void InProcessNetwork::CloseAtHost(Conn& c, uint32_t reason) {
  if (c.hostClosed) return;
  c.hostClosed = true;
  c.toHost.clear();
  // A connection given up before Pump accepted it was never announced by onConnect, so its end is
  // not announced either.
  if (!c.accepted) return;
  auto host = hosts_.find(c.address);
  if (host != hosts_.end() && host->second.onDisconnect) host->second.onDisconnect(c.id, reason);
}

void InProcessNetwork::Sever(int conn) {
  auto it = conns_.find(conn);
  if (it == conns_.end() || it->second.severed) return;
  it->second.severed = true;
  it->second.severedAt = clock_.NowMs();
  it->second.toHost.clear();
}

void InProcessNetwork::Pump() {
  const int64_t now = clock_.NowMs();
  // Callbacks can make new work for connections already passed in this round, such as a kick, so
  // rounds repeat until one finds nothing to do.
  for (int round = 0; round < 10000; ++round) {
    bool delivered = false;
    for (auto& [id, c] : conns_) {
      if (c.hostClosed) continue;
      auto host = hosts_.find(c.address);
      if (host == hosts_.end()) continue;  // nobody listens: the client times out
      if (!c.accepted && !c.clientGone && !c.severed) {
        c.accepted = true;
        delivered = true;
        if (host->second.onConnect) host->second.onConnect(c.id);
      }
      while (!c.hostClosed && !c.toHost.empty() && c.toHost.front().due <= now) {
        // The packet leaves the queue before the callback runs, because a Sever from inside
        // onMessage clears that queue.
        Packet p = std::move(c.toHost.front());
        c.toHost.pop_front();
        delivered = true;
        if (host->second.onMessage) host->second.onMessage(c.id, p.bytes, p.reliable, p.channel);
      }
      // A client that left is closed only when its queue is empty, so messages still under way
      // arrive before onDisconnect.
      if (c.toHost.empty() && c.clientGone) {
        CloseAtHost(c, DisconnectReason::Normal);
        delivered = true;
      } else if (c.severed && now - c.severedAt >= c.timeoutMs) {
        CloseAtHost(c, DisconnectReason::ServerTimeout);
        delivered = true;
      }
    }
    if (!delivered) break;
  }
  for (auto it = conns_.begin(); it != conns_.end();) {
    if (it->second.hostClosed && it->second.client == nullptr) {
      it = conns_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& tick : tickers_) tick();
}

std::vector<int> InProcessNetwork::Connections() const {
  std::vector<int> ids;
  for (const auto& [id, c] : conns_) {
    if (!c.hostClosed) ids.push_back(id);
  }
  return ids;
}

int InProcessNetwork::ConnectionOf(const Transport* transport) const {
  const auto* t = dynamic_cast<const ClientTransport*>(transport);
  return t != nullptr ? t->id() : 0;
}

}  // namespace sdk::realtime::testing
