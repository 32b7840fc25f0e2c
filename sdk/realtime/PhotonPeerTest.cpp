/*
 * Drives a PhotonPeer through a TestClient over an in-process network, with EchoHost answering as
 * the server. The tests on time advance a manual clock by hand, so latencies and time-outs can be
 * checked by number. The other tests settle the client and compare the statuses, responses and
 * events it recorded. The BackgroundCalls test at the end stands apart and uses real threads and
 * sleeps.
 */
#include "sdk/realtime/PhotonPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sdk/realtime/BackgroundCalls.h"
#include "sdk/realtime/testing/TestClient.h"

namespace sdk::realtime {
namespace {

using engine::Value;
using testing::InProcessNetwork;
using testing::ManualClock;
using testing::TestClient;

// A host that answers Init with InitAck (server time 5000), echoes each
// operation as a response with its parameters, and sends what a test queues.
struct EchoHost {
  // The callbacks capture this, so the host must stay at its address while the network can call
  // it. conn keeps the latest connection, which lets a test send to the client unasked.
  explicit EchoHost(InProcessNetwork& n) : net(n) {
    InProcessNetwork::Host host;
    host.onConnect = [this](int c) { conn = c; };
    host.onMessage = [this](int c, std::span<const uint8_t> bytes, bool, uint8_t) {
      std::optional<Message> m = DecodeMessage(bytes, registry);
      // Bytes that do not decode get no answer.
      if (!m) return;
      if (std::holds_alternative<InitMessage>(*m)) {
        Reply(c, InitAckMessage{0, 5000});
      } else if (const auto* op = std::get_if<OperationRequest>(&*m)) {
        Reply(c, OperationResponse{op->code, 0, "", op->parameters});
      } else if (const auto* t = std::get_if<TimeRequestMessage>(&*m)) {
        Reply(c, TimeReplyMessage{t->clientMs, 9000});
      }
    };
    net.Listen("host:1", std::move(host));
  }
  void Reply(int c, const Message& m) { net.HostSend(c, EncodeMessage(m, registry), true, 0); }

