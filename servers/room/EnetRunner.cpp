#include "servers/room/EnetRunner.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <utility>

#include "engine/base/Log.h"
#include "sdk/realtime/StatusCode.h"
#include "sdk/realtime/Transport.h"
#include "sdk/realtime/wire/Limits.h"

namespace servers::room {

struct EnetRunner::Host {
  ENetHost* host = nullptr;
  size_t slots = 0;  // allocated; host->peerCount is how many of them ENet uses
  int64_t nextService = 0;
  bool queued = false;  // sent to, or left with a reply unsent, since the last flush
  Role role = Role::Master;
  size_t worker = 0;  // also the game server a game host is
  ~Host() {
    if (host == nullptr) return;
    host->peerCount = slots;
    enet_host_destroy(host);
  }
};

struct EnetRunner::Worker {
  // A send (or, without a packet, a kick) to connections of this worker made
  // on another worker's thread.
  struct Out {
    std::vector<int> conns;
    ENetPacket* packet = nullptr;
    uint8_t channel = 0;
    uint32_t reason = 0;
  };
  size_t index = 0;
  std::vector<Host*> hosts;
  std::vector<Out> outbox;           // under the core lock
  std::atomic<bool> pending{false};  // the outbox may hold something
  std::vector<ENetEvent> events;     // scratch of this worker's thread
  std::thread thread;
  ~Worker() {
    for (Out& o : outbox) {
      if (o.packet != nullptr && o.packet->referenceCount == 0) enet_packet_destroy(o.packet);
    }
  }
};

namespace {

// ENet walks all of a host's slots at every service and flush, so a host uses
// only as many as it has needed so far: a connect that finds none free in use
// adds more, up to those allocated. Slots are never given back, since a peer
// ENet knows must stay in range.
constexpr size_t kFirstSlots = 32;
constexpr int64_t kQuietServiceMs = 10;
constexpr int kSocketBufferBytes = 4 << 20;
// A peer that acknowledges too slowly to keep up has what is sent to it queued
// by ENet without bound; past these it is dropped. Twice a room cache's budget
// (its join) and many seconds of the busiest room's relay fit.
constexpr size_t kMaxQueuedCommands = 16384;
constexpr size_t kMaxQueuedBytes = 8u << 20;
constexpr int64_t kQueueCheckMs = 500;

// Whether `peer`'s queue is past the bounds; walks at most the first of them.
bool BackedUp(ENetPeer& peer) {
  size_t commands = 0, bytes = 0;
  for (ENetListIterator c = enet_list_begin(&peer.outgoingCommands); c != enet_list_end(&peer.outgoingCommands);
       c = enet_list_next(c)) {
    bytes += reinterpret_cast<ENetOutgoingCommand*>(c)->fragmentLength;
    if (++commands > kMaxQueuedCommands || bytes > kMaxQueuedBytes) return true;
  }
  return false;
}

struct Servicing {
  ENetHost* host = nullptr;
  size_t slots = 0;
};
thread_local Servicing servicing;
// The runner and worker this thread serves, if any.
thread_local const EnetRunner* servingRunner = nullptr;
thread_local size_t servingWorker = 0;

void MakeRoomForConnect(ENetHost* host, size_t slots) {
  for (size_t i = 0; i < host->peerCount; ++i) {
    if (host->peers[i].state == ENET_PEER_STATE_DISCONNECTED) return;
  }
  host->peerCount = std::min(slots, std::max(kFirstSlots, host->peerCount * 2));
}

// Echoes "VXPG" + u32 before ENet reads the datagram; makes room for a connect.
int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
  if (host->receivedDataLength == 8 && std::memcmp(host->receivedData, "VXPG", 4) == 0) {
    ENetBuffer buffer;
    buffer.data = host->receivedData;
    buffer.dataLength = 8;
    enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    return 1;
  }
  if (host->receivedDataLength >= 2 && servicing.host == host) {
    // A connect is the one datagram sent before its peer has a slot.
    const unsigned peerId = (unsigned(host->receivedData[0]) << 8 | host->receivedData[1]) &
                            ~unsigned(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID) MakeRoomForConnect(host, servicing.slots);
  }
  return 0;
}

}  // namespace

EnetRunner::EnetRunner(RoomServerConfig config, Options options)
    : config_(std::move(config)), options_(std::move(options)) {}

EnetRunner::~EnetRunner() {
  Stop();
  if (thread_.joinable()) thread_.join();
  workers_.clear();
  hosts_.clear();
}

