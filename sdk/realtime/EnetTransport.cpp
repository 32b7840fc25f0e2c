/*
 * Implements Transport over an ENet client host with a single peer. Connect only starts the
 * attempt; Service, which must be called regularly, moves the traffic and turns ENet's events into
 * TransportEvents, among them the one that reports the connection. Send queues a packet, and Flush
 * or Service puts it on the wire. Reset frees the host and peer, and both Connect and the
 * destructor begin with it.
 */
#include <enet/enet.h>

#include <cstdlib>

#include "sdk/realtime/Transport.h"
#include "sdk/realtime/wire/Limits.h"

namespace sdk::realtime {
namespace {

class EnetTransport final : public Transport {
 public:
  ~EnetTransport() override { Reset(); }

  int Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) override {
    if (!InitializeEnet()) return 1022;
    // Drops an earlier connection first, so host_ and peer_ are not overwritten while still in
    // use.
    Reset();
    ENetAddress address{};
    // No host (none is set) is refused as an unknown one is, without a lookup.
    if (host.empty() || enet_address_set_host(&address, host.c_str()) != 0) return 1023;
    address.port = port;
    // A null address makes a host that accepts no incoming connections; the 1 allows a single
    // peer, and the zeros leave bandwidth unlimited.
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (host_ == nullptr) return 1022;
    // The other end must use the same checksum, or ENet discards the packets.
    host_->checksum = enet_crc32;
    // No message is longer: ENet's own limit is 32 MiB.
    host_->maximumPacketSize = kMaxMessageBytes;
    host_->maximumWaitingData = 4 * kMaxMessageBytes;
    peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
    if (peer_ == nullptr) {
      Reset();
      return 1022;
    }
    // Minimum and maximum are the same, and the 0 keeps ENet's default limit.
    enet_peer_timeout(peer_, 0, timeoutMs, timeoutMs);
    return 0;
  }

  bool Send(std::span<const uint8_t> bytes, bool reliable, uint8_t channel) override {
    if (peer_ == nullptr || peer_->state != ENET_PEER_STATE_CONNECTED) return false;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr) return false;
    // ENet owns the packet once this succeeds; on failure it is still ours to destroy. Success
    // means queued, not delivered.
    if (enet_peer_send(peer_, channel, packet) != 0) {
      enet_packet_destroy(packet);
      return false;
    }
    return true;
  }

  void Flush() override {
    if (host_ != nullptr) enet_host_flush(host_);
  }

  void Service(std::vector<TransportEvent>& out) override {
    if (host_ == nullptr) return;
    ENetEvent event;
    // A timeout of 0 makes this poll without blocking, and the loop goes on until no event is
    // left.
    while (host_ != nullptr && enet_host_service(host_, &event, 0) > 0) {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
          out.push_back({TransportEvent::Kind::Connected, {}, true, 0, 0});
          break;
        case ENET_EVENT_TYPE_RECEIVE: {
          // Read in ENet's packet, which goes with the last owner of the bytes.
          TransportEvent e;
          e.bytes = ReceivedBytes({event.packet->data, event.packet->dataLength}, event.packet,
                                  [](void* packet) { enet_packet_destroy(static_cast<ENetPacket*>(packet)); });
          e.reliable = (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0;
          e.channel = event.channelID;
          out.push_back(std::move(e));
          break;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
          out.push_back({TransportEvent::Kind::Disconnected, {}, true, 0, event.data});
          // ENet has already reset the peer by this event, so the pointer is dropped here. Send
          // then refuses, while the host stays until Reset.
          peer_ = nullptr;
          break;
        default:
          break;
      }
    }
  }

  void Disconnect() override {
    // peer_ is kept, because the closing handshake still runs through Service, which reports its
    // end as Disconnected.
    if (peer_ != nullptr) enet_peer_disconnect(peer_, 0);
  }

  void Reset() override {
    // Does not notify the other side. The peer lives in memory that the host owns, so it has to be
    // reset before the host is destroyed.
    if (peer_ != nullptr) enet_peer_reset(peer_);
    peer_ = nullptr;
    if (host_ != nullptr) enet_host_destroy(host_);
    host_ = nullptr;
  }

  uint32_t RoundTripTime() const override { return peer_ != nullptr ? peer_->roundTripTime : 0; }
  uint32_t RoundTripTimeVariance() const override { return peer_ != nullptr ? peer_->roundTripTimeVariance : 0; }
  uint32_t LostPackets() const override { return peer_ != nullptr ? peer_->packetsLost : 0; }

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
};

}  // namespace

bool InitializeEnet() {
  // Runs once, even with several threads calling. A failure is remembered and not retried, and the
  // exit handler is registered only after success.
  static const bool ok = [] {
    if (enet_initialize() != 0) return false;
    std::atexit(enet_deinitialize);
    return true;
  }();
  return ok;
}

std::unique_ptr<Transport> MakeEnetTransport() { return std::make_unique<EnetTransport>(); }

}  // namespace sdk::realtime
