// The chat server's core, fed bytes directly: logins through the provider, the
// stamped sender, channel options and history bounds, malformed input.
#include "servers/chat/ChatServer.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/base/Log.h"
#include "sdk/chat/ChatProtocol.h"

namespace servers::chat {
namespace {

namespace key = sdk::chat::key;
namespace op = sdk::chat::op;
using engine::Hashtable;
using engine::StringArray;
using engine::Value;
using sdk::realtime::ParameterTable;

// Time moves only when a test adds to now, so timeouts of seconds or minutes are crossed without
// sleeping.
struct ManualClock final : sdk::realtime::Clock {
  int64_t now = 1000;
  int64_t NowMs() const override { return now; }
};

// Stands in for the network: what the server sends is decoded into got, and its requests to end a
// connection are only recorded in kicked and dropped. Nothing calls OnDisconnect by itself, so a
// test that wants a connection gone says so.
class Core : public ::testing::Test {
 protected:
  // May be called twice in one test. The server is replaced, but got, kicked, dropped and backlog
  // keep what the earlier one left there.
  void Make(ChatServerConfig config) {
    server = std::make_unique<ChatServer>(std::move(config), clock);
    // The four functions are matched to Outputs by position: send, kick, queued, drop. Kick and
    // drop have the same signature, so swapping them would still compile.
    server->SetOutputs({[this](int conn, std::span<const uint8_t> bytes) {
                          auto m = sdk::realtime::DecodeMessage(bytes, sdk::realtime::TypeRegistry::Global());
                          // A failed ASSERT here leaves only this callback: the message is not
                          // recorded, the test is marked failed and runs on.
                          ASSERT_TRUE(m);
                          got[conn].push_back(*m);
                        },
                        [this](int conn) { kicked.push_back(conn); },
                        [this](int conn) { return backlog[conn]; },
                        [this](int conn) { dropped.push_back(conn); }});
  }
  // The hello goes out even if the server has just turned the connection away, so a refused
  // connection also shows that late input from it does no harm to the others.
  void Open(int conn, const std::string& address = "127.0.0.1") {
    server->OnConnect(conn, address);
    Send(conn, sdk::realtime::InitMessage{1, "chat", {}});
  }
  void Send(int conn, const sdk::realtime::Message& m) {
    server->OnMessage(conn, sdk::realtime::EncodeMessage(m, sdk::realtime::TypeRegistry::Global()));
  }
  void Op(int conn, uint8_t code, ParameterTable p) { Send(conn, sdk::realtime::OperationRequest{code, std::move(p)}); }
  // Sent unsealed, so it succeeds only with requireEncryption off. The outcome is not checked
  // here; tests read it through LastResponse.
  void Login(int conn, const std::string& id) {
    Op(conn, op::Authenticate, {{key::AppId, Value("app")}, {key::UserId, Value(id)}});
  }
  // One channel per operation, so the answers of a connection line up with its calls: its third
  // Subscribe is answered by its third Subscribe event, unless one was dropped.
  void Subscribe(int conn, const std::string& channel, int history = 25, int max = 0, bool publish = false) {
    Op(conn, op::Subscribe, {{key::Channels, Value(StringArray{channel})}, {key::History, Value(int32_t(history))},
                             {key::MaxSubscribers, Value(int32_t(max))}, {key::PublishSubscribers, Value(publish)}});
  }
  // The events of `code` that `conn` got, decoded.
  std::vector<sdk::chat::ChatEvent> Events(int conn, uint8_t code) {
    // In the order received. An event that does not decode fails the test and is left out, which
    // shifts the index of those after it.
    std::vector<sdk::chat::ChatEvent> out;
    for (const auto& m : got[conn])
      if (const auto* e = std::get_if<sdk::realtime::EventMessage>(&m); e != nullptr && e->Code == code) {
        auto decoded = sdk::chat::DecodeChatEvent(*e);
        EXPECT_TRUE(decoded);
        if (decoded) out.push_back(*decoded);
      }
    return out;
  }
  std::optional<sdk::realtime::OperationResponse> LastResponse(int conn) {
    // Searched from the newest back, since events may have come after the response. Empty if the
    // connection has had no response at all.
    for (auto it = got[conn].rbegin(); it != got[conn].rend(); ++it)
      if (const auto* r = std::get_if<sdk::realtime::OperationResponse>(&*it)) return *r;
    return std::nullopt;
  }

