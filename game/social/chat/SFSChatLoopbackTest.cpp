// Two players' SmartFox chat backends against servers/smartfox on 127.0.0.1,
// logins checked by the back end's token check.
#include <httplib.h>

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/social/chat/ChatTesting.h"
#include "sdk/chat/ChatClient.h"
#include "sdk/smartfox/Wire.h"
#include "servers/backend/BackendTesting.h"
#include "servers/backend/TokenCheck.h"
#include "servers/smartfox/SmartFoxServer.h"
#include "servers/smartfox/TokenLoginCheck.h"

namespace vexel::chat::testing {
namespace {

using servers::backend::testing::LoginPlayer;

using SfsClient = BasicChatClient<SFSChatManager>;
using engine::LogLevel;

// Logged in, not only connected: the state turns 7 with the socket already.
bool LoggedIn(SfsClient& c) {
  chat::ChatClient* client = c.chat->client();
  // The client is tested first because it can be null before the first login. MySelf() is what
  // tells a finished login from a mere connection.
  return client != nullptr && client->CanChat() && client->connection()->MySelf() != nullptr;
}

// `c` knows `user` is in its joined room `room`.
bool SeesIn(SfsClient& c, const std::string& room, const std::string& user) {
  // Call this only after a login, since neither the client nor its connection is checked for null
  // here.
  const sdk::smartfox::RoomPtr r = c.chat->client()->connection()->GetRoomByName(room);
  return r != nullptr && r->isJoined &&
         std::any_of(r->users.begin(), r->users.end(), [&](const auto& u) { return u != nullptr && u->name == user; });
}

bool Has(const std::vector<std::pair<int, std::string>>& list, int slot, const std::string& user) {
  // Slot and user have to match in the same entry. The user heard in slot 1 does not count for
  // slot 0.
  return std::find(list.begin(), list.end(), std::make_pair(slot, user)) != list.end();
}

std::vector<std::string> Texts(const std::vector<Line>& lines) {
  std::vector<std::string> out;
  // Entry 0 of a message is the nick and entry 1 the text, so a message with fewer than two
  // entries shows as "<null>" instead of being read past its end.
  for (const Line& l : lines) out.push_back(l.message.size() > 1 ? l.message[1] : "<null>");
  return out;
}

// Runs a back end, a chat server and two clients in one process. A login goes from the client to
// the chat server, whose check asks the back end over HTTP. Tests drive both clients frame by
// frame through Pump and then look at what their recorders heard.
class SFSChatLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend.started());
    std::tie(idA, tokenA) = LoginPlayer(backend, "mob@aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    std::tie(idB, tokenB) = LoginPlayer(backend, "mob@bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    ASSERT_GT(idA, 0);
    ASSERT_GT(idB, 0);
    A = std::to_string(idA);
    B = std::to_string(idB);
    const int backendPort = backend.server().port();
    // Stands for the HTTP leg of the login check. It notes the raw query, then gives the user id
    // only for status 200 with "ok" true. Any other outcome is nullopt.
    auto ask = [this, backendPort](const std::string& query) -> std::optional<std::string> {
      {
        // The inner block frees the mutex before the blocking HTTP request, so a test body reading
        // the lists does not wait for the network.
        std::lock_guard lock(seenMutex);
        seenQueries.push_back(query);
      }
      httplib::Client http("127.0.0.1", backendPort);
      auto res = http.Get(std::string(servers::backend::kTokenCheckPath) + "?" + query);
      if (!res || res->status != 200) return std::nullopt;
      // With exceptions turned off a malformed body parses to a discarded value. That is not an
      // object, so the next line turns it into nullopt instead of a throw.
      const auto j = nlohmann::json::parse(res->body, nullptr, false);
      if (!j.is_object() || !j.value("ok", false)) return std::nullopt;
      return j.value("userId", std::string());
    };
    auto check = servers::smartfox::MakeTokenLoginCheck(ask);
    // Wraps the real check to note the zone and the "t" parameter first. The verdict is still the
    // real check's own.
    server.SetLoginCheck([this, check](const std::string& zone, const std::string& user, const engine::Hashtable& p) {
      {
        std::lock_guard lock(seenMutex);
        seenZones.push_back(zone);
        seenT.push_back(p.Get(engine::Value("t")));
      }
      return check(zone, user, p);
    });
    // Port 0 lets the system pick a free port. Make reads it back with server.Port(), so the
    // clients can only be made after this.
    ASSERT_TRUE(server.Start(0));
    shell.Install();
    a = Make(idA, tokenA);
    b = Make(idB, tokenB);
  }
  void TearDown() override {
    // The clients go while the server still runs. The links and the chat manager are static state
    // that would otherwise carry over into the next test.
    a.reset();
    b.reset();
    server.Stop();
    ChatManager::links() = {};
    ChatManager::Reset();
  }
  std::unique_ptr<SfsClient> Make(int id, const std::string& token) {
    auto c = std::make_unique<SfsClient>(id, token);
    c->connection.Address = "127.0.0.1";
    c->connection.Port = server.Port();
    // Any value of the variable turns the trace on, even an empty one, because only its presence
    // is tested.
    c->connection.Debug = getenv("SFSDEBUG") != nullptr;
    return c;
  }
  // Frames whichever clients exist until `done` holds, with `ms` as the limit on the wait. The
  // null checks let a test destroy a client midway and go on pumping.
  bool Pump(const std::function<bool()>& done, int ms = 8000) {
    return FrameUntil([&] {
      if (a) a->Frame();
      if (b) b->Frame();
    }, done, ms);
  }
  // Frames both clients for `seconds` of game time.
  void PumpFor(float seconds) {
    const float end = engine::Time::time() + seconds;
    // The end is set in game time, while the 60000 ms are only a bound on the wait. The result is
    // dropped, so a run that hits the bound shows up in the checks that follow.
    Pump([&] { return engine::Time::time() >= end; }, 60000);
  }
  bool BothConnected() {
    a->chat->LoginToService();
    b->chat->LoginToService();
    return Pump([&] { return LoggedIn(*a) && LoggedIn(*b); });
  }
  // JoinChannel only asks for the channel. The wait ends when the slot can be used, which needs
  // the server's answer to arrive in some later frame.
  bool Joined(SfsClient& c, int slot, const std::string& name) {
    c.chat->JoinChannel(slot, name);
    return Pump([&] { return c.chat->CanChatChannel(slot); });
  }

