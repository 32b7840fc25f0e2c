#pragma once
// The realtime client peer: one connection to a room server role, operations
// out, responses and events in. Operations are encoded when they are sent and
// messages decoded when they are dispatched, so that custom-type readers run
// on the main thread in arrival order. Members run on the main thread unless
// marked "any thread".
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/value/Value.h"
#include "sdk/realtime/PeerListener.h"
#include "sdk/realtime/StatusCode.h"
#include "sdk/realtime/Transport.h"
#include "sdk/realtime/wire/Messages.h"
#include "sdk/realtime/wire/Sealing.h"
#include "sdk/realtime/wire/TypeRegistry.h"

namespace sdk::realtime {

namespace testing {
class TestClient;
}

struct SendFlags {
  bool Reliable = true;
  uint8_t Channel = 0;
  bool Encrypt = false;
};

struct TrafficStats {
  int64_t Bytes = 0;
  int64_t Packets = 0;
  int64_t Messages = 0;
};

struct GameLevelStats {
  int64_t OperationsOut = 0;
  int64_t ResponsesIn = 0;
  int64_t EventsIn = 0;
  int64_t MalformedIn = 0;
};

class PhotonPeer {
 public:
  PhotonPeer(PeerListener& listener, Protocol protocol);
  ~PhotonPeer();
  PhotonPeer(const PhotonPeer&) = delete;
  PhotonPeer& operator=(const PhotonPeer&) = delete;

  bool Connect(const std::string& address, const std::string& applicationName, engine::Value initData = {});
  void Disconnect();
  bool EstablishEncryption();
  bool SendOperation(uint8_t code, const ParameterTable& parameters, SendFlags flags = {});
  bool DispatchIncomingCommands();
  bool SendOutgoingCommands();
  void Service();
  void SendAcksOnly();  // any thread
  void FetchServerTimestamp();

  PeerStateValue PeerState() const { return state_.load(); }  // any thread
  int RoundTripTime() const;
  int RoundTripTimeVariance() const;
  int32_t ServerTimeInMilliSeconds() const;
  int32_t ConnectionTime() const { return LocalMs(); }                  // any thread
  int32_t LastSendOutgoingTime() const { return lastSendOutgoing_.load(); }  // any thread
  void SetLocalMsTimestamp(std::function<int32_t()> clock);
  const std::string& ServerAddress() const { return serverAddress_; }

  Protocol TransportProtocol = Protocol::Udp;
  DebugLevel DebugOut = DebugLevel::Error;
  int QuickResendAttempts = 0;
  int SentCountAllowance = 7;
  int DisconnectTimeout = 10000;
  int ConnectTimeout = 10000;
  bool CrcEnabled = false;
  int PacketLossByCrc() const { return 0; }  // ENet checks every datagram itself
  int ResentReliableCommands() const;
  static constexpr int ChannelCount = 2;

  bool TrafficStatsEnabled() const { return statsEnabled_; }
  void SetTrafficStatsEnabled(bool on);
  TrafficStats TrafficStatsIncoming() const;
  TrafficStats TrafficStatsOutgoing() const;
  GameLevelStats TrafficStatsGameLevel() const;
  int64_t TrafficStatsElapsedMs() const;
  void TrafficStatsReset();

  bool IsSendingOnlyAcks() const { return sendingOnlyAcks_.load(); }  // any thread
  void SetSendingOnlyAcks(bool on) { sendingOnlyAcks_.store(on); }    // any thread

  // Process-wide custom types (see TypeRegistry::Register).
  static bool RegisterType(CustomTypeKey type, uint8_t code, CustomWriter writer, CustomReader reader);

 private:
  friend class testing::TestClient;

  struct Incoming {
    int status = 0;  // a status to report, else `bytes` is a message
    ReceivedBytes bytes;
  };
  struct Outgoing {
    std::vector<uint8_t> bytes;
    bool reliable;
    uint8_t channel;
  };

  int32_t LocalMs() const;
  void Debug(DebugLevel level, const std::string& text);
  // Under mutex_: services the transport and queues what came in.
  void ServiceTransportLocked();
  void LostLocked(int cause);
  void Handle(const Message& message, bool sealed);
  void Malformed(const std::string& why);
  // Queues raw bytes as they are (tests of malformed input).
  void SendRaw(std::vector<uint8_t> bytes);

  PeerListener& listener_;
  mutable std::mutex mutex_;  // guards the transport and both queues
  std::unique_ptr<Transport> transport_;
  std::deque<Incoming> incoming_;
  std::vector<Outgoing> outgoing_;
  std::atomic<PeerStateValue> state_{PeerStateValue::Disconnected};
  std::atomic<bool> sendingOnlyAcks_{false};
  std::atomic<int32_t> lastSendOutgoing_{0};
  std::function<int32_t()> clock_;
  mutable std::mutex clockMutex_;

  std::string serverAddress_;
  std::string applicationName_;
  engine::Value initData_;
  uint16_t initVersion_ = 1;  // tests send others
  bool transportUp_ = false;
  std::atomic<bool> initAcked_{false};
  int32_t initSentAt_ = 0;
  int32_t connectStartedAt_ = 0;
  int32_t disconnectStartedAt_ = 0;
  std::optional<KeyAgreement> pendingKey_;
  std::optional<Sealer> sealer_;
  bool haveServerTime_ = false;
  uint32_t serverOffset_ = 0;  // server time = local ms + offset (wrapping)

  bool statsEnabled_ = false;
  TrafficStats statsIn_, statsOut_;  // under mutex_
  GameLevelStats statsGame_;
  int32_t statsSince_ = 0;
};

}  // namespace sdk::realtime