  // Declared before the server, which keeps a reference to it: members are destroyed in reverse
  // order, so the clock outlives the server.
  ManualClock clock;
  std::unique_ptr<ChatServer> server;
  std::map<int, std::vector<sdk::realtime::Message>> got;
  // In the order of the calls, repeats included. Tests compare the whole list, so one kick too
  // many fails them as well.
  std::vector<int> kicked, dropped;
  // Reading a connection that was never set gives 0, so only those a test fills appear to lag
  // behind.
  std::map<int, size_t> backlog;  // bytes each connection has not taken yet
};

TEST_F(Core, TheLoginMustBeSealedAndTheProvidersIdIsStampedOnEveryMessage) {
  ChatServerConfig config;
  std::vector<std::string> asked;
  // Confirms 1001 whoever is asked for. The client below asks for 9999, so that id turning up in a
  // response or as a sender would mean the client's word was taken.
  config.auth = room::MakeFunctionProvider([&](const room::AuthRequest& r) {
    asked.push_back(r.getParameters);
    return room::AuthResult{true, "1001", "", {{Value("clan"), Value("1")}}, ""};
  });
  Make(config);
  Open(1);
  Op(1, op::Authenticate, {{key::AppId, Value("app")}, {key::UserId, Value("9999")}, {key::AuthParams, Value("token=t&id=1")}});
  ASSERT_TRUE(LastResponse(1));
  EXPECT_EQ(LastResponse(1)->ReturnCode, sdk::chat::rc::CustomAuthFailed);  // not sealed: the token never goes
  EXPECT_TRUE(asked.empty());

  config.requireEncryption = false;
  Make(config);
  // A new number, because got still holds the first server's response to connection 1.
  Open(2);
  Op(2, op::Authenticate, {{key::AppId, Value("app")}, {key::UserId, Value("9999")}, {key::AuthParams, Value("token=t&id=1")}});
  // No Tick comes between the login and this check, so the answer of a function provider has to
  // take effect within OnMessage.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "id=9999&token=t&id=1");  // the asked id comes first, the client's own is not read
  EXPECT_EQ(LastResponse(2)->ReturnCode, 0);
  EXPECT_EQ(*LastResponse(2)->Parameters.Get(key::UserId).AsString(), "1001");
  // Open to this user because the provider's data named clan 1 at the login.
  Subscribe(2, "@clan1");
  Op(2, op::Publish, {{key::Channel, Value("@clan1")}, {key::Message, Value(StringArray{"n", "hi"})}});
  const auto lines = Events(2, sdk::chat::ev::Messages);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(std::get<sdk::chat::ChannelMessages>(lines[0]).senders, (StringArray{"1001"}));
}

TEST_F(Core, ChannelsKeepTheirOptionsAndABoundedHistory) {
  ChatServerConfig config;
  config.requireEncryption = false;
  config.historyLimit = 3;
  Make(config);
  // Connection c logs in as user 1000 + c; with no provider the id is taken as given.
  for (int c : {1, 2, 3}) {
    Open(c);
    Login(c, std::to_string(1000 + c));
  }
  Subscribe(1, "sqAAAAAAA", 25, 2, true);
  // Texts 0 to 4 with a limit of 3: 0 and 1 are pushed out, leaving 2, 3 and 4.
  for (int i = 0; i < 5; ++i)
    Op(1, op::Publish, {{key::Channel, Value("sqAAAAAAA")}, {key::Message, Value(StringArray{"n", std::to_string(i)})}});
  Subscribe(2, "sqAAAAAAA", 25, 9, false);  // the first subscribe's options hold
  Subscribe(3, "sqAAAAAAA");
  const auto joined = Events(2, sdk::chat::ev::Subscribe);
  ASSERT_EQ(joined.size(), 1u);
  const auto& s = std::get<sdk::chat::Subscribed>(joined[0]);
  EXPECT_TRUE(s.result);
  // Connection 2 asked for 9 seats and no subscriber list, yet is told 2 and gets the list, which
  // already includes itself.
  EXPECT_EQ(s.maxSubscribers, 2);
  EXPECT_EQ(s.subscribers, (StringArray{"1001", "1002"}));
  const auto history = Events(2, sdk::chat::ev::Messages);
  // The kept messages come as one event holding all three, not as one event each.
  ASSERT_EQ(history.size(), 1u);
  const auto& batch = std::get<sdk::chat::ChannelMessages>(history[0]);
  ASSERT_EQ(batch.messages.size(), 3u);  // the last three of five
  EXPECT_EQ((*batch.messages[0].TryGet<StringArray>())[1], "2");
  EXPECT_FALSE(std::get<sdk::chat::Subscribed>(Events(3, sdk::chat::ev::Subscribe)[0]).result);  // full
  // One for connection 2's arrival: neither a subscriber's own entry nor the refused third is
  // announced.
  EXPECT_EQ(Events(1, sdk::chat::ev::UserSubscribed).size(), 1u);
  // Publishing without a subscription is refused.
  Op(3, op::Publish, {{key::Channel, Value("sqAAAAAAA")}, {key::Message, Value(StringArray{"n", "x"})}});
  EXPECT_EQ(LastResponse(3)->ReturnCode, sdk::chat::rc::NotAllowed);
}

// What one user or address can hold: connections, channels, kept history and
// the bytes waiting for a receiver; past each bound only the one asking loses.
TEST_F(Core, OneUserOrAddressCannotHoldTheServer) {
  ChatServerConfig config;
  config.requireEncryption = false;
  config.maxConnectionsPerAddress = 4;
  config.maxConnectionsPerUser = 2;
  config.maxChannelsPerUser = 3;
  config.historyBytesPerChannel = 2000;
  config.historyBytesTotal = 5000;
  Make(config);
  engine::LogCapture log;
  // Whether the connection's answer at this index, counted from 0 with refusals included, let it
  // in. A missing answer also reads as false, so the check of index 2 below is what shows that the
  // refusal at index 1 really came.
  const auto subscribed = [&](int conn, size_t index) {
    const auto events = Events(conn, sdk::chat::ev::Subscribe);
    return index < events.size() && std::get<sdk::chat::Subscribed>(events[index]).result;
  };
  const auto publish = [&](int conn, const std::string& channel, const std::string& text) {
    Op(conn, op::Publish, {{key::Channel, Value(channel)}, {key::Message, Value(StringArray{"n", text})}});
  };
  for (int c = 1; c <= 5; ++c) Open(c);  // the fifth from one address
  Open(6, "127.0.0.2");
  EXPECT_EQ(kicked, (std::vector<int>{5}));
  Login(1, "1001"), Login(2, "1001"), Login(3, "1001"), Login(4, "1004"), Login(6, "1006");
  // The refused login is answered before the kick, so the client can learn why.
  EXPECT_EQ(LastResponse(3)->ReturnCode, sdk::chat::rc::NotAllowed) << "a third connection of one user";
  EXPECT_EQ(kicked, (std::vector<int>{5, 3}));
  // Three channels over both of the user's connections; the others' own channels still open.
  Subscribe(1, "a"), Subscribe(2, "b"), Subscribe(1, "c"), Subscribe(2, "d"), Subscribe(2, "a");
  // Connection 1 asked for a and c, connection 2 for b, d and a. After a, b and c the user is at
  // the limit of 3, so d fails, while a second entry to a adds no channel.
  EXPECT_TRUE(subscribed(2, 0) && subscribed(1, 1));
  EXPECT_FALSE(subscribed(2, 1)) << "a fourth channel of the user";
  EXPECT_TRUE(subscribed(2, 2)) << "a channel the user holds already";
  Subscribe(4, "a"), Subscribe(6, "e");
  EXPECT_TRUE(subscribed(4, 0) && subscribed(6, 0));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "user 1001 holds 3 channels; channel d refused"));
  // Kept history: 2000 bytes a channel, 5000 in all, the quietest channel's going first.
  const std::string text(400, 'x');
  // Twelve texts of 401 or 402 characters come to over 4800, well past the 2000 one channel may
  // keep.
  for (int i = 0; i < 12; ++i) publish(1, "a", text + std::to_string(i));
  EXPECT_LE(server->HistoryBytes(), 2000u);
  // The steps of 10 ms order the channels by idleness: a is the quietest, then b and c, then e.
  // Without them all would have been active at the same moment.
  clock.now += 10;
  for (int i = 0; i < 12; ++i) publish(2, "b", text), publish(1, "c", text);
  clock.now += 10;
  for (int i = 0; i < 12; ++i) publish(6, "e", text + std::to_string(i));
  EXPECT_LE(server->HistoryBytes(), 5000u);
  // Connection 4 was not in e while it filled, so its last Messages event is e's history; the
  // earlier ones came from a.
  Subscribe(4, "e");
  const auto batches = Events(4, sdk::chat::ev::Messages);
  ASSERT_FALSE(batches.empty());
  const auto& kept = std::get<sdk::chat::ChannelMessages>(batches.back());
  EXPECT_EQ((*kept.messages.back().TryGet<StringArray>())[1], text + "11") << "the newest message is kept";
  // A receiver with a megabyte waiting is let go; the sender and the others go on.
  backlog[4] = config.maxQueuedBytes;
  // Connection 2 is in a too, so one more event is due to it even though connection 4, in the same
  // channel, is let go during the same publish.
  const size_t before = Events(2, sdk::chat::ev::Messages).size();
  publish(1, "a", "hi");
  EXPECT_EQ(dropped, (std::vector<int>{4}));
  EXPECT_EQ(Events(2, sdk::chat::ev::Messages).size(), before + 1) << "the sender's other connection still gets it";
  // Channels nobody is in are dropped once idle, and their history with them.
  for (int c : {1, 2, 4, 6}) server->OnDisconnect(c);
  clock.now += config.idleChannelMs + 1000;
  server->Tick();
  EXPECT_EQ(server->ChannelCount(), 0u);
  EXPECT_EQ(server->HistoryBytes(), 0u);
}