  servers::backend::testing::TestBackend backend;
  servers::smartfox::SmartFoxServer server;
  // Guards seenQueries, seenZones and seenT, which the server's login check fills while the test
  // is running.
  std::mutex seenMutex;
  std::vector<std::string> seenQueries, seenZones;
  std::vector<engine::Value> seenT;
  int idA = 0, idB = 0;
  // A and B are the player ids as decimal text, the form in which chat names its users. With idA
  // 12, A is "12" and the nick the tests expect is "nick12".
  std::string tokenA, tokenB, A, B;
  ShellRecorder shell;
  // Declared after the servers, so they would be destroyed before them even without TearDown.
  // Either may be null during a test.
  std::unique_ptr<SfsClient> a, b;
};

TEST_F(SFSChatLoopback, LogsInWithTheEncodedQueryAndRefusesAWrongToken) {
  a->chat->LoginToService();
  ASSERT_TRUE(Pump([&] { return LoggedIn(*a); }));
  {
    std::lock_guard lock(seenMutex);
    // One login must cause exactly one token check. A second query here would mean that the client
    // or the server tried twice.
    ASSERT_EQ(seenQueries.size(), 1u);
    // The values are percent-encoded: "@" becomes %40 and "://" becomes %3A%2F%2F. For id 12 the
    // uid part reads "uid=mob%4012".
    EXPECT_EQ(seenQueries[0], "id=" + A + "&uid=mob%40" + A + "&token=" + tokenA +
                                  "&v=2.7.0&from=http%3A%2F%2F127.0.0.1%2F");
    EXPECT_EQ(seenZones[0], "ShardChat2.7.0");
    EXPECT_EQ(seenT[0], engine::Value(uint8_t(0)));
  }
  engine::LogCapture log;
  b->token = "not-the-token";
  b->chat->LoginToService();
  ASSERT_TRUE(Pump([&] { return b->heard.disconnects > 0; }));
  EXPECT_EQ(b->state(), ChatState::Disconnected);
  EXPECT_TRUE(log.Contains("Login error: Invalid token"));
  // The failure is logged with its reason, but the token itself must not reach the log.
  EXPECT_FALSE(log.Contains("not-the-token"));
  // Another player's valid token does not log in as B either.
  b->token = tokenA;
  b->chat->LoginToService();
  // A lost connection is counted once for the channel listener and once for the private one. The
  // first refusal therefore accounts for two, and a third proves that the second attempt was
  // refused too.
  ASSERT_TRUE(Pump([&] { return b->heard.disconnects > 2; }));
  EXPECT_FALSE(LoggedIn(*b));
}

