#pragma once
// A frame loop around PhotonPeer that records what it gets, for tests.
// Every live TestClient runs a frame whenever one of them waits, so that
// several clients in one test make progress together. Over the in-process
// network a frame also pumps the hosts; over ENet waits are in real time.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sdk/realtime/PhotonPeer.h"
#include "sdk/realtime/testing/InProcessNetwork.h"

namespace sdk::realtime::testing {

class TestClient : public PeerListener {
 public:
  explicit TestClient(InProcessNetwork* net = nullptr);
  ~TestClient() override;

  PhotonPeer& peer() { return peer_; }

  void DebugReturn(DebugLevel level, const std::string& message) override;
  void OnStatusChanged(int status) override;
  void OnOperationResponse(const OperationResponse& response) override;
  void OnEvent(const EventMessage& event) override;

  // One frame of this client: dispatch everything, then send.
  void Frame();
  // Frames of every live client until `done` holds; false after `timeoutMs`
  // (real time over ENet, clock-free rounds in process).
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 3000);
  // Runs frames for `ms` (over ENet) or a few rounds (in process).
  void Settle(int ms = 50);

  // Connects and waits for 1024 (and 1048 when `encrypt`).
  bool ConnectTo(const std::string& address, const std::string& application = "", bool encrypt = true);
  // Sends and waits for the response to `code`.
  std::optional<OperationResponse> Call(uint8_t code, const ParameterTable& params, SendFlags flags = {});
  // Waits for and removes the first recorded event of `code`.
  std::optional<EventMessage> TakeEvent(uint8_t code, int timeoutMs = 3000);
  std::optional<OperationResponse> TakeResponse(uint8_t code, int timeoutMs = 3000);
  bool WaitForStatus(int status, int timeoutMs = 3000);
  bool HasEvent(uint8_t code) const;

  // Raw bytes on the connection, and the Init version, for malformed-input tests.
  void SendRaw(std::vector<uint8_t> bytes) { peer_.SendRaw(std::move(bytes)); }
  void SetInitVersion(uint16_t version) { peer_.initVersion_ = version; }
  // The in-process connection id (0 over ENet or when not connected).
  int Connection() const;

  // A frozen client is not served by the others' waits: it reads and acknowledges nothing.
  bool frozen = false;

  std::vector<int> statuses;
  std::vector<OperationResponse> responses;
  std::vector<EventMessage> events;
  std::vector<std::string> debug;

 private:
  InProcessNetwork* net_;
  PhotonPeer peer_;
};

}  // namespace sdk::realtime::testing