  InProcessNetwork& net;
  // Separate from TypeRegistry::Global(), which the peer encodes and decodes with.
  TypeRegistry registry;
  int conn = 0;
};

// Order matters: each member uses ones declared above it, and destruction runs in reverse, so the
// client goes before the host and the network.
struct PeerTest : ::testing::Test {
  ManualClock clock;
  InProcessNetwork net{clock};
  InProcessNetwork::Installation install = net.Install();
  EchoHost host{net};
  TestClient client{&net};
  PhotonPeer& peer = client.peer();
};

// Each refusal leaves the peer Disconnected, which is why the valid address still works
// afterwards. In "::1:5" the last colon leaves "::1" as the host, which needs brackets. The second
// Connect to host:1 fails because the first is in progress.
TEST_F(PeerTest, ConnectRefusesWhatItCannotDo) {
  EXPECT_FALSE(peer.Connect("no-port", ""));
  EXPECT_FALSE(peer.Connect("host:0", ""));
  EXPECT_FALSE(peer.Connect("::1:5", ""));
  peer.TransportProtocol = Protocol::Tcp;
  EXPECT_FALSE(peer.Connect("host:1", ""));
  peer.TransportProtocol = Protocol::Udp;
  EXPECT_TRUE(peer.Connect("host:1", ""));
  EXPECT_EQ(peer.PeerState(), PeerStateValue::Connecting);
  EXPECT_FALSE(peer.Connect("host:1", ""));
  EXPECT_FALSE(peer.SendOperation(1, {}));  // not connected yet
  ASSERT_TRUE(client.WaitForStatus(StatusCode::Connect));
  EXPECT_EQ(peer.PeerState(), PeerStateValue::Connected);
  EXPECT_EQ(peer.ServerAddress(), "host:1");
}

TEST_F(PeerTest, AddressesParse) {
  const struct {
    const char* text;
    const char* host;
    int port;
  } rows[] = {{"127.0.0.1:5055", "127.0.0.1", 5055},
              {"[::1]:9", "::1", 9},
              {"name.example:27001", "name.example", 27001},
              {":5058", "", 5058}};  // no host set
  for (const auto& row : rows) {
    std::optional<HostPort> hp = ParseAddress(row.text);
    ASSERT_TRUE(hp) << row.text;
    EXPECT_EQ(hp->host, row.host);
    EXPECT_EQ(hp->port, row.port);
  }
  // Each entry breaks one rule: "h:65536" is one past the highest port, parsing "h:1x" stops at
  // the x, and "[::1]5" has no colon after the bracket.
  for (const char* bad : {"", ":", "[]:5", "h:", "h:65536", "h:1x", "[::1]5", "[::1]:"})
    EXPECT_FALSE(ParseAddress(bad)) << bad;
}

// Connect returns true although the host refuses, as the refusal is delivered as a status. No
// Disconnect follows it.
TEST_F(PeerTest, RefusedHostGivesOnlyTheCause) {
  net.Refuse("gone:1");
  ASSERT_TRUE(peer.Connect("gone:1", ""));
  client.Settle();
  EXPECT_EQ(client.statuses, (std::vector<int>{StatusCode::ExceptionOnConnect}));
  EXPECT_EQ(peer.PeerState(), PeerStateValue::Disconnected);
}

TEST_F(PeerTest, NoAnswerTimesOutAndADisconnectInTheCallbackDoesNothing) {
  struct Listener : TestClient {
    using TestClient::TestClient;
    // Records the state before calling Disconnect, to show that the peer is already Disconnected
    // when the cause is reported. The call therefore returns early and adds no further status.
    void OnStatusChanged(int status) override {
      states.push_back(peer().PeerState());
      peer().Disconnect();
      TestClient::OnStatusChanged(status);
    }
    std::vector<PeerStateValue> states;
  } silent(&net);
  ASSERT_TRUE(silent.peer().Connect("nobody:1", ""));
  silent.Settle();
  EXPECT_TRUE(silent.statuses.empty());
  // The limit must be exceeded, not just reached: 10001 ms with the default.
  clock.Advance(silent.peer().ConnectTimeout + 1);
  silent.Settle();
  EXPECT_EQ(silent.statuses, (std::vector<int>{StatusCode::TimeoutDisconnect, StatusCode::Disconnect}));
  EXPECT_EQ(silent.states[0], PeerStateValue::Disconnected);
}

TEST_F(PeerTest, OperationsAreEncodedWhenSent) {
  ASSERT_TRUE(client.ConnectTo("host:1", "", false));
  ParameterTable params{{1, Value(int16_t(7))}};
  ASSERT_TRUE(peer.SendOperation(9, params));
  params.Set(1, Value("refilled"));  // the queued bytes keep the old value
  auto r = client.TakeResponse(9);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Parameters.Get(1), Value(int16_t(7)));

  client.debug.clear();
  // Encoding fails for this value, so nothing is queued and the reason reaches DebugReturn before
  // SendOperation returns.
  EXPECT_FALSE(peer.SendOperation(9, {{1, Value(engine::Vector2(1, 2))}}));
  ASSERT_FALSE(client.debug.empty());
  EXPECT_EQ(client.debug.back(), "type not serializable: Vector2");
  EXPECT_FALSE(peer.SendOperation(9, {}, {true, 0, true}));  // no key yet
  // Valid channels are 0 and 1, so 2 is the first one refused.
  EXPECT_FALSE(peer.SendOperation(9, {}, {true, 2, false}));  // two channels
}

// SendOperation still accepts the operation while the flag is set. It waits in the queue and goes
// out once the flag is cleared, without being sent again by the test.
TEST_F(PeerTest, HeldBackWhileSendingOnlyAcks) {
  ASSERT_TRUE(client.ConnectTo("host:1", "", false));
  peer.SetSendingOnlyAcks(true);
  ASSERT_TRUE(peer.SendOperation(3, {}));
  client.Settle();
  EXPECT_TRUE(client.responses.empty());
  peer.SetSendingOnlyAcks(false);
  EXPECT_TRUE(client.TakeResponse(3));
}

TEST_F(PeerTest, MalformedMessagesAreDroppedAndCounted) {
  ASSERT_TRUE(client.ConnectTo("host:1", "", false));
  net.HostSend(host.conn, std::vector<uint8_t>{0x12, 1, 0, 0, 0, 0, 0, 1, 1, 0x0D}, true, 0);  // unknown tag
  net.HostSend(host.conn, std::vector<uint8_t>{0x40, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                               13, 14, 15, 16},
               true, 0);  // sealed, but no key
  // Sent after both bad messages on the same reliable channel, so its arrival shows that they were
  // skipped and the connection survived.
  host.Reply(host.conn, EventMessage{4, 2, {}});
  auto e = client.TakeEvent(4);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Sender, 2);
  EXPECT_EQ(peer.PeerState(), PeerStateValue::Connected);
}

