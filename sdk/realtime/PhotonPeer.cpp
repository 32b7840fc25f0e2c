/*
 * Runs one client connection by passing work through two queues. Connect builds the transport, and
 * ServiceTransportLocked turns its events into statuses and raw messages in incoming_.
 * DispatchIncomingCommands takes these one at a time and calls the listener, while sends wait
 * encoded in outgoing_ until SendOutgoingCommands hands them over. The transport coming up
 * triggers Init, and only the InitAck handled during dispatch makes the peer Connected. mutex_
 * guards the transport and both queues and is not recursive, so it is released before any listener
 * callback.
 */
#include "sdk/realtime/PhotonPeer.h"

#include <chrono>

#include "engine/base/Log.h"
#include "sdk/realtime/wire/Limits.h"

namespace sdk::realtime {
namespace {

// Counts from the first call, when start is initialised, and is unaffected by changes to the wall
// clock.
int32_t SteadyMs() {
  static const auto start = std::chrono::steady_clock::now();
  return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                     .count());
}

// How long a requested disconnect waits for the transport to confirm before the peer gives up and
// reports it anyway.
constexpr int32_t kDisconnectWaitMs = 1000;

}  // namespace

// The listener is held by reference, so it must outlive the peer.
PhotonPeer::PhotonPeer(PeerListener& listener, Protocol protocol) : TransportProtocol(protocol), listener_(listener) {}

// Drops the connection without telling the listener; statuses and messages still queued are lost.
PhotonPeer::~PhotonPeer() {
  std::lock_guard lock(mutex_);
  if (transport_) transport_->Reset();
}

bool PhotonPeer::RegisterType(CustomTypeKey type, uint8_t code, CustomWriter writer, CustomReader reader) {
  return TypeRegistry::Global().Register(type, code, std::move(writer), std::move(reader));
}

// The clock has its own mutex because LocalMs is also called with mutex_ held. An empty function
// brings back the steady clock. The clock runs under clockMutex_, so it must not call back into
// LocalMs or this setter.
void PhotonPeer::SetLocalMsTimestamp(std::function<int32_t()> clock) {
  std::lock_guard lock(clockMutex_);
  clock_ = std::move(clock);
}

int32_t PhotonPeer::LocalMs() const {
  std::lock_guard lock(clockMutex_);
  return clock_ ? clock_() : SteadyMs();
}

// A higher number is more verbose: with DebugOut at Error (1), a Warning (2) is dropped. Call it
// without mutex_, since the listener may call the peer again.
void PhotonPeer::Debug(DebugLevel level, const std::string& text) {
  if (DebugOut == DebugLevel::Off || uint8_t(level) > uint8_t(DebugOut)) return;
  listener_.DebugReturn(level, text);
}

// True means the attempt was started and its outcome will arrive through dispatch; false means
// nothing was changed and no status follows.
bool PhotonPeer::Connect(const std::string& address, const std::string& applicationName, engine::Value initData) {
  if (state_ != PeerStateValue::Disconnected) return false;
  if (TransportProtocol != Protocol::Udp) {
    Debug(DebugLevel::Error, "Connect: only UDP is provided");
    return false;
  }
  const std::optional<HostPort> hostPort = ParseAddress(address);
  if (!hostPort) {
    Debug(DebugLevel::Error, "Connect: address does not parse: " + address);
    return false;
  }
  std::lock_guard lock(mutex_);
  TransportHooks hooks = GetTransportHooks();
  transport_ = hooks.makeTransport ? hooks.makeTransport() : MakeEnetTransport();
  serverAddress_ = address;
  applicationName_ = applicationName;
  initData_ = std::move(initData);
  // Nothing of an earlier connection may leak into this one: leftover keys, server time and queued
  // items all go, including statuses not yet dispatched.
  transportUp_ = false;
  initAcked_ = false;
  pendingKey_.reset();
  sealer_.reset();
  haveServerTime_ = false;
  outgoing_.clear();
  incoming_.clear();
  connectStartedAt_ = LocalMs();
  state_ = PeerStateValue::Connecting;
  const int refused = transport_->Connect(hostPort->host, hostPort->port, uint32_t(DisconnectTimeout));
  // An immediate refusal still returns true and queues just the cause, with no Disconnect after
  // it, because no connection had begun.
  if (refused != 0) {
    transport_->Reset();
    state_ = PeerStateValue::Disconnected;
    incoming_.push_back({refused, {}});
  }
  return true;
}

