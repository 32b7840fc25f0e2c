// A squad's channel over ENet on 127.0.0.1, logins and squads checked by the
// back end: only players the back end knows joined the squad enter and post.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/base/Log.h"
#include "sdk/chat/ChatClient.h"
#include "servers/backend/BackendTesting.h"
#include "servers/backend/TokenCheck.h"
#include "servers/chat/ChatEnetRunner.h"

namespace servers::chat {
namespace {

using engine::StringArray;
using engine::Value;
using sdk::chat::DebugLevel;

// One player with a real chat client. The constructor starts connecting, but the login moves on
// only while Pump calls Service.
struct Player final : sdk::chat::IChatClientListener {
  Player(int id, const std::string& token, const std::string& address) : id(id) {
    // Set before Connect, which needs to know where to go.
    client.NameServerAddress = address;
    sdk::chat::AuthenticationValues auth;
    auth.UserId = std::to_string(id);
    auth.AddAuthParameter("token", token);
    client.Connect("app", "1", auth);
  }
  void DebugReturn(DebugLevel, const std::string&) override {}
  void OnDisconnected() override {}
  void OnConnected() override {}
  void OnChatStateChange(sdk::chat::ChatState) override {}
  // Adds the senders of a whole batch at once; the channel is not recorded.
  void OnGetMessages(const std::string&, const std::vector<std::string>& from, const std::vector<Value>&) override {
    senders.insert(senders.end(), from.begin(), from.end());
  }
  void OnPrivateMessage(const std::string&, const Value&, const std::string&) override {}
  void OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override {
    // A refusal is stored as false, so an entry being there means answered, not let in.
    for (size_t i = 0; i < channels.size() && i < results.size(); ++i) answers[channels[i]] = results[i];
  }
  void OnUnsubscribed(const std::vector<std::string>&) override {}
  void OnStatusUpdate(const std::string&, int, bool, const Value&) override {}
  void OnUserSubscribed(const std::string&, const std::string&) override {}
  void OnUserUnsubscribed(const std::string&, const std::string&) override {}

  int id;
  // Holds a reference to this Player, so a Player must not move once it is made.
  sdk::chat::ChatClient client{*this};
  std::map<std::string, bool> answers;  // subscribe answers by channel
  std::vector<std::string> senders;     // of the lines heard
};

class SquadChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    // The provider's address below comes from the running back end; a failure here skips the
    // test's body.
    ASSERT_TRUE(backend.started());
    ChatServerConfig config;
    const std::string url = backend.server().Url();
    // The URL's last character is cut off before the path is joined on, so this depends on how
    // Url() ends.
    config.auth = room::MakeUrlProvider(url.substr(0, url.size() - 1) + backend::kTokenCheckPath);
    // A squad refusal comes only after the second check. The test has four of them, which at the
    // default of 2000 ms would add eight seconds.
    config.squadRetryMs = 50;
    // requireEncryption stays at its default of true, so the clients' logins have to arrive
    // sealed.
    server = std::make_unique<ChatEnetRunner>(config);
    ASSERT_TRUE(server->StartThread());
  }
  // The letter, repeated 32 times, makes the account name, so each player needs its own. The
  // returned reference stays good as more are added, because the vector holds pointers.
  Player& Add(char letter) {
    const auto [id, token] = backend::testing::LoginPlayer(backend, "mob@" + std::string(32, letter));
    // Not an ASSERT, which cannot be used in a function that returns a value.
    EXPECT_GT(id, 0);
    tokens[id] = token;
    players.push_back(std::make_unique<Player>(id, token, server->Address()));
    return *players.back();
  }
  // Goes straight to the back end, past the chat server, which has to find out by asking. Returns
  // the back end's reply as text: the master's id, or 0 if there is no such squad.
  std::string Squad(const Player& p, const std::string& code, bool master) {
    return backend::testing::JoinSquad(backend, p.id, tokens[p.id], code, master);
  }
  // Services every player, not just the one waited for, until done holds or 20 seconds pass; false
  // means time ran out. The chat server runs on its own thread and needs no turn here.
  bool Pump(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      for (auto& p : players) p->client.Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Subscribes `p` to `channel` for at most `seats` subscribers (0: any number); whether an answer came.
  bool Answered(Player& p, const std::string& channel, int seats) {
    // Without this, a second try at the same channel would take the old answer for the new one, as
    // with the member's below.
    p.answers.erase(channel);
    p.client.Subscribe({channel}, 0, 10, {seats, false});
    return Pump([&] { return p.answers.count(channel) != 0; });
  }

  // Declared first and so destroyed last: the chat server's provider asks it, and the players go
  // before both.
  backend::testing::TestBackend backend;
  std::unique_ptr<ChatEnetRunner> server;
  std::map<int, std::string> tokens;
  std::vector<std::unique_ptr<Player>> players;
  engine::LogCapture log;
};

TEST_F(SquadChannel, OnlyTheSquadsMembersEnterAndPost) {
  Player& master = Add('a');
  Player& member = Add('b');
  Player& taker = Add('c');  // holds the code, never joined at the back end
  // All three logins must be through before anyone subscribes.
  ASSERT_TRUE(Pump([&] {
    for (auto& p : players)
      if (!p->client.CanChat()) return false;
    return true;
  }));
  ASSERT_EQ(Squad(master, "QWERTYU", true), std::to_string(master.id));
  // The order matters. The taker asks first for a single seat; had that try entered or set the
  // channel's size, the master could not get in afterwards.
  const struct {
    Player* who;
    const char* channel;
    int seats;
    bool entered;
  } cases[] = {
      {&taker, "sqQWERTYU", 1, false},   // first at the channel, to shut it: not let in
      {&member, "sqQWERTYU", 0, false},  // not joined yet
      {&master, "sqQWERTYU", 0, true},
      {&master, "sqASDFGHJ", 0, false},  // another squad's
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Answered(*c.who, c.channel, c.seats)) << c.who->id << " " << c.channel;
    EXPECT_EQ(c.who->answers[c.channel], c.entered) << c.who->id << " " << c.channel;
  }
  EXPECT_TRUE(log.Contains("is not of squad channel sqQWERTYU; refused"));
  EXPECT_EQ(Squad(taker, "ZXCVBNM", false), "0");  // no such squad: nothing is joined
  // The failed join must not count as membership when the chat server asks.
  ASSERT_TRUE(Answered(taker, "sqZXCVBNM", 0));
  EXPECT_FALSE(taker.answers["sqZXCVBNM"]);
  ASSERT_EQ(Squad(member, "QWERTYU", false), std::to_string(master.id));
  // The same connection and login that were refused above now get in: membership is asked for at
  // the subscribe, not remembered from the login.
  ASSERT_TRUE(Answered(member, "sqQWERTYU", 0));
  EXPECT_TRUE(member.answers["sqQWERTYU"]);

  // The taker cannot post to a channel it is not in; the members hear each other.
  taker.client.PublishMessage("sqQWERTYU", Value(StringArray{"n", "spam"}));
  member.client.PublishMessage("sqQWERTYU", Value(StringArray{"n", "hi"}));
  ASSERT_TRUE(Pump([&] { return !master.senders.empty(); }));
  // Compares the whole list, so a line from the taker heard by now fails the test too.
  EXPECT_EQ(master.senders, std::vector<std::string>{std::to_string(member.id)});
}

}  // namespace
}  // namespace servers::chat
