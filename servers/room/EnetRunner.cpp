#include "servers/room/EnetRunner.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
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
  ~Host() {
    if (host == nullptr) return;
    host->peerCount = slots;
    enet_host_destroy(host);
  }
};

namespace {

// ENet walks all of a host's slots at every service and flush, so a host uses
// only as many as it has needed so far: a connect that finds none free in use
// adds more, up to those allocated. Slots are never given back, since a peer
// ENet knows must stay in range.
constexpr size_t kFirstSlots = 32;
constexpr int64_t kQuietServiceMs = 10;

struct Servicing {
  ENetHost* host = nullptr;
  size_t slots = 0;
};
thread_local Servicing servicing;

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
  hosts_.clear();
}

bool EnetRunner::Start() {
  if (!sdk::realtime::InitializeEnet()) {
    engine::Log::Error("room server: ENet did not start");
    return false;
  }
  struct Want {
    uint16_t* port;
    uint16_t fixed;
    Role role;
  };
  std::vector<Want> wants = {{&config_.namePort, 0, Role::Name},
                             {&config_.masterPort, 0, Role::Master},
                             {&config_.gamePort, 0, Role::Game}};
  if (options_.altPorts) {
    wants.push_back({nullptr, 27000, Role::Name});
    wants.push_back({nullptr, 27001, Role::Master});
    wants.push_back({nullptr, 27002, Role::Game});
  }
  for (const Want& w : wants) {
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, options_.bind.c_str()) != 0) {
      engine::Log::Error("room server: bad bind address " + options_.bind);
      return false;
    }
    address.port = w.port != nullptr ? *w.port : w.fixed;
    auto h = std::make_unique<Host>();
    h->role = w.role;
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
    ENetAddress bound{};
    enet_socket_get_address(h->host->socket, &bound);
    if (w.port != nullptr) *w.port = bound.port;
    hosts_.push_back(std::move(h));
  }
  server_ = std::make_unique<RoomServer>(config_, clock_);
  RoomServer::Outputs outputs;
  outputs.send = [this](int conn, std::span<const uint8_t> bytes, bool reliable, uint8_t channel) {
    auto it = peerOf_.find(conn);
    if (it == peerOf_.end()) return;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet != nullptr && enet_peer_send(it->second, channel, packet) != 0) enet_packet_destroy(packet);
    Queued(it->second->host);
  };
  outputs.sendMany = [this](std::span<const int> conns, std::span<const uint8_t> bytes, bool reliable,
                            uint8_t channel) {
    // One packet, counted by ENet per peer it is queued for: no copy per receiver.
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr) return;
    ENetHost* queued = nullptr;
    for (int conn : conns) {
      auto it = peerOf_.find(conn);
      if (it == peerOf_.end()) continue;
      enet_peer_send(it->second, channel, packet);
      if (it->second->host != queued) Queued(queued = it->second->host);
    }
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
  };
  outputs.kick = [this](int conn, uint32_t reason) {
    auto it = peerOf_.find(conn);
    if (it == peerOf_.end()) return;
    enet_peer_disconnect_later(it->second, reason);
    Queued(it->second->host);
  };
  server_->SetOutputs(std::move(outputs));
  return true;
}

bool EnetRunner::StartThread() {
  if (!Start()) return false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void EnetRunner::Serve(int waitMs) {
  ENetSocketSet set;
  ENET_SOCKETSET_EMPTY(set);
  ENetSocket highest = 0;
  for (auto& h : hosts_) {
    ENET_SOCKETSET_ADD(set, h->host->socket);
    if (h->host->socket > highest) highest = h->host->socket;
  }
  enet_socketset_select(highest, &set, nullptr, enet_uint32(waitMs));
  const int64_t now = clock_.NowMs();
  for (auto& h : hosts_) {
    // A host with nothing to read is served only now and then, for ENet's own
    // resends, pings and time-outs; what is queued to it goes out at the flush.
    if (!ENET_SOCKETSET_CHECK(set, h->host->socket) && now < h->nextService) continue;
    h->nextService = now + kQuietServiceMs;
    ENetEvent event;
    servicing = {h->host, h->slots};
    // One receive, then what it brought: the relayed packets go out together at the flush.
    if (enet_host_service(h->host, &event, 0) <= 0) {
      servicing = {};
      continue;
    }
    do {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
          // ENet hands out a connect or a disconnect before it sends what it
          // queued on the way; with received packets it has sent its replies
          // (acknowledgements too), so the flush has only the server's sends.
          h->queued = true;
          const int conn = nextConn_++;
          event.peer->data = reinterpret_cast<void*>(intptr_t(conn));
          enet_peer_timeout(event.peer, 0, 10000, 10000);
          peerOf_[conn] = event.peer;
          char host[64] = {};
          enet_address_get_host_ip(&event.peer->address, host, sizeof host);
          server_->OnConnect(conn, h->role, host);
          break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
          const int conn = int(intptr_t(event.peer->data));
          server_->OnMessage(conn, {event.packet->data, event.packet->dataLength},
                             (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0, event.channelID);
          enet_packet_destroy(event.packet);
          break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
          h->queued = true;
          const int conn = int(intptr_t(event.peer->data));
          peerOf_.erase(conn);
          server_->OnDisconnect(conn, event.data);
          break;
        }
        default:
          break;
      }
    } while (enet_host_check_events(h->host, &event) > 0);
    servicing = {};
  }
}

void EnetRunner::Run() {
  int64_t nextTick = clock_.NowMs();
  while (!stop_.load()) {
    // Sleeps until traffic or the next tick.
    Serve(int(std::clamp<int64_t>(nextTick - clock_.NowMs(), 0, 10)));
    if (clock_.NowMs() >= nextTick) {
      nextTick = clock_.NowMs() + 10;
      server_->Tick();
    }
    // A host neither served nor sent to has nothing to send.
    for (auto& h : hosts_) {
      if (std::exchange(h->queued, false)) enet_host_flush(h->host);
    }
  }
  Shutdown();
}

void EnetRunner::Queued(_ENetHost* host) {
  for (auto& h : hosts_) {
    if (h->host == host) h->queued = true;
  }
}

void EnetRunner::Shutdown() {
  for (auto& [conn, peer] : peerOf_) enet_peer_disconnect(peer, sdk::realtime::DisconnectReason::ShuttingDown);
  for (auto& h : hosts_) enet_host_flush(h->host);
  // Give the disconnects a moment to reach the clients.
  const int64_t until = clock_.NowMs() + 200;
  while (clock_.NowMs() < until) {
    bool any = false;
    for (auto& h : hosts_) {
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
