// Two players' chat backends against servers/chat on 127.0.0.1 (logins checked
// by the back end's token check), two players logged in at the back end.
#include <algorithm>
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/social/chat/ChatTesting.h"
#include "servers/backend/BackendTesting.h"
#include "servers/backend/TokenCheck.h"
#include "servers/chat/ChatEnetRunner.h"

namespace vexel::chat::testing {
namespace {

using servers::backend::testing::LoginPlayer;

class ChatLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend.started());
    StartChat(0);
    std::tie(idA, tokenA) = LoginPlayer(backend, "mob@aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    std::tie(idB, tokenB) = LoginPlayer(backend, "mob@bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    ASSERT_GT(idA, 0);
    ASSERT_GT(idB, 0);
    shell.Install();
    a = std::make_unique<ChatClient>(idA, tokenA);
    b = std::make_unique<ChatClient>(idB, tokenB);
  }
  void TearDown() override {
    a.reset();
    b.reset();
    server.reset();
    ChatManager::links() = {};
    ChatManager::Reset();
  }
  // servers/chat on `port` (0: one the system picks), logins checked by the back end.
  void StartChat(uint16_t port, std::vector<std::string> appIds = {}) {
    servers::chat::ChatServerConfig config;
    config.port = port;
    config.appIds = std::move(appIds);
    config.auth = servers::room::MakeUrlProvider(backend.server().Url().substr(0, backend.server().Url().size() - 1) +
                                                 servers::backend::kTokenCheckPath);
    server = std::make_unique<servers::chat::ChatEnetRunner>(config);
    ASSERT_TRUE(server->StartThread());
    ChatSettings settings;
    settings.address = server->Address();
    ChatSettings::Override(settings);
  }
  bool Pump(const std::function<bool()>& done, int ms = 20000) {  // a loaded machine is slow to log in
    return FrameUntil([&] {
      if (a) a->Frame();
      if (b) b->Frame();
    }, done, ms);
  }
  // A makes the squad of the code the tests join, B joins it: the back end lets both into its channel.
  void SquadAtBackend() {
    ASSERT_EQ(servers::backend::testing::JoinSquad(backend, idA, tokenA, "QWERTYU", true), std::to_string(idA));
    ASSERT_EQ(servers::backend::testing::JoinSquad(backend, idB, tokenB, "QWERTYU", false), std::to_string(idA));
  }
  bool BothConnected() {
    a->chat->LoginToService();
    b->chat->LoginToService();
    return Pump([&] { return a->connected() && b->connected(); });
  }

  servers::backend::testing::TestBackend backend;
  std::unique_ptr<servers::chat::ChatEnetRunner> server;
  int idA = 0, idB = 0;
  std::string tokenA, tokenB;
  ShellRecorder shell;
  std::unique_ptr<ChatClient> a, b;
};


bool Has(const std::vector<std::pair<int, std::string>>& list, int slot, const std::string& user) {
  return std::find(list.begin(), list.end(), std::make_pair(slot, user)) != list.end();
}

TEST_F(ChatLoopback, JoinsSendsTextAndCommandsAndDeliversHistoryWithTimesAndIds) {
  ASSERT_TRUE(BothConnected());
  const std::string A = std::to_string(idA), B = std::to_string(idB);
  a->chat->JoinChannel(0, std::string("general7"));
  ASSERT_TRUE(Pump([&] { return a->chat->CanChatChannel(0); }));
  EXPECT_TRUE(Has(a->heard.joins, 0, A));  // the own join names the own id
  a->chat->SendTextMessage(0, "hello", std::nullopt, "dropped body");
  a->chat->SendTextMessage(0, "again", std::nullopt, "");
  a->chat->SendTextMessage(0, "cmd", std::string("ready"), "1");
  ASSERT_TRUE(Pump([&] { return a->heard.lines.size() == 3; }));
  EXPECT_EQ(a->heard.lines[0].message, (ChatMessage{"nick" + A, "hello"}));  // no namespace: the body is dropped
  EXPECT_EQ(a->heard.lines[2].message, (ChatMessage{"nick" + A, "cmd", "ready", "1"}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a->heard.lines[size_t(i)].sender, A);
    EXPECT_EQ(a->heard.lines[size_t(i)].id, i);  // counted from the own join
  }
  EXPECT_TRUE(a->chat->IsLastMessage(0, 2));

  // B joins later and gets the three as history, ending near the present.
  b->Frame();
  const int now = int(engine::Time::time());
  b->chat->JoinChannel(0, std::string("general7"));
  ASSERT_TRUE(Pump([&] { return b->heard.lines.size() == 3; }));
  const auto& h = b->heard.lines;
  EXPECT_EQ(h[0].id, 0);
  EXPECT_EQ(h[2].id, 2);
  EXPECT_TRUE(b->chat->IsLastMessage(0, 2));
  // One sender: 5 s, then 3 s apart, starting 15 s back.
  EXPECT_NEAR(h[0].time, now - 15, 1);
  EXPECT_EQ(h[1].time - h[0].time, 5);
  EXPECT_EQ(h[2].time - h[1].time, 3);
}