// Drops unsent operations and flushes the request out at once. The Disconnect status comes later,
// from ServiceTransportLocked, so the caller must keep dispatching.
void PhotonPeer::Disconnect() {
  const PeerStateValue s = state_;
  if (s != PeerStateValue::Connected && s != PeerStateValue::Connecting) return;
  std::lock_guard lock(mutex_);
  state_ = PeerStateValue::Disconnecting;
  disconnectStartedAt_ = LocalMs();
  outgoing_.clear();
  if (transport_) {
    transport_->Disconnect();
    transport_->Flush();
  }
}

// Queues our public key and keeps the private half in pendingKey_ until the reply is handled. The
// old sealer goes at once, so encrypted sends fail until a new key is derived.
bool PhotonPeer::EstablishEncryption() {
  if (state_ != PeerStateValue::Connected) return false;
  KeyAgreement key;
  if (!key.valid()) return false;
  const std::array<uint8_t, 32> pub = key.PublicKey();
  std::lock_guard lock(mutex_);
  pendingKey_ = std::move(key);
  sealer_.reset();
  outgoing_.push_back({EncodeMessage(KeyExchangeMessage{{pub.begin(), pub.end()}}, TypeRegistry::Global()), true, 0});
  return true;
}

bool PhotonPeer::SendOperation(uint8_t code, const ParameterTable& parameters, SendFlags flags) {
  if (state_ != PeerStateValue::Connected) return false;
  if (flags.Channel >= ChannelCount) return false;
  StreamBuffer out;
  std::string error;
  // Encoding happens before the lock is taken, so a failure can be reported to the listener
  // without holding mutex_.
  if (!EncodeMessage(OperationRequest{code, parameters}, out, TypeRegistry::Global(), &error)) {
    Debug(DebugLevel::Error, error);
    engine::Log::Error("PhotonPeer: operation " + std::to_string(code) + " not sent: " + error);
    return false;
  }
  std::lock_guard lock(mutex_);
  // The whole encoded operation becomes the content of a SealedMessage. Without a key the send
  // fails; it does not fall back to plain bytes.
  if (flags.Encrypt) {
    if (!sealer_) return false;
    SealedMessage sealed;
    sealed.box = sealer_->Seal(out.bytes(), &sealed.counter);
    if (sealed.box.empty()) return false;
    out.Clear();
    EncodeMessage(sealed, out, TypeRegistry::Global());
  }
  outgoing_.push_back({std::move(out.bytes().vector()), flags.Reliable, flags.Channel});
  // Counted when queued, whereas statsOut_ counts only what the transport accepted.
  if (statsEnabled_) ++statsGame_.OperationsOut;
  return true;
}

// The request carries the local time and the reply brings it back, so no record of the open
// request is needed.
void PhotonPeer::FetchServerTimestamp() {
  if (state_ != PeerStateValue::Connected) return;
  std::lock_guard lock(mutex_);
  outgoing_.push_back({EncodeMessage(TimeRequestMessage{LocalMs()}, TypeRegistry::Global()), true, 0});
}

// Skips the Connected check, but the bytes still wait for the transport to come up.
void PhotonPeer::SendRaw(std::vector<uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  outgoing_.push_back({std::move(bytes), true, 0});
}

// In acks-only mode this returns before the timestamp is touched, and the queue is kept. It is
// also kept while the transport is not up yet.
bool PhotonPeer::SendOutgoingCommands() {
  if (sendingOnlyAcks_) return false;
  std::lock_guard lock(mutex_);
  lastSendOutgoing_ = LocalMs();
  if (!transport_ || !transportUp_ || state_ == PeerStateValue::Disconnected) return false;
  for (Outgoing& o : outgoing_) {
    if (!transport_->Send(o.bytes, o.reliable, o.channel)) {
      // A refused message is dropped, not retried. Each one queues its own SendError, and the rest
      // of the queue is still tried.
      incoming_.push_back({StatusCode::SendError, {}});
      continue;
    }
    if (statsEnabled_) {
      statsOut_.Bytes += int64_t(o.bytes.size());
      ++statsOut_.Packets;
      ++statsOut_.Messages;
    }
  }
  outgoing_.clear();
  transport_->Flush();
  return false;
}

// Keeps the connection alive from another thread. Incoming messages are queued for a later
// dispatch and outgoing_ stays untouched, but Init may be sent and time-outs may fire here.
void PhotonPeer::SendAcksOnly() {
  std::lock_guard lock(mutex_);
  ServiceTransportLocked();
  if (transport_) transport_->Flush();
}

// Ends the connection; the caller holds mutex_. A cause is queued ahead of Disconnect, so a
// time-out gives 1040 and then 1025, while cause 0 gives 1025 alone. Messages already in incoming_
// are still dispatched first.
void PhotonPeer::LostLocked(int cause) {
  if (transport_) transport_->Reset();
  transportUp_ = false;
  outgoing_.clear();
  state_ = PeerStateValue::Disconnected;
  if (cause != 0) incoming_.push_back({cause, {}});
  incoming_.push_back({StatusCode::Disconnect, {}});
}