// A clan's channel takes only the members the provider names at the login:
// nobody else subscribes first and sets it to one subscriber, or reads it.
TEST_F(Core, AClansOrASquadsChannelIsItsMembersAlone) {
  ChatServerConfig config;
  config.requireEncryption = false;
  // Counts each question about 1003: the first is the login, the second the squad check, the third
  // its retry, which is the first to name the squad.
  int asksOf1003 = 0;
  config.auth = room::MakeFunctionProvider([&](const room::AuthRequest& r) {
    const std::string id = room::QueryParameter(r.getParameters, "id");
    Hashtable data;
    if (id == "1001") data.Set(Value("clan"), Value("7"));
    if (id == "1002") data.Set(Value("squad"), Value("AAAAAAA"));
    // Joins at the back end after its first squad check: the second finds it.
    if (id == "1003" && ++asksOf1003 >= 3) data.Set(Value("squad"), Value("AAAAAAA"));
    return room::AuthResult{true, id, "", data, ""};
  });
  Make(config);
  Open(1), Open(2), Open(3);
  Login(1, "1001"), Login(2, "1002"), Login(3, "1003");
  // Run in order on one server. The outsiders come first and ask for two seats, so a refused try
  // must leave the channel open to its members. The name "squad" starts with sq as well, but is
  // entered as an ordinary channel: user 1002 belongs to AAAAAAA only.
  const struct {
    int conn;
    const char* channel;
    bool result;
  } cases[] = {{2, "@clan7", false}, {1, "@clan8", false}, {1, "@clan7", true}, {1, "sqAAAAAAA", false},
               {2, "sqAAAAAAA", true}, {2, "sqAAAAAAB", false}, {2, "squad", true}, {3, "sqAAAAAAA", true}};
  for (const auto& c : cases) {
    // Leaves just this case's answer to count, since a connection appears in several cases.
    got[c.conn].clear();
    Subscribe(c.conn, c.channel, 25, 2);
    clock.now += config.squadRetryMs;  // a squad check finding no member is asked once more
    server->Tick();
    const auto events = Events(c.conn, sdk::chat::ev::Subscribe);
    // Exactly one: a first check that finds no member must stay silent until the retry has
    // decided.
    ASSERT_EQ(events.size(), 1u) << c.channel;
    EXPECT_EQ(std::get<sdk::chat::Subscribed>(events[0]).result, c.result) << c.conn << " " << c.channel;
  }
}

