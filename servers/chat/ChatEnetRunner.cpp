/*
 * Carries a ChatServer's traffic over ENet. Run() turns ENet events into OnConnect, OnMessage and
 * OnDisconnect calls under a connection number and ticks the server; what the server sends comes
 * back through the callbacks set in Start() and goes to the peer kept under that number. queued_
 * follows unacknowledged bytes through the packets' free callback, and the server reads it to let
 * slow receivers go. Start() has to succeed before Run(), which destroys the host when it ends.
 */
#include "servers/chat/ChatEnetRunner.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>

#include "engine/base/Log.h"
#include "sdk/realtime/StatusCode.h"
#include "sdk/realtime/Transport.h"
#include "sdk/realtime/wire/Limits.h"

namespace servers::chat {

namespace {
// What a packet in flight counts against its connection.
struct Sent {
  ChatEnetRunner* runner;
  int conn;
  size_t bytes;
};
}  // namespace

ChatEnetRunner::ChatEnetRunner(ChatServerConfig config) : config_(std::move(config)) {}

// The thread is joined before the host goes, because Run() uses host_ until it returns. After a
// finished Run() host_ is already null; the destroy here is for a runner that was started but
// never run.
ChatEnetRunner::~ChatEnetRunner() {
  Stop();
  if (thread_.joinable()) thread_.join();
  if (host_ != nullptr) enet_host_destroy(host_);
}

bool ChatEnetRunner::Start() {
  if (!sdk::realtime::InitializeEnet()) {
    engine::Log::Error("chat server: ENet did not start");
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, config_.bind.c_str()) != 0) {
    engine::Log::Error("chat server: bad bind address " + config_.bind);
    return false;
  }
  address.port = config_.port;
  // One slot above the limit lets the connection that is too many reach OnConnect, which logs and
  // kicks it: with a limit of 100 the host takes 101 peers.
  const size_t slots = size_t(std::max(config_.maxConnections, 1)) + 1;
  host_ = enet_host_create(&address, slots, sdk::realtime::kChannelCount, 0, 0);
  if (host_ == nullptr) {
    engine::Log::Error("chat server: cannot listen on " + config_.bind + ":" + std::to_string(config_.port));
    return false;
  }
  host_->checksum = enet_crc32;
  host_->maximumPacketSize = sdk::realtime::kMaxMessageBytes;
  host_->maximumWaitingData = 4 * sdk::realtime::kMaxMessageBytes;
  ENetAddress bound{};
  enet_socket_get_address(host_->socket, &bound);
  // With port 0 the system has picked one by now. It is written back before the server copies the
  // config and before Address() is logged.
  config_.port = bound.port;
  server_ = std::make_unique<ChatServer>(config_, clock_);
  ChatServer::Outputs outputs;
  outputs.send = [this](int conn, std::span<const uint8_t> bytes) {
    auto it = peers_.find(conn);
    if (it == peers_.end()) return;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet == nullptr) return;
    // Delivered() owns this record and frees it. If the send below fails, destroying the packet
    // runs the same callback, so the bytes counted here are taken off again.
    packet->userData = new Sent{this, conn, bytes.size()};
    packet->freeCallback = &ChatEnetRunner::Delivered;
    queued_[conn] += bytes.size();
    if (enet_peer_send(it->second, 0, packet) != 0) enet_packet_destroy(packet);
  };
  outputs.kick = [this](int conn) {
    auto it = peers_.find(conn);
    if (it != peers_.end()) enet_peer_disconnect_later(it->second, sdk::realtime::DisconnectReason::Kicked);
  };
  outputs.queued = [this](int conn) {
    auto it = queued_.find(conn);
    return it == queued_.end() ? size_t{0} : it->second;
  };
  // A disconnect that discards the queue, which a slow receiver would never drain.
  outputs.drop = [this](int conn) {
    auto it = peers_.find(conn);
    if (it != peers_.end()) enet_peer_disconnect(it->second, sdk::realtime::DisconnectReason::Kicked);
  };
  server_->SetOutputs(std::move(outputs));
  engine::Log::Info("chat server: listening on " + Address());
  return true;
}

// ENet calls this when it destroys a packet, which may be after the connection has left peers_.
// The Sent record therefore names the connection by number, and numbers are not reused.
void ChatEnetRunner::Delivered(ENetPacket* packet) {
  auto* sent = static_cast<Sent*>(packet->userData);
  if (sent == nullptr) return;
  auto it = sent->runner->queued_.find(sent->conn);
  if (it != sent->runner->queued_.end()) {
    it->second -= std::min(it->second, sent->bytes);
    if (it->second == 0) sent->runner->queued_.erase(it);
  }
  delete sent;
  packet->userData = nullptr;
}

bool ChatEnetRunner::StartThread() {
  if (!Start()) return false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void ChatEnetRunner::Run() {
  int64_t nextTick = clock_.NowMs();
  while (!stop_.load()) {
    ENetEvent event;
    // Waits no longer than the next tick allows: 4 ms if it is due in 4 ms, 0 if it is overdue.
    const int waitMs = int(std::clamp<int64_t>(nextTick - clock_.NowMs(), 0, 10));
    int got = enet_host_service(host_, &event, enet_uint32(waitMs));
    while (got > 0) {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
          const int conn = nextConn_++;
          // The number travels in the peer itself, so receive and disconnect events find their
          // connection without a search.
          event.peer->data = reinterpret_cast<void*>(intptr_t(conn));
          enet_peer_timeout(event.peer, 0, 10000, 10000);
          peers_[conn] = event.peer;
          char ip[64] = {};
          enet_address_get_host_ip(&event.peer->address, ip, sizeof ip);
          server_->OnConnect(conn, ip);
          break;
        }
        case ENET_EVENT_TYPE_RECEIVE:
          server_->OnMessage(int(intptr_t(event.peer->data)), {event.packet->data, event.packet->dataLength});
          enet_packet_destroy(event.packet);
          break;
        case ENET_EVENT_TYPE_DISCONNECT: {
          const int conn = int(intptr_t(event.peer->data));
          peers_.erase(conn);
          server_->OnDisconnect(conn);
          break;
        }
        default:
          break;
      }
      // Takes events that are already in without waiting again, so the tick below is not held up
      // by another wait.
      got = enet_host_check_events(host_, &event);
    }
    if (clock_.NowMs() >= nextTick) {
      nextTick = clock_.NowMs() + 10;
      server_->Tick();
    }
    // Sends what the handlers and the tick queued now, not at the next service call.
    enet_host_flush(host_);
  }
  Shutdown();
}

// Gives the peers up to 200 ms to acknowledge the disconnect and leaves early once none is still
// connected. The server gets no OnDisconnect for these.
void ChatEnetRunner::Shutdown() {
  for (auto& [conn, peer] : peers_) enet_peer_disconnect(peer, sdk::realtime::DisconnectReason::ShuttingDown);
  enet_host_flush(host_);
  const int64_t until = clock_.NowMs() + 200;
  while (clock_.NowMs() < until) {
    ENetEvent event;
    while (enet_host_service(host_, &event, 0) > 0)
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    bool any = false;
    for (size_t i = 0; i < host_->peerCount; ++i)
      if (host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED) any = true;
    if (!any) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  peers_.clear();
  // Packets still queued are freed here and call Delivered(), so queued_ must still exist. The
  // null keeps the destructor from destroying the host twice.
  enet_host_destroy(host_);
  host_ = nullptr;
}

}  // namespace servers::chat