void PhotonPeer::ServiceTransportLocked() {
  if (!transport_ || state_ == PeerStateValue::Disconnected) return;
  std::vector<TransportEvent> events;
  transport_->Service(events);
  bool sendInit = false;  // after the whole batch: a disconnect may follow the connect in it
  for (TransportEvent& e : events) {
    switch (e.kind) {
      case TransportEvent::Kind::Connected:
        transportUp_ = true;
        sendInit = true;
        break;
      case TransportEvent::Kind::Received:
        if (statsEnabled_) {
          statsIn_.Bytes += int64_t(e.bytes.size());
          ++statsIn_.Packets;
          ++statsIn_.Messages;
        }
        incoming_.push_back({0, std::move(e.bytes)});
        break;
      case TransportEvent::Kind::Disconnected:
        // A disconnect we asked for has no cause to report.
        if (state_ == PeerStateValue::Disconnecting) {
          LostLocked(0);
        } else {
          LostLocked(StatusForReason(e.reason));
        }
        // Skips the rest of the batch and the Init, as the transport has just been reset.
        return;
    }
  }
  if (sendInit) {
    // Taken before the send, because half the time from here to the InitAck is used as the one-way
    // delay.
    initSentAt_ = LocalMs();
    const std::vector<uint8_t> init =
        EncodeMessage(InitMessage{initVersion_, applicationName_, initData_}, TypeRegistry::Global());
    if (init.empty() || !transport_->Send(init, true, 0)) return LostLocked(StatusCode::Exception);
    transport_->Flush();
  }
  const int32_t now = LocalMs();
  // Measured from Connect, so one limit covers both the transport connecting and the InitAck. With
  // the default 10000 it fires from 10001 ms on.
  if (state_ == PeerStateValue::Connecting && !initAcked_ && now - connectStartedAt_ > ConnectTimeout) {
    LostLocked(StatusCode::TimeoutDisconnect);
  } else if (state_ == PeerStateValue::Disconnecting && now - disconnectStartedAt_ > kDisconnectWaitMs) {
    LostLocked(0);
  }
}

// Handles at most one item and returns whether more are queued. The transport is serviced only
// when the queue is empty, so a caller looping until false drains what has arrived.
bool PhotonPeer::DispatchIncomingCommands() {
  Incoming item;
  {
    // The item is moved out and the lock released first, because callbacks may call SendOperation
    // or Disconnect, which lock mutex_ themselves.
    std::lock_guard lock(mutex_);
    if (incoming_.empty()) ServiceTransportLocked();
    if (incoming_.empty()) return false;
    item = std::move(incoming_.front());
    incoming_.pop_front();
  }
  if (item.status != 0) {
    listener_.OnStatusChanged(item.status);
  } else {
    std::string why;
    std::optional<Message> message = DecodeMessage(item.bytes, TypeRegistry::Global(), &why);
    if (!message) {
      Malformed(why);
    } else {
      Handle(*message, false);
    }
  }
  std::lock_guard lock(mutex_);
  return !incoming_.empty();
}

// Takes mutex_, so callers must have released it. The connection stays up, and the count grows
// even with traffic stats disabled.
void PhotonPeer::Malformed(const std::string& why) {
  {
    std::lock_guard lock(mutex_);
    ++statsGame_.MalformedIn;
  }
  engine::Log::Error("PhotonPeer: malformed message from " + serverAddress_ + " dropped: " + why);
  Debug(DebugLevel::Error, "malformed message dropped: " + why);
}