TEST_F(ChatLoopback, PublishesMembersOnTheSquadAndLobbySlotsOnly) {
  ASSERT_TRUE(BothConnected());
  const std::string A = std::to_string(idA), B = std::to_string(idB);
  SquadAtBackend();
  for (ChatClient* c : {a.get(), b.get()}) {
    c->chat->JoinChannel(1, std::string("room_2D1"));
    c->chat->JoinChannel(2, std::string("sqQWERTYU"));
  }
  // Whichever join the server takes first, A ends with both on the squad slot.
  const auto squadOfA = [&] { return a->chat->GetMembers(2, std::nullopt).value_or(std::vector<std::string>()).size(); };
  ASSERT_TRUE(Pump([&] { return squadOfA() == 2 && b->chat->CanChatChannel(1); }));
  auto squad = a->chat->GetMembers(2, std::nullopt);
  ASSERT_TRUE(squad);
  std::sort(squad->begin(), squad->end());
  EXPECT_EQ(*squad, (std::vector<std::string>{std::min(A, B), std::max(A, B)}));
  const auto room = a->chat->GetMembers(1, std::vector<std::string>{"stale"});
  ASSERT_TRUE(room);
  EXPECT_TRUE(room->empty());  // no members are published on the battle slot
  EXPECT_FALSE(Has(a->heard.joins, 1, B));
  EXPECT_FALSE(a->chat->GetMembers(3, std::nullopt));  // an empty slot leaves null as it is
  b->chat->DisconnectChannel(2);
  ASSERT_TRUE(Pump([&] { return Has(a->heard.leaves, 2, B); }));
  EXPECT_FALSE(b->chat->CanChatChannel(2));
}

TEST_F(ChatLoopback, PrivateAndSystemMessagesCarryTheServiceSenderAndSkipTheOwnEcho) {
  ASSERT_TRUE(BothConnected());
  const std::string A = std::to_string(idA), B = std::to_string(idB);
  engine::LogCapture log;
  a->chat->SendPrivateMessage(B, "a secret line");
  // The body names another player; the service's sender decides.
  a->chat->SendSystemMessage(B, "inviteSq", "QWERTYU", "4242");
  a->chat->SendSystemMessage(B, "inviteSq", "QWERTYU", A);
  ASSERT_TRUE(Pump([&] { return b->heard.privates.size() == 3 && !b->squadInvites.empty(); }));
  EXPECT_EQ(b->heard.privates[0].first, A);
  EXPECT_EQ(b->heard.privates[0].second, (ChatMessage{"nick" + A, "a secret line"}));
  EXPECT_EQ(b->squadInvites, (std::vector<std::string>{"nick" + A + " QWERTYU " + A}));
  EXPECT_TRUE(a->heard.privates.empty());  // the server's echo to the sender reaches no listener
  EXPECT_TRUE(log.Contains("\"inviteSq\" from " + A + " dropped"));
  EXPECT_FALSE(log.Contains("a secret line"));  // the log keeps the sender and word, not the text
  std::optional<PrivateChannelData> data;
  ASSERT_TRUE(b->chat->TryGetPrivateChannelData(A, data));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->senders.front(), A);
  EXPECT_FALSE(b->chat->TryGetPrivateChannelData("999", data));
  EXPECT_FALSE(data);
}

TEST_F(ChatLoopback, OnlyTheSquadMasterAmongTheSquadMembersKicksAndSetsTheMode) {
  ASSERT_TRUE(BothConnected());
  const std::string A = std::to_string(idA), B = std::to_string(idB);
  SquadAtBackend();
  for (ChatClient* c : {a.get(), b.get()}) c->chat->JoinChannel(2, std::string("sqQWERTYU"));
  ASSERT_TRUE(Pump([&] { return Has(b->heard.joins, 2, A) || b->chat->GetMembers(2, std::nullopt).value_or(std::vector<std::string>()).size() == 2; }));
  struct Row {
    std::string master, ns, data;
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {B, "kick", "kick", {}},                        // A is a member, not the master
      {A, "kick", "kick", {"LeaveSquad"}},
      {A, "play mode", "7", {"SetModeLocal 7"}},
      {A, "play mode", "25", {}},                     // no such game type
      {"", "play mode", "7", {}},                     // no master known
  };
  for (const Row& row : rows) {
    shell.master = row.master;
    shell.calls.clear();
    const size_t heard = b->heard.privates.size();
    a->chat->SendSystemMessage(B, row.ns, row.ns, row.data);
    a->chat->SendPrivateMessage(B, "sentinel");
    ASSERT_TRUE(Pump([&] { return b->heard.privates.size() >= heard + 1 && b->heard.privates.back().second[1] == "sentinel"; }));
    EXPECT_EQ(shell.calls, row.calls) << row.ns << " " << row.data << " with master " << row.master;
  }
}