TEST_F(SFSChatLoopback, HistoryPublishingMembersAndLeaving) {
  ASSERT_TRUE(BothConnected());
  ASSERT_TRUE(Joined(*a, 0, "@clan7"));
  EXPECT_TRUE(Has(a->heard.joins, 0, A));
  for (const char* text : {"one", "two", "three"}) a->chat->SendTextMessage(0, text, std::nullopt, "");
  a->chat->SendTextMessage(0, "cmd", std::string("ready"), "1");
  // The sender hears its own lines back from the server, so the four messages sent above are four
  // lines at A.
  ASSERT_TRUE(Pump([&] { return a->heard.lines.size() == 4; }));
  // With a command the message has four entries: nick, text, command and argument.
  EXPECT_EQ(a->heard.lines[3].message, (ChatMessage{"nick" + A, "cmd", "ready", "1"}));
  EXPECT_EQ(a->heard.lines[0].id, 0);  // this backend gives every message id 0
  // The channel's counter still follows the messages although each line's id is 0, so four
  // messages leave it at 4.
  EXPECT_EQ(a->chat->client()->PublicChannels.at("@clan7").LastMsgId, 4);

  // B joins: the history comes with the server's ids and A's name; A sees B come.
  ASSERT_TRUE(Joined(*b, 0, "@clan7"));
  // Waits for both sides at once, because B's history and A's notice of the join travel on
  // separate connections and can come in either order.
  ASSERT_TRUE(Pump([&] { return b->heard.lines.size() == 4 && Has(a->heard.joins, 0, B); }));
  EXPECT_EQ(Texts(b->heard.lines), (std::vector<std::string>{"one", "two", "three", "cmd"}));
  EXPECT_EQ(b->heard.lines[0].sender, A);
  EXPECT_EQ(b->chat->client()->PublicChannels.at("@clan7").LastMsgId, 4);
  auto members = b->chat->GetMembers(0, std::nullopt);
  ASSERT_TRUE(members);
  // Compared as sets, so the order in which the members are listed does not matter.
  EXPECT_EQ(std::set<std::string>(members->begin(), members->end()), (std::set<std::string>{A, B}));

  // Ids count on from the history.
  b->chat->SendTextMessage(0, "four", std::nullopt, "");
  ASSERT_TRUE(Pump([&] { return a->heard.lines.size() == 5 && b->heard.lines.size() == 5; }));
  // B's counter stood at 4 from the history alone, so one live message takes it to 5 and not to 1.
  EXPECT_EQ(b->chat->client()->PublicChannels.at("@clan7").LastMsgId, 5);
  EXPECT_EQ(a->heard.lines[4].sender, B);

  // A leaves: B sees it; a departed sender's history comes as "???".
  a->chat->DisconnectChannel(0);
  ASSERT_TRUE(Pump([&] { return Has(b->heard.leaves, 0, A); }));
  EXPECT_FALSE(a->chat->CanChatChannel("@clan7"));
  // Publishing to a channel that was left is refused by the client itself, with false as the
  // result.
  EXPECT_FALSE(a->chat->client()->PublishMessage("@clan7", engine::Value(engine::StringArray{"x", "y"})));
  b->chat->DisconnectChannel(0);
  // Emptied so that the five lines awaited below can only come from the history of the new join.
  b->heard.lines.clear();
  // B joined this channel shortly before. Asking again inside the throttle time would send no
  // request, and the join below would wait in vain.
  PumpFor(SFSChatManager::kJoinThrottleSeconds);
  ASSERT_TRUE(Joined(*b, 0, "@clan7"));
  ASSERT_TRUE(Pump([&] { return b->heard.lines.size() == 5; }));
  EXPECT_EQ(b->heard.lines[0].sender, "???");
  EXPECT_EQ(b->heard.lines[4].sender, B);
  EXPECT_EQ(b->chat->client()->PublicChannels.at("@clan7").LastMsgId, 5);
}

TEST_F(SFSChatLoopback, JoinsAreThrottledAndHeldMessagesGoInOrderPerChannel) {
  {
    // A join without a connection keeps the name and logs in; the owner's next call joins.
    engine::LogCapture log;
    // Nothing calls LoginToService for B in this block. The join alone has to start its login.
    b->chat->JoinChannel(2, std::string("sqQWERTYU"));
    a->chat->LoginToService();
    ASSERT_TRUE(Pump([&] { return LoggedIn(*a) && LoggedIn(*b); }));
    // Leaves a second of frames after the login, so that a join made without being asked would
    // have time to show in the log.
    PumpFor(1.0f);
    EXPECT_FALSE(b->chat->CanChatChannel(2));
    EXPECT_FALSE(log.Contains("Join channel"));
    EXPECT_EQ(b->chat->channels()[2], std::optional<std::string>("sqQWERTYU"));
  }
  // B goes in first, so that it is already listening when A's held lines are released.
  ASSERT_TRUE(Joined(*b, 2, "sqQWERTYU"));
  ASSERT_TRUE(Joined(*a, 0, "@clan7"));
  // Started after B's join, so the count at the end covers only A's requests for the channel.
  engine::LogCapture log;
  a->chat->JoinChannel(2, std::string("sqQWERTYU"));
  a->chat->SendTextMessage(2, "s1", std::nullopt, "");
  a->chat->SendTextMessage(2, "s2", std::nullopt, "");
  a->chat->JoinChannel(2, std::string("sqQWERTYU"));  // within 10 s: no second request
  // Slot 2 is not usable yet, so both lines wait in the queue. The repeated join neither clears
  // them nor adds to them.
  EXPECT_EQ(a->chat->heldSends(), 2u);
  a->chat->SendTextMessage(0, "clan", std::nullopt, "");  // a usable channel does not wait behind them
  EXPECT_EQ(a->chat->heldSends(), 2u);
  // Frames A alone, without Pump, because the following checks depend on the exact number of
  // frames.
  ASSERT_TRUE(FrameUntil([&] { a->Frame(); }, [&] { return a->chat->CanChatChannel(2); }, 8000));
  a->Frame();  // the check that finds it usable
  // The release takes two frames. The first finds the channel usable and still reports 2 held, and
  // the second sends both and leaves 0.
  EXPECT_EQ(a->chat->heldSends(), 2u);
  a->Frame();
  EXPECT_EQ(a->chat->heldSends(), 0u);
  ASSERT_TRUE(Pump([&] { return b->heard.lines.size() == 2; }));
  EXPECT_EQ(Texts(b->heard.lines), (std::vector<std::string>{"s1", "s2"}));
  // The clan line's echo to A comes on its own time.
  ASSERT_TRUE(Pump([&] { return !a->heard.lines.empty(); }));
  // The clan line was sent before s1 and s2 were released, so it is the first one A hears back.
  EXPECT_EQ(a->heard.lines.front().message[1], "clan");
  size_t joins = 0;
  // The comparison adds 1 for each matching entry. Two joins within the throttle time must give a
  // single request.
  for (const auto& e : log.entries()) joins += e.message == "Join channel sqQWERTYU";
  EXPECT_EQ(joins, 1u);
}