void PhotonPeer::Handle(const Message& message, bool sealed) {
  if (const auto* response = std::get_if<OperationResponse>(&message)) {
    if (!initAcked_) return Malformed("response before InitAck");
    if (statsEnabled_) ++statsGame_.ResponsesIn;
    listener_.OnOperationResponse(*response);
  } else if (const auto* event = std::get_if<EventMessage>(&message)) {
    if (!initAcked_) return Malformed("event before InitAck");
    if (statsEnabled_) ++statsGame_.EventsIn;
    // From here on only unsealed messages are accepted. A sealed box may hold a response or an
    // event but not another box, so Handle recurses at most once.
    listener_.OnEvent(*event);
  } else if (sealed) {
    Malformed("sealed message of another type");
  } else if (const auto* ack = std::get_if<InitAckMessage>(&message)) {
    // Accepted once per connection; an InitAck that arrives after Disconnect was called is dropped
    // as malformed.
    if (initAcked_ || state_ != PeerStateValue::Connecting) return Malformed("unexpected InitAck");
    const int32_t now = LocalMs();
    initAcked_ = true;
    haveServerTime_ = true;
    // Init sent at 0 and acknowledged at 40 with server time 5000 gives 5000 + 20 - 40 = 4980, so
    // local 40 reads as 5020. Unsigned arithmetic lets the sum wrap.
    serverOffset_ = uint32_t(ack->serverTime) + uint32_t((now - initSentAt_) / 2) - uint32_t(now);
    // Set before the callback, so the listener can send operations from within it.
    state_ = PeerStateValue::Connected;
    listener_.OnStatusChanged(StatusCode::Connect);
  } else if (const auto* reply = std::get_if<TimeReplyMessage>(&message)) {
    if (!initAcked_) return Malformed("time before InitAck");
    const int32_t now = LocalMs();
    serverOffset_ = uint32_t(reply->serverTime) + uint32_t((now - reply->clientMs) / 2) - uint32_t(now);
  } else if (const auto* keys = std::get_if<KeyExchangeReplyMessage>(&message)) {
    std::optional<std::array<uint8_t, 32>> key;
    bool asked;
    {
      std::lock_guard lock(mutex_);
      asked = pendingKey_.has_value();
      // An empty public key leaves key unset and is reported as a failure. Either way pendingKey_
      // is used up, so a second reply counts as malformed.
      if (asked && !keys->publicKey.empty()) key = pendingKey_->Derive(keys->publicKey);
      pendingKey_.reset();
      if (key) sealer_.emplace(*key, kClientToServer);
    }
    if (!asked) return Malformed("key reply without a request");
    listener_.OnStatusChanged(key ? StatusCode::EncryptionEstablished : StatusCode::EncryptionFailedToEstablish);
  } else if (const auto* box = std::get_if<SealedMessage>(&message)) {
    std::optional<std::vector<uint8_t>> plain;
    bool keyed;
    {
      // The lock covers Open because SendOperation and EstablishEncryption use the same sealer_.
      std::lock_guard lock(mutex_);
      keyed = sealer_.has_value();
      if (keyed) plain = sealer_->Open(box->counter, box->box);
    }
    if (!keyed) return Malformed("sealed message without a key");
    if (!plain) return Malformed("sealed message does not verify");
    std::string why;
    std::optional<Message> inner = DecodeMessage(*plain, TypeRegistry::Global(), &why);
    if (!inner) return Malformed(why);
    Handle(*inner, true);
  } else {
    Malformed("message of a server-bound type");
  }
}

// Gives 0 until the first InitAck of the current connection. A sum above 2147483647 comes out
// negative.
int32_t PhotonPeer::ServerTimeInMilliSeconds() const {
  if (!haveServerTime_) return 0;
  return int32_t(uint32_t(LocalMs()) + serverOffset_);
}

int PhotonPeer::RoundTripTime() const {
  std::lock_guard lock(mutex_);
  return transport_ ? int(transport_->RoundTripTime()) : 0;
}

int PhotonPeer::RoundTripTimeVariance() const {
  std::lock_guard lock(mutex_);
  return transport_ ? int(transport_->RoundTripTimeVariance()) : 0;
}

int PhotonPeer::ResentReliableCommands() const {
  std::lock_guard lock(mutex_);
  return transport_ ? int(transport_->LostPackets()) : 0;
}

// Enabling twice does not restart the elapsed time. Disabling keeps the counters;
// TrafficStatsReset clears them.
void PhotonPeer::SetTrafficStatsEnabled(bool on) {
  std::lock_guard lock(mutex_);
  if (on && !statsEnabled_) statsSince_ = LocalMs();
  statsEnabled_ = on;
}

TrafficStats PhotonPeer::TrafficStatsIncoming() const {
  std::lock_guard lock(mutex_);
  return statsIn_;
}

TrafficStats PhotonPeer::TrafficStatsOutgoing() const {
  std::lock_guard lock(mutex_);
  return statsOut_;
}

GameLevelStats PhotonPeer::TrafficStatsGameLevel() const {
  std::lock_guard lock(mutex_);
  return statsGame_;
}

int64_t PhotonPeer::TrafficStatsElapsedMs() const { return statsEnabled_ ? LocalMs() - statsSince_ : 0; }

void PhotonPeer::TrafficStatsReset() {
  std::lock_guard lock(mutex_);
  statsIn_ = {};
  statsOut_ = {};
  statsGame_ = {};
  statsSince_ = LocalMs();
}

// Dispatching comes first, so operations queued by callbacks leave in the same call.
void PhotonPeer::Service() {
  while (DispatchIncomingCommands()) {
  }
  SendOutgoingCommands();
}

}  // namespace sdk::realtime