bool EnetRunner::Start() {
  if (!sdk::realtime::InitializeEnet()) {
    engine::Log::Error("room server: ENet did not start");
    return false;
  }
  const size_t workers = std::clamp<size_t>(options_.workers, 1, 64);
  if (config_.gamePort != 0 && size_t(config_.gamePort) + workers - 1 > 65535) {
    engine::Log::Error("room server: " + std::to_string(workers) + " game ports from " +
                       std::to_string(config_.gamePort) + " do not fit");
    return false;
  }
  if (!OpenHosts(workers)) return false;
  server_ = std::make_unique<RoomServer>(config_, clock_);
  ConnectOutputs();
  return true;
}

bool EnetRunner::OpenHosts(size_t workers) {
  struct Want {
    uint16_t* port;
    uint16_t fixed;
    Role role;
    size_t worker;
  };
  config_.moreGamePorts.assign(workers - 1, 0);
  std::vector<Want> wants = {{&config_.namePort, 0, Role::Name, 0},
                             {&config_.masterPort, 0, Role::Master, 0},
                             {&config_.gamePort, 0, Role::Game, 0}};
  if (options_.altPorts) {
    wants.push_back({nullptr, 27000, Role::Name, 0});
    wants.push_back({nullptr, 27001, Role::Master, 0});
    wants.push_back({nullptr, 27002, Role::Game, 0});
  }
  // Further game servers on the ports after the first, or on ports the system picks.
  for (size_t k = 1; k < workers; ++k) {
    uint16_t& port = config_.moreGamePorts[k - 1];
    port = config_.gamePort == 0 ? 0 : uint16_t(config_.gamePort + k);
    wants.push_back({&port, 0, Role::Game, k});
  }
  for (size_t k = 0; k < workers; ++k) {
    workers_.push_back(std::make_unique<Worker>());
    workers_.back()->index = k;
  }
  for (const Want& w : wants) {
    if (!Listen(w.port, w.fixed, w.role, w.worker)) return false;
  }
  return true;
}

bool EnetRunner::Listen(uint16_t* port, uint16_t fixed, Role role, size_t worker) {
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, options_.bind.c_str()) != 0) {
    engine::Log::Error("room server: bad bind address " + options_.bind);
    return false;
  }
  address.port = port != nullptr ? *port : fixed;
  auto h = std::make_unique<Host>();
  h->role = role;
  h->worker = worker;
  // ENet walks every peer slot on each service, so no more than can be used.
  const size_t slots = size_t(std::min(config_.maxConnections, config_.maxCcu + 16)) + 1;
  h->host = enet_host_create(&address, slots, sdk::realtime::kChannelCount, 0, 0);
  if (h->host == nullptr) {
    engine::Log::Error("room server: cannot listen on " + options_.bind + ":" + std::to_string(address.port));
    return false;
  }
  h->slots = slots;
  h->host->peerCount = std::min(slots, kFirstSlots);
  h->host->checksum = enet_crc32;
  h->host->intercept = Intercept;
  // ENet would take packets of 32 MiB and buffer as much per peer.
  h->host->maximumPacketSize = sdk::realtime::kMaxMessageBytes;
  h->host->maximumWaitingData = 4 * sdk::realtime::kMaxMessageBytes;
  // ENet's 256 KiB overflow in a few milliseconds under a thousand clients
  // when the thread is kept waiting; the kernel caps what is asked.
  enet_socket_set_option(h->host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
  enet_socket_set_option(h->host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
  ENetAddress bound{};
  enet_socket_get_address(h->host->socket, &bound);
  if (port != nullptr) *port = bound.port;
  workers_[worker]->hosts.push_back(h.get());
  hosts_.push_back(std::move(h));
  return true;
}

void EnetRunner::ConnectOutputs() {
  // Called under the core lock: a connection of this thread's worker is sent
  // to at once, another's through its worker's outbox.
  auto here = [this](size_t worker) { return servingRunner == this && servingWorker == worker; };
  auto post = [this](size_t worker, Worker::Out out) {
    workers_[worker]->outbox.push_back(std::move(out));
    workers_[worker]->pending.store(true);
  };
  RoomServer::Outputs outputs;
  outputs.send = [this, here, post](int conn, std::span<const uint8_t> bytes, bool reliable, uint8_t channel) {
    auto it = peerOf_.find(conn);
    if (it == peerOf_.end()) return;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr) return;
    if (!here(it->second.worker)) return post(it->second.worker, {{conn}, packet, channel, 0});
    if (enet_peer_send(it->second.peer, channel, packet) != 0) enet_packet_destroy(packet);
    Queued(it->second.peer->host);
  };
  outputs.sendMany = [this, here, post](std::span<const int> conns, std::span<const uint8_t> bytes, bool reliable,
                                        uint8_t channel) {
    // One packet per worker, counted by ENet per peer it is queued for: no copy per receiver.
    const auto flags = reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = nullptr;
    ENetHost* queued = nullptr;
    std::vector<size_t> away;  // workers whose outbox got an entry from this send
    for (int conn : conns) {
      auto it = peerOf_.find(conn);
      if (it == peerOf_.end()) continue;
      const size_t worker = it->second.worker;
      if (!here(worker)) {
        if (std::find(away.begin(), away.end(), worker) == away.end()) {
          ENetPacket* copy = enet_packet_create(bytes.data(), bytes.size(), flags);
          if (copy == nullptr) continue;
          away.push_back(worker);
          post(worker, {{}, copy, channel, 0});
        }
        workers_[worker]->outbox.back().conns.push_back(conn);
        continue;
      }
      if (packet == nullptr && (packet = enet_packet_create(bytes.data(), bytes.size(), flags)) == nullptr) return;
      enet_peer_send(it->second.peer, channel, packet);
      if (it->second.peer->host != queued) Queued(queued = it->second.peer->host);
    }
    if (packet != nullptr && packet->referenceCount == 0) enet_packet_destroy(packet);
  };
  outputs.kick = [this, here, post](int conn, uint32_t reason) {
    auto it = peerOf_.find(conn);
    if (it == peerOf_.end()) return;
    if (!here(it->second.worker)) return post(it->second.worker, {{conn}, nullptr, 0, reason});
    enet_peer_disconnect_later(it->second.peer, reason);
    Queued(it->second.peer->host);
  };
  server_->SetOutputs(std::move(outputs));
}