TEST_F(SFSChatLoopback, HeldMessagesAreDroppedAfterAMinuteOrWhenNoSlotHoldsTheirChannel) {
  // B never logs in: its channels never become usable.
  b->token = "not-the-token";
  engine::LogCapture log;
  b->chat->JoinChannel(1, std::string("room_1"));
  b->chat->SendTextMessage(1, "late", std::nullopt, "");
  b->chat->JoinChannel(3, std::string("lobby"));
  // Held for "lobby", the channel that slot 3 names at this moment. The queue keeps the channel's
  // name, so changing the slot below leaves this line with no slot to go to.
  b->chat->SendTextMessage(3, "moved", std::nullopt, "");
  b->chat->JoinChannel(3, std::string("lobby2"));  // the slot now names another channel
  b->Frame();
  // Only "late" is left, since slot 1 still names room_1.
  EXPECT_EQ(b->chat->heldSends(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "held for channel lobby is dropped: no slot holds the channel"));
  // Stops one second short of the limit, where the line must still be held. The two seconds after
  // that carry the wait past the limit.
  PumpFor(SFSChatManager::kHeldSendSeconds - 1.0f);
  EXPECT_EQ(b->chat->heldSends(), 1u);
  PumpFor(2.0f);
  EXPECT_EQ(b->chat->heldSends(), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "held for channel room_1 waited too long"));
}

TEST_F(SFSChatLoopback, ASilentConnectionIsClosedOnceAndReconnectsOnlyOutsideARealtimeRoom) {
  a->chat->LoginToService();
  ASSERT_TRUE(Pump([&] { return LoggedIn(*a); }));
  ASSERT_TRUE(Joined(*a, 0, "@clan7"));
  // Set before the connection is lost, so that no reconnect can start between the loss and the
  // check.
  a->inRoom = true;
  engine::LogCapture log;
  a->chat->client()->ServerInactiveTimeout = 0;  // every connection is silent at once
  ASSERT_TRUE(Pump([&] { return a->heard.disconnects == 2; }));  // the channel and private listener
  // Put back before the reconnect, since a limit of 0 would close the new connection at once as
  // well.
  a->chat->client()->ServerInactiveTimeout = 30;
  size_t silent = 0;
  for (const auto& e : log.entries()) silent += e.message == "connection lost but not known?";
  // The silence must be noticed once. A second entry would mean that the closed connection was
  // still being checked in later frames.
  EXPECT_EQ(silent, 1u);
  EXPECT_TRUE(log.Contains("Chat connection lost"));
  PumpFor(20.0f);
  EXPECT_EQ(a->state(), ChatState::Disconnected);  // never while in a realtime room
  EXPECT_FALSE(log.Contains("Connect chat sfs"));
  a->inRoom = false;
  const float left = engine::Time::time();
  // Taken before the reconnect, because joins from the first connection are already in the list
  // and only growth proves a new one.
  const size_t joins = a->heard.joins.size();
  ASSERT_TRUE(Pump([&] { return log.Contains("Connect chat sfs"); }));
  // The wait is counted from leaving the room, and the first attempt has to begin within the
  // reconnect interval.
  EXPECT_LE(engine::Time::time() - left, SFSChatManager::kReconnectSeconds);
  ASSERT_TRUE(Pump([&] { return LoggedIn(*a); }));
  ASSERT_TRUE(Pump([&] { return a->chat->CanChatChannel(0); }));  // slot 0 joined again by itself
  EXPECT_GT(a->heard.joins.size(), joins);
}