TEST_F(PeerTest, ServerTimeFollowsTheClock) {
  net.SetLatencyMs(20);
  EXPECT_EQ(peer.ServerTimeInMilliSeconds(), 0);
  ASSERT_TRUE(peer.Connect("host:1", ""));
  // Stops at the step that delivers Connect, so the server time is read at the moment the answer
  // was handled. Ten steps allow 100 ms for it.
  for (int i = 0; i < 10 && client.statuses.empty(); ++i) {
    clock.Advance(10);
    client.Settle();
  }
  ASSERT_EQ(client.statuses, (std::vector<int>{StatusCode::Connect}));
  // Init left at 0 and the answer came back 40 ms later: 5000 + 20.
  const int32_t at = peer.ServerTimeInMilliSeconds();
  // The clock moves in steps of 10 ms, so the measured round trip can be longer than 40.
  EXPECT_NEAR(at, 5020, 10);
  clock.Advance(100);
  // Exact, because the offset is fixed between replies and only the local clock moves.
  EXPECT_EQ(peer.ServerTimeInMilliSeconds(), at + 100);
  EXPECT_EQ(peer.RoundTripTime(), 40);
  peer.FetchServerTimestamp();
  for (int i = 0; i < 10; ++i) {
    clock.Advance(10);
    client.Settle();
  }
  // The reply is due after 40 of the 100 ms and sets the time to 9000 + 20; the other 60 ms then
  // pass on the local clock.
  EXPECT_NEAR(peer.ServerTimeInMilliSeconds(), 9000 + 20 + 60, 15);
}

TEST_F(PeerTest, TrafficStatsCountOnlyWhileEnabled) {
  ASSERT_TRUE(client.ConnectTo("host:1", "", false));
  // Enabled only after connecting, so Init and InitAck are not counted and one operation gives
  // exactly one message each way.
  peer.SetTrafficStatsEnabled(true);
  ASSERT_TRUE(peer.SendOperation(3, {}));
  ASSERT_TRUE(client.TakeResponse(3));
  EXPECT_EQ(peer.TrafficStatsOutgoing().Messages, 1);
  EXPECT_EQ(peer.TrafficStatsIncoming().Messages, 1);
  EXPECT_EQ(peer.TrafficStatsGameLevel().ResponsesIn, 1);
  peer.TrafficStatsReset();
  EXPECT_EQ(peer.TrafficStatsOutgoing().Bytes, 0);
}

// The first call returns false on its third run, so a must stay at 3. The second returns true each
// time and ends only through Stop; b unchanged after the pause shows that it did. Both lambdas
// refer to locals, so neither may run once the test returns.
TEST(BackgroundCalls, RunsUntilFalseOrStopped) {
  std::atomic<int> a{0}, b{0};
  BackgroundCalls::Start(1, [&] { return ++a < 3; });
  const int id = BackgroundCalls::Start(1, [&] { return ++b > 0; });
  while (a < 3 || b < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  BackgroundCalls::Stop(id);
  const int seen = b;
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, seen);
}

}  // namespace
}  // namespace sdk::realtime