TEST_F(ChatLoopback, PresenceReachesFriendAndClanRecordsAndStatusListeners) {
  a->BefriendInClan(idB);
  a->chat->LoginToService();
  ASSERT_TRUE(Pump([&] { return a->connected(); }));
  a->chat->FindFriends({std::to_string(idB), std::to_string(idA)});
  ASSERT_TRUE(Pump([&] { return !a->heard.statuses.empty(); }));
  EXPECT_EQ(a->heard.statuses.back(), std::make_pair(std::to_string(idB), 0));  // not logged in yet
  b->chat->LoginToService();
  ASSERT_TRUE(Pump([&] { return a->friends[0].online(); }));
  EXPECT_TRUE(a->friends[0].chatOnline);
  EXPECT_FALSE(a->friends[0]._online);
  EXPECT_TRUE(a->clan->members[0]->online());
  EXPECT_EQ(a->heard.statuses.back(), std::make_pair(std::to_string(idB), 2));
  for (const auto& s : a->heard.statuses) EXPECT_NE(s.first, std::to_string(idA));  // the own id is never asked for
  b.reset();  // B's connection ends
  ASSERT_TRUE(Pump([&] { return !a->friends[0].online(); }, 15000));
  EXPECT_EQ(a->heard.statuses.back(), std::make_pair(std::to_string(idB), 0));
}

TEST_F(ChatLoopback, AStoppedServerTellsTheListenersBacksOffAndRejoinsSlotZero) {
  ASSERT_TRUE(BothConnected());
  a->chat->JoinChannel(0, std::string("general7"));
  ASSERT_TRUE(Pump([&] { return a->chat->CanChatChannel(0); }));
  const uint16_t port = server->port();
  server.reset();
  ASSERT_TRUE(Pump([&] { return a->heard.disconnects == 2; }, 15000));  // channel and private listener
  EXPECT_EQ(a->chat->retryDelay(), 2 * PhotonChatManager::kFirstRetrySeconds);
  const float firstRetry = a->chat->nextLoginAt() - engine::Time::time();
  EXPECT_NEAR(firstRetry, PhotonChatManager::kFirstRetrySeconds, 0.1f);
  // While down, every failed login doubles the wait.
  ASSERT_TRUE(Pump([&] { return a->chat->retryDelay() >= 4 * PhotonChatManager::kFirstRetrySeconds; }, 40000));
  const size_t joinsBefore = a->heard.joins.size();
  StartChat(port);
  ASSERT_TRUE(Pump([&] { return a->connected() && a->heard.joins.size() > joinsBefore; }, 60000));
  EXPECT_EQ(a->heard.joins.back(), std::make_pair(0, std::to_string(idA)));  // slot 0 joined again by itself
  EXPECT_EQ(a->chat->retryDelay(), PhotonChatManager::kFirstRetrySeconds);   // a good connect resets the wait
}

TEST_F(ChatLoopback, TheApplicationIdIsTheSettingsUnlessTheProfileNamesOne) {
  server.reset();
  StartChat(0, {ChatSettings().appId});
  a->chat->LoginToService();
  ASSERT_TRUE(Pump([&] { return a->connected(); }));
  const std::string saved = ObjectsHolderScript::ChatAppId;
  ObjectsHolderScript::ChatAppId = "from-the-profile";  // "phcapp"
  b->chat->LoginToService();
  ASSERT_TRUE(Pump([&] { return b->heard.disconnects > 0; }));
  ObjectsHolderScript::ChatAppId = saved;
  EXPECT_FALSE(b->connected());
}

TEST_F(ChatLoopback, AWrongTokenIsRefused) {
  engine::LogCapture log;
  a->token = "not-the-token";
  a->chat->LoginToService();
  ASSERT_TRUE(Pump([&] { return a->heard.disconnects > 0; }));
  EXPECT_FALSE(a->connected());
  EXPECT_EQ(a->chat->client()->DisconnectedCause(), sdk::chat::ChatDisconnectCause::InvalidAuthentication);
  EXPECT_TRUE(log.Contains("login of user " + std::to_string(idA) + " refused"));
  EXPECT_FALSE(log.Contains("not-the-token"));
  // The slot owners keep asking to join; no login goes out before the delay is over.
  log.Clear();
  for (int i = 0; i < 100; ++i) {
    a->chat->JoinChannel(0, std::string("general7"));
    a->Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(log.Contains("token check"));
  EXPECT_GT(a->chat->nextLoginAt(), engine::Time::time());
  // Another player's token does not log in as A either.
  a->token = tokenB;
  a->chat->LoginToService();
  ASSERT_TRUE(Pump([&] { return a->heard.disconnects > 2; }));
  EXPECT_FALSE(a->connected());
}

}  // namespace
}  // namespace vexel::chat::testing