TEST_F(SFSChatLoopback, PrivateMessagesGoByUserInASharedRoomElseThroughTheZone) {
  ASSERT_TRUE(BothConnected());
  struct Row {
    bool shareRoom;
    bool echoed;  // a SmartFox private message comes back to its sender too
  };
  // The row without a shared room must come first. Rooms joined by the second row are not left
  // again, and its echo leaves a private channel behind that the first row expects to be absent.
  for (const Row row : {Row{false, false}, Row{true, true}}) {
    if (row.shareRoom) {
      ASSERT_TRUE(Joined(*a, 1, "room_1"));
      ASSERT_TRUE(Joined(*b, 1, "room_1"));
      // B's own join can be framed before A hears that B came in; A routes by the room only then.
      ASSERT_TRUE(Pump([&] { return SeesIn(*a, "room_1", B); }));
    }
    engine::LogCapture log;
    // B's recorder lasts through both rows, so it is emptied to make the count of 2 mean this
    // row's messages.
    b->heard.privates.clear();
    a->chat->SendPrivateMessage(B, "a secret line");
    a->chat->SendSystemMessage(B, "inviteSq", "QWERTYU", A);
    ASSERT_TRUE(Pump([&] { return b->heard.privates.size() == 2 && !b->squadInvites.empty(); }));
    EXPECT_EQ(b->heard.privates[0], std::make_pair(A, ChatMessage{"nick" + A, "a secret line"}));
    // The invite joins the sender's nick, the text and the argument, so with A as "12" it reads
    // "nick12 QWERTYU 12".
    EXPECT_EQ(b->squadInvites.back(), "nick" + A + " QWERTYU " + A);
    EXPECT_TRUE(log.Contains("user " + A + ", cmd inviteSq"));
    // The command of a system message may be logged, but the text of a private message must not
    // be.
    EXPECT_FALSE(log.Contains("a secret line"));
    std::optional<PrivateChannelData> data;
    ASSERT_TRUE(b->chat->TryGetPrivateChannelData(A, data));
    EXPECT_EQ(data->senders.front(), A);
    // The echo travels on its own: wait for it where it comes.
    if (row.echoed)
      EXPECT_TRUE(Pump([&] { return a->chat->client()->PrivateChannels.contains(A); }));
    else
      EXPECT_FALSE(a->chat->client()->PrivateChannels.contains(A));
    EXPECT_TRUE(a->heard.privates.empty());  // the own echo reaches no listener
    b->squadInvites.clear();
  }
}

// The other forms of joining, publishing and private sending act as the plain
// ones: the first name only, the extra arguments ignored.
TEST_F(SFSChatLoopback, TheOtherFormsOfSubscribePublishAndPrivateSendAsThePlainOnes) {
  ASSERT_TRUE(BothConnected());
  ASSERT_TRUE(Joined(*b, 2, "@squad1"));
  chat::ChatClient& client = *a->chat->client();
  const auto joined = [&](const std::string& name) { return Pump([&] { return client.CanChatInChannel(name); }); };
  sdk::chat::ChannelCreationOptions options;
  options.MaxSubscribers = 2;
  // True means the request went out. Only "@squad1" is taken from the list, which the check for
  // "@other" further down confirms.
  EXPECT_TRUE(client.Subscribe(std::vector<std::string>{"@squad1", "@other"}));
  ASSERT_TRUE(joined("@squad1"));
  EXPECT_TRUE(client.Subscribe(std::vector<std::string>{"@withIds", "@other"}, {7, 9}));
  ASSERT_TRUE(joined("@withIds"));
  EXPECT_TRUE(client.Subscribe("@withOptions", options));
  ASSERT_TRUE(joined("@withOptions"));
  // An empty list is accepted and asks for nothing.
  EXPECT_TRUE(client.Subscribe(std::vector<std::string>{}));
  // Gives a wrongly requested "@other" half a second to turn up before its absence is checked.
  PumpFor(0.5f);
  EXPECT_FALSE(client.PublicChannels.contains("@other"));
  EXPECT_EQ(client.PublicChannels.at("@withOptions").MaxSubscribers, 32);  // the room's limit, not the option

  const engine::Value line(engine::StringArray{"nickA", "hello squad"});
  EXPECT_TRUE(client.PublishMessage("@squad1", line, "ns", engine::Value(engine::StringArray{"x"}), "someone"));
  // The size of 2 shows that the extra "x" array was not appended to the message.
  ASSERT_TRUE(Pump([&] { return !b->heard.lines.empty() && b->heard.lines.back().message.size() == 2; }));
  EXPECT_EQ(b->heard.lines.back().message, (std::vector<std::string>{"nickA", "hello squad"}));
  EXPECT_EQ(b->heard.lines.back().sender, A);
  // An empty channel name is refused here just as in the plain form.
  EXPECT_FALSE(client.PublishMessage("", line, "ns", engine::Value(), ""));

  b->heard.privates.clear();
  EXPECT_TRUE(client.SendPrivateMessage(B, engine::Value(engine::StringArray{"nickA", "one"}), true));
  // Each message is awaited before the next is sent, so the entries can be checked by index.
  ASSERT_TRUE(Pump([&] { return b->heard.privates.size() == 1; }));
  EXPECT_TRUE(client.SendPrivateMessageUnreliable(B, engine::Value(engine::StringArray{"nickA", "two"})));
  ASSERT_TRUE(Pump([&] { return b->heard.privates.size() == 2; }));
  EXPECT_EQ(b->heard.privates[0].second, (ChatMessage{"nickA", "one"}));
  EXPECT_EQ(b->heard.privates[1].second, (ChatMessage{"nickA", "two"}));
}

