#pragma once
// A client connection under PhotonPeer: ENet over UDP, or the in-process
// network of the tests (installed through SetTransportFactory).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace sdk::realtime {

// Received bytes, read where the transport received them (freed by the last
// owner through `release`) or held in a vector of their own. Move-only.
class ReceivedBytes {
 public:
  ReceivedBytes() = default;
  explicit ReceivedBytes(std::vector<uint8_t> own) : own_(std::move(own)) {}
  // `lent` stays readable until `release(handle)`; `handle` is never null.
  ReceivedBytes(std::span<const uint8_t> lent, void* handle, void (*release)(void*))
      : lent_(lent), lender_(handle, release) {}

  // A moved-from holder reads as empty: it has neither bytes nor a lender.
  std::span<const uint8_t> span() const { return lender_ ? lent_ : std::span<const uint8_t>(own_); }
  operator std::span<const uint8_t>() const { return span(); }
  const uint8_t* data() const { return span().data(); }
  size_t size() const { return span().size(); }
  bool empty() const { return size() == 0; }
  uint8_t operator[](size_t i) const { return data()[i]; }

 private:
  std::vector<uint8_t> own_;
  std::span<const uint8_t> lent_;
  std::unique_ptr<void, void (*)(void*)> lender_{nullptr, nullptr};
};

struct TransportEvent {
  enum class Kind { Connected, Received, Disconnected };
  Kind kind = Kind::Received;
  ReceivedBytes bytes;
  bool reliable = true;
  uint8_t channel = 0;
  uint32_t reason = 0;  // Disconnected: the other end's reason (0 also for a time-out)
};

class Transport {
 public:
  virtual ~Transport() = default;
  // 0 when the connect has started, else the status to report (1022, 1023).
  virtual int Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) = 0;
  virtual bool Send(std::span<const uint8_t> bytes, bool reliable, uint8_t channel) = 0;
  virtual void Flush() = 0;
  // Receives without blocking, runs acknowledgements and keep-alive.
  virtual void Service(std::vector<TransportEvent>& out) = 0;
  virtual void Disconnect() = 0;  // graceful: a Disconnected event follows
  virtual void Reset() = 0;       // dropped at once, no event
  virtual uint32_t RoundTripTime() const = 0;
  virtual uint32_t RoundTripTimeVariance() const = 0;
  virtual uint32_t LostPackets() const = 0;
};

// "host:port", "[v6]:port", or ":port" when no host is set (a transport refuses it);
// nullopt when it does not parse.
struct HostPort {
  std::string host;
  uint16_t port = 0;
};
std::optional<HostPort> ParseAddress(const std::string& address);

// Where PhotonPeer gets its transports and PingMono its answers; empty means
// ENet and real UDP. InProcessNetwork::Install sets both.
struct TransportHooks {
  std::function<std::unique_ptr<Transport>()> makeTransport;
  std::function<bool(const std::string& host, uint16_t port)> pingAnswers;
};
void SetTransportHooks(TransportHooks hooks);
TransportHooks GetTransportHooks();

std::unique_ptr<Transport> MakeEnetTransport();
// Once per process, from any thread; false when ENet cannot start.
bool InitializeEnet();

}  // namespace sdk::realtime