TEST_F(Core, MalformedMessagesAreDroppedLoggedAndEndTheConnectionAtTen) {
  ChatServerConfig config;
  config.requireEncryption = false;
  Make(config);
  Open(1);
  // Started after the hello, so the count of warnings below covers only the bad messages.
  engine::LogCapture log;
  Subscribe(1, "x");  // before the login
  EXPECT_TRUE(log.Contains("before the login"));
  Login(1, "1001");
  // In turn: a history of 101 where 100 is the most, a channel name of 200 characters, and a
  // number where a list of names belongs.
  const std::vector<ParameterTable> bad = {
      {{key::Channels, Value(StringArray{"x"})}, {key::History, Value(int32_t(101))},
       {key::MaxSubscribers, Value(int32_t(0))}, {key::PublishSubscribers, Value(false)}},
      {{key::Channels, Value(StringArray{std::string(200, 'c')})}, {key::History, Value(int32_t(1))},
       {key::MaxSubscribers, Value(int32_t(0))}, {key::PublishSubscribers, Value(false)}},
      {{key::Channels, Value(int32_t(3))}},
  };
  for (const auto& p : bad) Op(1, op::Subscribe, p);
  Op(1, op::Publish, {{key::Channel, Value("x")}, {key::Message, Value(StringArray(9, "part"))}});
  Op(1, op::SendPrivate, {{key::Target, Value("")}, {key::Message, Value(StringArray{"n"})}});
  // Raw bytes, because EncodeMessage would only produce messages that decode.
  server->OnMessage(1, std::vector<uint8_t>{0x10, 0xFF, 0xFF});
  EXPECT_TRUE(kicked.empty());
  // One before the login, three subscribes, one publish, one private message and one undecodable:
  // seven. The publish counts although the connection is not in x, so its form is judged before
  // its right to post.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 7u);
  // Three more bring the seven to ten, which ends the connection.
  for (int i = 0; i < 3; ++i) server->OnMessage(1, std::vector<uint8_t>{0x99});
  EXPECT_EQ(kicked, (std::vector<int>{1}));
  EXPECT_EQ(server->ChannelCount(), 0u);
}

TEST_F(Core, AConnectionThatDoesNotLogInIsDroppedAndFloodsAreCut) {
  ChatServerConfig config;
  config.requireEncryption = false;
  config.maxOperationsPerSecond = 5;
  Make(config);
  Open(1);
  Open(2);
  Login(2, "1002");
  // Connection 1 has now waited 6000 ms against the 5000 allowed. The step also puts the login of
  // connection 2 in an earlier second than the subscribes below.
  clock.now += 6000;
  server->Tick();
  EXPECT_EQ(kicked, (std::vector<int>{1}));
  engine::LogCapture log;
  for (int i = 0; i < 8; ++i) Subscribe(2, "c" + std::to_string(i));
  // Eight in the same instant with 5 allowed: the last three get no answer, and one warning covers
  // them all. The 32 channels a user may hold are not reached.
  EXPECT_EQ(Events(2, sdk::chat::ev::Subscribe).size(), 5u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace servers::chat