TEST_F(SFSChatLoopback, BuddiesReportPresenceIntoRecordsAndFollowFriendCommands) {
  // Gives A a friend record and a clan record for B, so that the presence checks below can read
  // both.
  a->BefriendInClan(idB);
  a->chat->LoginToService();
  ASSERT_TRUE(Pump([&] { return LoggedIn(*a); }));
  chat::ChatClient& client = *a->chat->client();
  a->chat->FindFriends({B, A});
  // The request for the list is out but unanswered, and this flag is what makes the next
  // FindFriends do nothing.
  EXPECT_TRUE(client.fetchingFriendList());
  a->chat->FindFriends({"777"});  // the list is still on its way: nothing goes out
  ASSERT_TRUE(Pump([&] { return !a->heard.statuses.empty(); }));
  EXPECT_FALSE(client.fetchingFriendList());
  // One entry shows that A's own id was skipped and that "777", asked for too early, was not kept
  // for later.
  EXPECT_EQ(a->heard.statuses, (std::vector<std::pair<std::string, int>>{{B, 0}}));  // "buds" answered
  {
    // With the list there, each new name is added; the own id never goes (the server would refuse it).
    engine::LogCapture log;
    a->chat->FindFriends({A, "777"});
    ASSERT_TRUE(Pump([&] { return client.connection()->ContainsBuddy("777"); }));
    EXPECT_EQ(a->heard.statuses.back(), std::make_pair(std::string("777"), 0));
    EXPECT_FALSE(log.Contains("OnBuddyError"));
  }
  b->chat->LoginToService();
  // One presence event has to reach the friend record, the clan member and the listener, where B's
  // status goes from 0 to 2.
  ASSERT_TRUE(Pump([&] { return a->friends[0].chatOnline; }));
  EXPECT_TRUE(a->clan->members[0]->online());
  EXPECT_EQ(a->heard.statuses.back(), std::make_pair(B, 2));
  // The friends' profiles were applied: every buddy again.
  a->heard.statuses.clear();
  a->chat->gameObject().SendMessage("FrindProfilesUpdate", engine::Value{});
  EXPECT_EQ(a->heard.statuses, (std::vector<std::pair<std::string, int>>{{B, 2}, {"777", 0}}));

  // "deleteFriend" removes the sender's buddy; "acceptFriend" adds it back only after an own request.
  engine::LogCapture log;
  b->chat->SendSystemMessage(A, "deleteFriend", "", "");
  ASSERT_TRUE(Pump([&] { return !client.connection()->ContainsBuddy(B); }));
  EXPECT_TRUE(log.Contains("Remove buddy"));
  // A has sent no friend request yet, so this acceptance must change nothing.
  b->chat->SendSystemMessage(A, "acceptFriend", "", "1;2");
  // The sentinel is sent after the acceptance. Once it arrives, a missing buddy means the
  // acceptance was ignored and not merely late.
  b->chat->SendPrivateMessage(A, "sentinel");
  ASSERT_TRUE(Pump([&] { return !a->heard.privates.empty() && a->heard.privates.back().second[1] == "sentinel"; }));
  EXPECT_FALSE(client.connection()->ContainsBuddy(B));
  // With A's own request made first, the same acceptance now adds B back.
  a->chat->SendSystemMessage(B, "inviteFriend", "1;2", A);
  b->chat->SendSystemMessage(A, "acceptFriend", "", "1;2");
  ASSERT_TRUE(Pump([&] { return client.connection()->ContainsBuddy(B); }));

  // A buddy's logout is reported; removal asked by the player.
  b.reset();
  ASSERT_TRUE(Pump([&] { return !a->friends[0].chatOnline; }));
  EXPECT_EQ(a->heard.statuses.back(), std::make_pair(B, 0));
  // "555" was not added as a buddy, and its place in the list must not keep B from being removed.
  a->chat->RemoveFriends({B, "555"});
  ASSERT_TRUE(Pump([&] { return !client.connection()->ContainsBuddy(B); }));
}

