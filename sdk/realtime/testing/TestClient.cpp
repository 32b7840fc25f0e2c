/*
 * Drives a peer frame by frame and records each callback in lists that the waiting methods search.
 * All live clients are kept in one unsynchronised list, and a wait runs frames for them and, in
 * process, pumps the hosts after each round. Callbacks run inside those loops, so they must not
 * create or destroy a client.
 */
#include "sdk/realtime/testing/TestClient.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace sdk::realtime::testing {
namespace {
std::vector<TestClient*>& Live() {
  static std::vector<TestClient*> live;
  return live;
}
}  // namespace

TestClient::TestClient(InProcessNetwork* net) : net_(net), peer_(*this, Protocol::Udp) {
  peer_.DebugOut = DebugLevel::Warning;
  if (net_ != nullptr) {
    ManualClock* clock = &net_->clock();
    // The peer then takes its local time from the network's manual clock, which has to outlive it.
    peer_.SetLocalMsTimestamp([clock] { return clock->LocalMs(); });
  }
  Live().push_back(this);
}

TestClient::~TestClient() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void TestClient::DebugReturn(DebugLevel, const std::string& message) { debug.push_back(message); }
void TestClient::OnStatusChanged(int status) { statuses.push_back(status); }
void TestClient::OnOperationResponse(const OperationResponse& response) { responses.push_back(response); }
void TestClient::OnEvent(const EventMessage& event) { events.push_back(event); }

void TestClient::Frame() {
  while (peer_.DispatchIncomingCommands()) {
  }
  // Sending comes last so that operations queued by the callbacks above can go out in the same
  // frame.
  peer_.SendOutgoingCommands();
}

bool TestClient::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (int round = 0;; ++round) {
    if (done()) return true;
    // In process `timeoutMs` is ignored: after 201 rounds of frames and one last look at `done`
    // the wait gives up. The loop does not advance the manual clock, so messages delayed by
    // latency need someone else to move it.
    if (net_ != nullptr ? round > 200 : std::chrono::steady_clock::now() > deadline) return false;
    for (TestClient* c : Live()) {
      if (!c->frozen) c->Frame();
    }
    if (net_ != nullptr) {
      net_->Pump();
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }
}

void TestClient::Settle(int ms) {
  if (net_ != nullptr) {
    for (int i = 0; i < 5; ++i) {
      for (TestClient* c : Live()) c->Frame();
      net_->Pump();
    }
    return;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The extra second lets the condition end the wait, not the time-out.
  WaitUntil([&] { return std::chrono::steady_clock::now() > until; }, ms + 1000);
}

bool TestClient::ConnectTo(const std::string& address, const std::string& application, bool encrypt) {
  // WaitForStatus leaves statuses in the list, so a Connect recorded for an earlier connection
  // would end the wait below at once.
  statuses.clear();
  if (!peer_.Connect(address, application)) return false;
  if (!WaitForStatus(StatusCode::Connect)) return false;
  if (!encrypt) return true;
  return peer_.EstablishEncryption() && WaitForStatus(StatusCode::EncryptionEstablished);
}

std::optional<OperationResponse> TestClient::Call(uint8_t code, const ParameterTable& params, SendFlags flags) {
  if (!peer_.SendOperation(code, params, flags)) return std::nullopt;
  return TakeResponse(code);
}

std::optional<EventMessage> TestClient::TakeEvent(uint8_t code, int timeoutMs) {
  auto find = [&] { return std::find_if(events.begin(), events.end(), [&](const auto& e) { return e.Code == code; }); };
  if (!WaitUntil([&] { return find() != events.end(); }, timeoutMs)) return std::nullopt;
  // The search is repeated because frames append to `events` during the wait, which can invalidate
  // an iterator taken earlier.
  auto it = find();
  EventMessage e = std::move(*it);
  events.erase(it);
  return e;
}

std::optional<OperationResponse> TestClient::TakeResponse(uint8_t code, int timeoutMs) {
  auto find = [&] {
    return std::find_if(responses.begin(), responses.end(), [&](const auto& r) { return r.OperationCode == code; });
  };
  if (!WaitUntil([&] { return find() != responses.end(); }, timeoutMs)) return std::nullopt;
  auto it = find();
  OperationResponse r = std::move(*it);
  responses.erase(it);
  return r;
}

bool TestClient::WaitForStatus(int status, int timeoutMs) {
  return WaitUntil([&] { return std::find(statuses.begin(), statuses.end(), status) != statuses.end(); }, timeoutMs);
}

bool TestClient::HasEvent(uint8_t code) const {
  return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.Code == code; });
}

int TestClient::Connection() const {
  if (net_ == nullptr) return 0;
  // The lock guards the peer's transport pointer while it is read. Without a transport the answer
  // is 0.
  std::lock_guard lock(peer_.mutex_);
  return net_->ConnectionOf(peer_.transport_.get());
}

}  // namespace sdk::realtime::testing