bool EnetRunner::StartThread() {
  if (!Start()) return false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void EnetRunner::Serve(Worker& w, int waitMs) {
  ENetSocketSet set;
  ENET_SOCKETSET_EMPTY(set);
  ENetSocket highest = 0;
  for (Host* h : w.hosts) {
    ENET_SOCKETSET_ADD(set, h->host->socket);
    if (h->host->socket > highest) highest = h->host->socket;
  }
  enet_socketset_select(highest, &set, nullptr, enet_uint32(waitMs));
  const int64_t now = clock_.NowMs();
  for (Host* h : w.hosts) {
    // A host with nothing to read is served only now and then, for ENet's own
    // resends, pings and time-outs; what is queued to it goes out at the flush.
    if (!ENET_SOCKETSET_CHECK(set, h->host->socket) && now < h->nextService) continue;
    h->nextService = now + kQuietServiceMs;
    // One receive, then what it brought, taken to the core at one go: the
    // relayed packets go out together at the flush.
    w.events.clear();
    ENetEvent event;
    servicing = {h->host, h->slots};
    if (enet_host_service(h->host, &event, 0) > 0) {
      do {
        w.events.push_back(event);
      } while (enet_host_check_events(h->host, &event) > 0);
    }
    servicing = {};
    if (w.events.empty()) continue;
    std::lock_guard<std::mutex> lock(core_);
    for (ENetEvent& e : w.events) {
      try {
        Handle(*h, w, e);
      } catch (const std::exception& ex) {
        // One connection's bad turn must not take the worker and its other rooms down.
        const int conn = int(intptr_t(e.peer->data));
        engine::Log::Error("room server: worker " + std::to_string(w.index) + " failed on connection " +
                           std::to_string(conn) + ", which is dropped: " + ex.what());
        if (e.type != ENET_EVENT_TYPE_DISCONNECT) {
          enet_peer_disconnect_later(e.peer, sdk::realtime::DisconnectReason::Kicked);
          h->queued = true;
        }
      }
      if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    }
  }
}

void EnetRunner::Handle(Host& h, Worker& w, ENetEvent& e) {
  switch (e.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      // ENet hands out a connect or a disconnect before it sends what it
      // queued on the way; with received packets it has sent its replies
      // (acknowledgements too), so the flush has only the server's sends.
      h.queued = true;
      const int conn = nextConn_++;
      e.peer->data = reinterpret_cast<void*>(intptr_t(conn));
      enet_peer_timeout(e.peer, 0, 10000, 10000);
      peerOf_[conn] = {e.peer, w.index};
      char host[64] = {};
      enet_address_get_host_ip(&e.peer->address, host, sizeof host);
      server_->OnConnect(conn, h.role, host, h.worker);
      break;
    }
    case ENET_EVENT_TYPE_RECEIVE:
      server_->OnMessage(int(intptr_t(e.peer->data)), {e.packet->data, e.packet->dataLength},
                         (e.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0, e.channelID);
      break;
    case ENET_EVENT_TYPE_DISCONNECT: {
      h.queued = true;
      const int conn = int(intptr_t(e.peer->data));
      peerOf_.erase(conn);
      server_->OnDisconnect(conn, e.data);
      break;
    }
    default:
      break;
  }
}

void EnetRunner::Run() {
  for (size_t k = 1; k < workers_.size(); ++k) workers_[k]->thread = std::thread([this, k] { Work(k); });
  if (!workers_.empty()) Work(0);
  for (auto& w : workers_) {
    if (w->thread.joinable()) w->thread.join();
  }
}

void EnetRunner::Work(size_t index) {
  servingRunner = this;
  servingWorker = index;
  Worker& w = *workers_[index];
  int64_t nextTick = clock_.NowMs(), nextQueueCheck = nextTick + kQueueCheckMs;
  try {
    while (!stop_.load()) {
      // Sleeps until traffic or the next tick; what others sent waits as long at most.
      Serve(w, index == 0 ? int(std::clamp<int64_t>(nextTick - clock_.NowMs(), 0, 10)) : 10);
      const bool tick = index == 0 && clock_.NowMs() >= nextTick;
      if (tick || w.pending.load()) {
        std::lock_guard<std::mutex> lock(core_);
        if (tick) {
          nextTick = clock_.NowMs() + 10;
          server_->Tick();
        }
        DrainOutbox(w);
      }
      if (clock_.NowMs() >= nextQueueCheck) {
        nextQueueCheck = clock_.NowMs() + kQueueCheckMs;
        DropBackedUp(w);
      }
      // A host neither served nor sent to has nothing to send.
      for (Host* h : w.hosts) {
        if (std::exchange(h->queued, false)) enet_host_flush(h->host);
      }
    }
  } catch (const std::exception& ex) {
    // A server missing a worker would keep placing rooms on it: all stop, telling their clients.
    engine::Log::Error("room server: worker " + std::to_string(index) + " failed, the server stops: " + ex.what());
    Stop();
  }
  Shutdown(w);
  servingRunner = nullptr;
}

void EnetRunner::DrainOutbox(Worker& w) {
  w.pending.store(false);
  for (Worker::Out& o : w.outbox) {
    for (int conn : o.conns) {
      auto it = peerOf_.find(conn);
      if (it == peerOf_.end() || it->second.worker != w.index) continue;
      ENetPeer* peer = it->second.peer;
      if (o.packet != nullptr) {
        enet_peer_send(peer, o.channel, o.packet);
      } else {
        enet_peer_disconnect_later(peer, o.reason);
      }
      Queued(peer->host);
    }
    if (o.packet != nullptr && o.packet->referenceCount == 0) enet_packet_destroy(o.packet);
  }
  w.outbox.clear();
}

void EnetRunner::DropBackedUp(Worker& w) {
  std::lock_guard<std::mutex> lock(core_);
  for (Host* h : w.hosts) {
    for (size_t i = 0; i < h->host->peerCount; ++i) {
      ENetPeer& peer = h->host->peers[i];
      if (peer.state != ENET_PEER_STATE_CONNECTED || !BackedUp(peer)) continue;
      const int conn = int(intptr_t(peer.data));
      auto it = peerOf_.find(conn);
      if (it == peerOf_.end() || it->second.peer != &peer) continue;
      engine::Log::Warning("room server: connection " + std::to_string(conn) +
                           " is dropped: it takes what is sent to it too slowly");
      peerOf_.erase(it);
      // No disconnect event comes for a peer reset here: the core hears of it now.
      enet_peer_disconnect_now(&peer, sdk::realtime::DisconnectReason::Kicked);
      server_->OnDisconnect(conn, sdk::realtime::DisconnectReason::Kicked);
      h->queued = true;
    }
  }
}

void EnetRunner::Queued(_ENetHost* host) {
  for (auto& h : hosts_) {
    if (h->host == host) h->queued = true;
  }
}

void EnetRunner::Shutdown(Worker& w) {
  {
    std::lock_guard<std::mutex> lock(core_);
    DrainOutbox(w);
    for (auto& [conn, p] : peerOf_) {
      if (p.worker == w.index) enet_peer_disconnect(p.peer, sdk::realtime::DisconnectReason::ShuttingDown);
    }
  }
  for (Host* h : w.hosts) enet_host_flush(h->host);
  // Give the disconnects a moment to reach the clients.
  const int64_t until = clock_.NowMs() + 200;
  while (clock_.NowMs() < until) {
    bool any = false;
    for (Host* h : w.hosts) {
      ENetEvent event;
      while (enet_host_service(h->host, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      }
      for (size_t i = 0; i < h->host->peerCount; ++i) {
        if (h->host->peers[i].state != ENET_PEER_STATE_DISCONNECTED) any = true;
      }
    }
    if (!any) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace servers::room