TEST_F(SFSChatLoopback, BuddyMessagesAndBoundedPrivateChannelsFromRawFrames) {
  a->chat->LoginToService();
  ASSERT_TRUE(Pump([&] { return LoggedIn(*a); }));
  // Encodes a frame and has the server pass it on unchecked, which allows messages the server
  // would not produce by itself. A failed ASSERT in here leaves the lambda only, not the test.
  auto send = [&](sdk::smartfox::Msg code, engine::Hashtable body) {
    auto bytes = sdk::smartfox::EncodeFrame(sdk::smartfox::Frame{uint16_t(code), std::move(body)});
    ASSERT_TRUE(bytes);
    server.SendRawToAll(*bytes);
  };
  // A buddy message names its buddy; a plain text without "s0" is the message itself.
  send(sdk::smartfox::Msg::BuddyMessage,
       engine::Hashtable{{"b", "4040"}, {"m", "nick"}, {"p", engine::Hashtable{{"s0", engine::StringArray{"n", "hi"}}}}});
  ASSERT_TRUE(Pump([&] { return a->heard.privates.size() == 1; }));
  EXPECT_EQ(a->heard.privates[0], std::make_pair(std::string("4040"), ChatMessage{"n", "hi"}));
  engine::LogCapture log;
  send(sdk::smartfox::Msg::BuddyError, engine::Hashtable{{"ec", 1}, {"em", "Buddy list is full"}});
  // The same error without its "em" text must get a log line of its own instead of an empty
  // message.
  send(sdk::smartfox::Msg::BuddyError, engine::Hashtable{{"ec", 1}});
  ASSERT_TRUE(Pump([&] { return log.Contains("OnBuddyError, no error message"); }));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "OnBuddyError:Buddy list is full"));
  // More joined rooms than the client keeps channels for.
  for (int i = 0; i < int(chat::ChatClient::kMaxPublicChannels) + 4; ++i) {
    sdk::smartfox::Room r;
    r.id = 500 + i;
    r.name = "r" + std::to_string(i);
    r.groupId = "chats";
    r.maxUsers = 32;
    send(sdk::smartfox::Msg::RoomJoin, engine::Hashtable{{"r", r.ToArray()}, {"ul", engine::ValueArray{}}});
  }
  // Waits for the last room's message, so that all the earlier frames have been handled before the
  // size is checked. Surplus channels are refused, unlike private ones, where the oldest make way.
  ASSERT_TRUE(Pump([&] { return log.Contains("too many joined channels; r" + std::to_string(chat::ChatClient::kMaxPublicChannels + 3)); }));
  EXPECT_EQ(a->chat->client()->PublicChannels.size(), chat::ChatClient::kMaxPublicChannels);
  // More private senders than the client keeps: the least recently used go.
  const int senders = int(chat::ChatClient::kMaxPrivateChannels) + 6;
  for (int i = 0; i < senders; ++i) {
    sdk::smartfox::User u;
    u.id = 900 + i;
    // Names from 5000 up keep these senders apart from "4040", the first private sender in this
    // test.
    u.name = std::to_string(5000 + i);
    send(sdk::smartfox::Msg::PrivateMessageEvent,
         engine::Hashtable{{"u", u.ToArray(-1)}, {"m", "t"}, {"p", engine::Hashtable{{"s0", engine::StringArray{"n", "x"}}}}});
  }
  // The extra one is the earlier message from "4040". Listeners hear each message even when its
  // channel is later dropped.
  ASSERT_TRUE(Pump([&] { return a->heard.privates.size() == size_t(senders) + 1; }));
  EXPECT_EQ(a->chat->client()->PrivateChannels.size(), chat::ChatClient::kMaxPrivateChannels);
  // "4040" was used before the others, so it is among the first to go, while the newest sender
  // must still be there.
  EXPECT_FALSE(a->chat->client()->PrivateChannels.contains("4040"));
  EXPECT_TRUE(a->chat->client()->PrivateChannels.contains(std::to_string(5000 + senders - 1)));
}

TEST(SFSChatClient, TheAddressPicksTransportHostAndPort) {
  using sdk::smartfox::Transport;
  struct Row {
    const char* address;
    std::string host;
    int port;
    Transport transport;
  };
  // A port written in the address is ignored. The ws and wss schemes bring 8080 and 8443, and the
  // rest use the 9400 passed in. The scheme is matched without regard to case, the path is cut
  // off, and an IPv6 host loses its brackets.
  const Row rows[] = {
      {"chat.example", "chat.example", 9400, Transport::Socket},
      {"10.0.0.5", "10.0.0.5", 9400, Transport::Socket},
      {"ws://chat.example:1234/chat", "chat.example", 8080, Transport::WebSocket},
      {"wss://chat.example:1234", "chat.example", 8443, Transport::SecureWebSocket},
      {"WSS://[::1]/", "::1", 8443, Transport::SecureWebSocket},
      {"http://chat.example:81/", "chat.example", 9400, Transport::Socket},
  };
  for (const Row& row : rows) {
    const chat::ChatClient::Target t = chat::ChatClient::TargetOf(row.address, 9400);
    EXPECT_EQ(t.host, row.host) << row.address;
    EXPECT_EQ(t.port, row.port) << row.address;
    EXPECT_EQ(t.transport, row.transport) << row.address;
  }
  // The connection is made with that choice.
  SfsClient c(1, "t");
  // Needs no server, since only the settings of the new connection are read. Port 9 in the address
  // must again give way to 8443.
  c.connection.Address = "wss://127.0.0.1:9";
  c.chat->LoginToService();
  ASSERT_NE(c.chat->client()->connection(), nullptr);
  EXPECT_EQ(c.chat->client()->connection()->transport(), Transport::SecureWebSocket);
  EXPECT_EQ(c.chat->client()->connection()->Config().port, 8443);
  EXPECT_FALSE(c.chat->client()->connection()->Debug());  // the trace stays off without the debug setting
}

TEST(SFSChatClient, ChannelsKeepTheNewestMessagesAndHistoryDropsMalformedEntries) {
  ChatChannel unlimited("c"), limited("d");
  limited.MessageLimit = 5;
  // Adds 50 messages more than an unlimited channel keeps, each with its index as sender and index
  // + 1 as id.
  for (int i = 0; i < ChatChannel::kKeptWithoutLimit + 50; ++i) {
    unlimited.Add(std::to_string(i), engine::Value(engine::StringArray{"n", "t"}), i + 1);
    limited.Add(std::to_string(i), engine::Value("t"), i + 1);
  }
  EXPECT_EQ(unlimited.MessageCount(), ChatChannel::kKeptWithoutLimit);
  // The 50 oldest, senders 0 to 49, are gone, so the front is "50".
  EXPECT_EQ(unlimited.Senders.front(), "50");
  EXPECT_EQ(limited.MessageCount(), 5);
  // With N for kKeptWithoutLimit, the last index is N + 49. The five kept are N + 45 to N + 49,
  // and the last id is N + 50.
  EXPECT_EQ(limited.Senders.front(), std::to_string(ChatChannel::kKeptWithoutLimit + 45));
  EXPECT_EQ(limited.LastMsgId, ChatChannel::kKeptWithoutLimit + 50);

  using engine::Hashtable;
  using engine::Value;
  using engine::ValueArray;
  engine::LogCapture log;
  // Six entries, three readable and three not. An entry holds the user id first, the data object
  // third and the message id fourth.
  const Hashtable plog{{"o", ValueArray{ValueArray{7, "n", Hashtable{{"s0", engine::StringArray{"a", "b"}}}, 3},
                                        ValueArray{8, "n", Hashtable{}, 4},               // no "s0": a null message
                                        ValueArray{9, "n", Value(), 5},                    // no data object
                                        ValueArray{"7", "n", Hashtable{}, 6},              // not an id
                                        ValueArray{7, "n", Hashtable{}},                   // too short
                                        Value("entry")}}};
  const auto entries = chat::ChatClient::ReadHistory(plog);
  // An entry without usable data is kept with a null message. Only those with a wrong shape are
  // dropped, and they share one log line that gives their number.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].userId, 7);
  EXPECT_EQ(entries[0].message, Value(engine::StringArray{"a", "b"}));
  EXPECT_EQ(entries[0].id, 3);
  EXPECT_TRUE(entries[1].message.IsNull());
  EXPECT_TRUE(entries[2].message.IsNull());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "3 malformed history entries dropped"));
  // An "o" that is not an array gives an empty history instead of an error.
  EXPECT_TRUE(chat::ChatClient::ReadHistory(Hashtable{{"o", 5}}).empty());
  // The bytes of a "plog" object as the server's README lays them out.
  const uint8_t bytes[] = {0x00, 0x01, 0x01, 'o', 0x12, 0x00, 0x01, 0x12, 0x00, 0x04, 0x04, 0x00, 0x00, 0x00, 0x07,
                           0x08, 0x00, 0x00, 0x00, 0x01, 'n', 0x11, 0x00, 0x01, 0x02, 's', '0', 0x10, 0x00, 0x02,
                           0x00, 0x00, 0x00, 0x01, 'a', 0x00, 0x00, 0x00, 0x01, 'b', 0x04, 0x00, 0x00, 0x00, 0x03};
  const auto decoded = sdk::smartfox::DecodeObject(bytes);
  ASSERT_TRUE(decoded);
  // Must give the same fields as the first entry built by hand above, which ties ReadHistory to
  // the shape that DecodeObject really produces.
  const auto fromBytes = chat::ChatClient::ReadHistory(*decoded);
  ASSERT_EQ(fromBytes.size(), 1u);
  EXPECT_EQ(fromBytes[0].userId, 7);
  EXPECT_EQ(fromBytes[0].message, Value(engine::StringArray{"a", "b"}));
  EXPECT_EQ(fromBytes[0].id, 3);
  // An "s0" that is not a string array is passed over, and the plain text becomes the message.
  EXPECT_EQ(chat::ChatClient::MessageOf("text", Hashtable{{"s0", 5}}), Value("text"));
}

TEST(SFSChatListeners, ATwiceAddedOrUnknownListenerIsLoggedAndChangesNothing) {
  SfsClient player(5, "t");
  ListenerRecorder extra;
  engine::LogCapture log;
  player.chat->AddClient(&player.heard);  // added by the client already
  EXPECT_TRUE(log.Contains("Client listener is already listener"));
  player.chat->RemoveClient(&extra);
  EXPECT_TRUE(log.Contains("Client listener is not listener"));
  // Without this the earlier "is not listener" line would fail the next check.
  log.Clear();
  player.chat->RemoveClient(&player.heard);
  EXPECT_FALSE(log.Contains("is not listener"));
  // Being refused the second time proves that the first removal took effect.
  player.chat->RemoveClient(&player.heard);
  EXPECT_TRUE(log.Contains("Client listener is not listener"));
  // These tests do not use the fixture, so they have to reset the shared chat manager themselves.
  ChatManager::Reset();
}

TEST(SFSChatListeners, TheClientsDebugLinesCarryTheSmartfoxPrefix) {
  SfsClient player(5, "t");
  player.chat->LoginToService();  // makes the client; no server answers here
  ASSERT_NE(player.chat->client(), nullptr);
  engine::LogCapture log;
  // The empty channel name is what gets refused. The call returns false and leaves the debug line
  // checked below.
  EXPECT_FALSE(player.chat->client()->PublishMessage("", engine::Value("x")));
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Info,
                   "<color=orange>Smartfox: </color>: PublishMessage parameters must be non-null and not empty."));
  ChatManager::Reset();
}

}  // namespace
}  // namespace vexel::chat::testing
