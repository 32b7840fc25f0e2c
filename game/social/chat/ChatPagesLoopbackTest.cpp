// The squad and friends pages of two players' chat windows over the default
// chat backend against servers/chat on 127.0.0.1 (logins checked by the back
// end's token check). Each window lives in its player's world and reads its
// player's records.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Table.h"
#include "engine/ui/Tools.h"
#include "engine/base/Json.h"
#include "game/social/chat/ChatItem.h"
#include "game/social/chat/ChatMemberItem.h"
#include "game/social/chat/ChatTesting.h"
#include "game/social/chat/ChatWindowTesting.h"
#include "game/social/chat/ClanChatTab.h"
#include "game/social/chat/FriendsChatTab.h"
#include "game/social/chat/SquadChatTab.h"
#include "servers/backend/BackendTesting.h"
#include "servers/backend/ProfileRules.h"
#include "servers/backend/TokenCheck.h"
#include "servers/chat/ChatEnetRunner.h"

namespace vexel::chat::testing {
namespace {

// Forwards to the real backend and records the channel joins and system messages asked of it.
struct JoinRecorder : IChatManager {
  IChatManager* to = nullptr;
  std::vector<std::pair<int, std::string>> joins;
  std::vector<std::string> system;  // "user word text data"

  void SendPrivateMessage(const std::string& p, const std::string& t) override { to->SendPrivateMessage(p, t); }
  void SendSystemMessage(const std::string& p, const std::string& ns, const std::string& t,
                         const std::string& d) override {
    system.push_back(p + " " + ns + " " + t + " " + d);
    to->SendSystemMessage(p, ns, t, d);
  }
  void SendTextMessage(int s, const std::string& t, const std::optional<std::string>& ns,
                       const std::string& b) override {
    to->SendTextMessage(s, t, ns, b);
  }
  std::optional<std::vector<std::string>> GetMembers(int s, std::optional<std::vector<std::string>> r) override {
    return to->GetMembers(s, std::move(r));
  }
  void JoinChannel(int s, const std::optional<std::string>& n) override {
    joins.emplace_back(s, n.value_or(""));
    to->JoinChannel(s, n);
  }
  void DisconnectChannel(int s) override { to->DisconnectChannel(s); }
  bool CanChatChannel(const std::string& n) override { return to->CanChatChannel(n); }
  bool CanChatChannel(int s) override { return to->CanChatChannel(s); }
  void LoginToService() override { to->LoginToService(); }
  void AddClient(IChatManagerClient* l) override { to->AddClient(l); }
  void RemoveClient(IChatManagerClient* l) override { to->RemoveClient(l); }
  void FindFriends(std::set<std::string> ids) override { to->FindFriends(std::move(ids)); }
  void RemoveFriends(const std::vector<std::string>& ids) override { to->RemoveFriends(ids); }
  void ClearChannelMessages(int s) override { to->ClearChannelMessages(s); }
  void Disconnect() override { to->Disconnect(); }
  void AddUserStatusListener(IChatUsersStatusListener* l) override { to->AddUserStatusListener(l); }
  void RemoveUserStatusListener(IChatUsersStatusListener* l) override { to->RemoveUserStatusListener(l); }
  void AddPrivateListener(IPrivateMessagesListener* l) override { to->AddPrivateListener(l); }
  void RemovePrivateListener(IPrivateMessagesListener* l) override { to->RemovePrivateListener(l); }
  bool TryGetPrivateChannelData(const std::string& u, std::optional<PrivateChannelData>& out) override {
    return to->TryGetPrivateChannelData(u, out);
  }
};

// One player: the chat backend, the records its window reads, and the window.
struct WindowPlayer {
  PlayerRecords me;
  JoinRecorder recorder;
  std::unique_ptr<ChatClient> client;  // goes first, with the window in its world
  ChatNew* window = nullptr;

  WindowPlayer(int id, const std::string& token, const std::string& name) {
    client = std::make_unique<ChatClient>(id, token);
    me.id = id;
    me.name = name;
    recorder.to = client->chat;
    // The window reaches the service only while the backend is alive.
    me.chat = [this, alive = engine::Ref<PhotonChatManager>(client->chat)]() -> IChatManager* {
      return alive ? &recorder : nullptr;
    };
  }
  void Build(const ChatWindowSpec& spec) {
    client->world.world().MakeCurrent();
    engine::SceneObject& root = engine::ui::Tools::CreateUI().gameObject();
    window = &BuildChatWindow(root, me.Links(), spec);
  }
  template <class Page>
  Page* page(int index) const {
    return dynamic_cast<Page*>(window->chats()[size_t(index)].get());
  }
};

// The back end of these tests: new players are at level 20 with money to found a clan.
servers::backend::BackendConfig ClanReadyBackend() {
  struct Folder {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vexel-chatpages-" + std::to_string(::getpid()));
    ~Folder() { std::filesystem::remove_all(dir); }
  };
  static const Folder folder;
  static const std::string path = [] {
    std::filesystem::create_directories(folder.dir);
    std::ifstream in(servers::backend::FixtureFile("start.json"));
    auto fixture = engine::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, {.comments = true});
    if (fixture) {
      (*fixture)["profile"]["exp"] = servers::backend::ExpForLevel(19);
      (*fixture)["profile"]["money"] = 5000;
    }
    const std::string file = (folder.dir / "start.json").string();
    std::ofstream(file) << (fixture ? fixture->dump() : std::string("{}"));
    return file;
  }();
  servers::backend::BackendConfig config;
  config.fixturePath = path;
  return config;
}

class TwoWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend.started());
    StartChat(0);
    std::tie(idA, tokenA) = servers::backend::testing::LoginPlayer(backend, "mob@aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    std::tie(idB, tokenB) = servers::backend::testing::LoginPlayer(backend, "mob@bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    ASSERT_GT(idA, 0);
    ASSERT_GT(idB, 0);
    A = std::to_string(idA);
    B = std::to_string(idB);
    a = std::make_unique<WindowPlayer>(idA, tokenA, "alpha");
    b = std::make_unique<WindowPlayer>(idB, tokenB, "bravo");
  }
  void TearDown() override {
    a.reset();
    b.reset();
    server.reset();
    ChatManager::links() = {};
    ChatManager::Reset();
  }
  void StartChat(uint16_t port) {
    servers::chat::ChatServerConfig config;
    config.port = port;
    const std::string url = backend.server().Url();
    config.auth = servers::room::MakeUrlProvider(url.substr(0, url.size() - 1) + servers::backend::kTokenCheckPath);
    server = std::make_unique<servers::chat::ChatEnetRunner>(config);
    ASSERT_TRUE(server->StartThread());
    ChatSettings settings;
    settings.address = server->Address();
    ChatSettings::Override(settings);
  }
  bool Pump(const std::function<bool()>& done, int ms = 8000) {
    return FrameUntil([&] {
      if (a) a->client->Frame();
      if (b) b->client->Frame();
    }, done, ms);
  }
  void PumpFor(float seconds) {
    const float end = engine::Time::time() + seconds;
    Pump([&] { return engine::Time::time() >= end; }, 60000);
  }
  bool BothConnected() {
    a->client->chat->LoginToService();
    b->client->chat->LoginToService();
    return Pump([&] { return a->client->connected() && b->client->connected(); });
  }

  // A request of player `id` to the back end, as its client signs it.
  std::string Ask(int id, const std::string& code, servers::backend::testing::Fields fields = {}) {
    fields.emplace_back("id", std::to_string(id));
    fields.emplace_back("requestCode", code);
    fields.emplace_back("token", id == idA ? tokenA : tokenB);
    std::sort(fields.begin(), fields.end(), [](auto& x, auto& y) { return x.first < y.first; });
    return backend.Post(fields);
  }

  servers::backend::testing::TestBackend backend{ClanReadyBackend()};
  std::unique_ptr<servers::chat::ChatEnetRunner> server;
  int idA = 0, idB = 0;
  std::string tokenA, tokenB, A, B;
  std::unique_ptr<WindowPlayer> a, b;
};


class SquadPage : public TwoWindows {
 protected:
  void SetUp() override {
    TwoWindows::SetUp();
    for (WindowPlayer* p : {a.get(), b.get()}) {
      p->me.squad = true;
      p->me.squadCode = "QWERTYU";
      p->me.squadMembers = {{idA, "alpha", "3;x"}, {idB, "bravo", "4;y"}};
      ChatWindowSpec spec;
      spec.pages.emplace_back("squadToggle", [](engine::SceneObject& table) -> MenuChatTab& {
        auto& page = table.AddComponent<SquadChatTab>();
        page.SendingDelay = 0;  // lines of one sender may follow closely
        return page;
      });
      p->Build(spec);
    }
    ASSERT_TRUE(BothConnected());
    // The back end knows both joined the squad, as the chat server asks it.
    ASSERT_EQ(servers::backend::testing::JoinSquad(backend, idA, tokenA, "QWERTYU", true), A);
    ASSERT_EQ(servers::backend::testing::JoinSquad(backend, idB, tokenB, "QWERTYU", false), A);
    for (WindowPlayer* p : {a.get(), b.get()}) p->client->chat->JoinChannel(2, std::string("sqQWERTYU"));
    ASSERT_TRUE(Pump([&] {
      return a->client->chat->GetMembers(2, std::nullopt).value_or(std::vector<std::string>{}).size() == 2 &&
             b->client->chat->GetMembers(2, std::nullopt).value_or(std::vector<std::string>{}).size() == 2;
    }));
  }
  SquadChatTab& Page(WindowPlayer& p) { return *p.page<SquadChatTab>(0); }
  std::vector<std::string> Rows(WindowPlayer& p) {
    std::vector<std::string> out;
    for (const auto& row : Page(p).messagesLog())
      if (row) out.push_back(row->message.username + ": " + row->_textLabel->text());
    return out;
  }
  size_t Heard(WindowPlayer& p) { return p.client->heard.lines.size(); }
};

TEST_F(SquadPage, LinesAreShownWhenEchoedAndCachedWhileClosed) {
  a->window->OpenOrCloseChat();
  EXPECT_TRUE(a->window->_sendButton->gameObject().activeSelf());  // a squad member may write
  EXPECT_EQ(Page(*a).chatMembers().size(), 1u);                    // the other member only
  EXPECT_EQ(Page(*a).chatMembers().count(idB), 1u);

  const std::string typed = "  [ff0000]hello[-]  there ";
  a->window->_SendToChat(&typed);
  EXPECT_TRUE(Rows(*a).empty());  // nothing before the channel brings it back
  ASSERT_TRUE(Pump([&] { return Rows(*a).size() == 1 && Page(*b).UnreadedMessagesCount() == 1; }));
  EXPECT_EQ(Rows(*a)[0], "alpha: hello there");
  EXPECT_EQ(Page(*a).messagesLog()[0]->gameObject().name(), "myMessage(Clone)");
  EXPECT_TRUE(Rows(*b).empty());  // closed: cached and counted
  EXPECT_EQ(b->window->UnreadedMessages(), 1);

  // A command line of the squad panel never becomes a row.
  const size_t heard = Heard(*b);
  a->client->chat->SendTextMessage(2, "1", std::string("ready"), "1");
  ASSERT_TRUE(Pump([&] { return Heard(*b) > heard && Heard(*a) > heard; }));
  EXPECT_EQ(Page(*b).cachedMessages().size(), 1u);
  EXPECT_EQ(Rows(*a).size(), 1u);

  // A line from outside the squad channel, or on another slot, goes nowhere.
  const ChatMessage stranger{"eve", "join me"};
  Page(*b).OnTextMessageLogReceivedEvent(2, "4242", &stranger, 1, 0);
  Page(*b).OnTextMessageLogReceivedEvent(0, A, &stranger, 1, 0);
  EXPECT_EQ(Page(*b).cachedMessages().size(), 1u);

  b->window->OpenOrCloseChat();
  EXPECT_EQ(Rows(*b), (std::vector<std::string>{"alpha: hello there"}));
  EXPECT_EQ(Page(*b).messagesLog()[0]->gameObject().name(), "otherMessage(Clone)");
  EXPECT_EQ(b->window->UnreadedMessages(), 0);
  EXPECT_TRUE(Page(*b).cachedMessages().empty());
}

TEST_F(SquadPage, KeepsTheNewestRowsWithinTheLimitAndNamesSendersByTheSquad) {
  Page(*b)._messagesLimit = 3;
  b->window->OpenOrCloseChat();
  a->client->world.world().MakeCurrent();
  for (int i = 0; i < 5; ++i) a->client->chat->SendTextMessage(2, "line" + std::to_string(i), std::nullopt, "");
  ASSERT_TRUE(Pump([&] { return Heard(*b) >= 5; }));
  b->client->Frame();
  EXPECT_EQ(Rows(*b), (std::vector<std::string>{"alpha: line2", "alpha: line3", "alpha: line4"}));
  EXPECT_EQ(Page(*b)._grid->transform().childCount(), 3u);
}

TEST_F(SquadPage, RejoinsTheSquadChannelAfterADisconnectionOnlyInASquad) {
  b->window->OpenOrCloseChat();
  a->client->chat->SendTextMessage(2, "before", std::nullopt, "");
  ASSERT_TRUE(Pump([&] { return Rows(*b).size() == 1; }));
  b->me.squad = false;
  a->me.squad = true;
  const uint16_t port = server->port();
  server.reset();
  ASSERT_TRUE(Pump([&] { return a->client->heard.disconnects > 0 && b->client->heard.disconnects > 0; }, 15000));
  EXPECT_TRUE(Rows(*b).empty());
  EXPECT_EQ(a->recorder.joins, (std::vector<std::pair<int, std::string>>{{2, "sqQWERTYU"}}));
  EXPECT_TRUE(b->recorder.joins.empty());
  StartChat(port);
  ASSERT_TRUE(Pump([&] { return a->client->connected(); }, 60000));
}


class FriendsPage : public TwoWindows {
 protected:
  void SetUp() override {
    TwoWindows::SetUp();
    a->me.AddFriend(idB, "bravo");
    b->me.AddFriend(idA, "alpha");
    b->me.AddFriend(999, "charlie");
    b->me.AddFriend(998, "asked", 0);  // a request, not a friend
    for (WindowPlayer* p : {a.get(), b.get()}) {
      p->me.texts = {{"ui_sendinvite", "you invited {0}"}, {"ui_getinvite", "{0} invites you"}};
      ChatWindowSpec spec;
      spec.pages.emplace_back("friendsToggle", [](engine::SceneObject& table) -> MenuChatTab& {
        auto& page = AddFriendsPage(table);
        page.SendingDelay = 0;
        return page;
      });
      p->Build(spec);
    }
    ASSERT_TRUE(BothConnected());
  }
  FriendsChatTab& Page(WindowPlayer& p) { return *p.page<FriendsChatTab>(0); }
  // The rows of the conversation with `id`, as "template: text".
  std::vector<std::string> Rows(WindowPlayer& p, const std::string& id) {
    std::vector<std::string> out;
    auto it = Page(p).userMessages().find(id);
    if (it == Page(p).userMessages().end()) return out;
    for (const auto& row : it->second.Log)
      if (row) {
        std::string name = row->gameObject().name();
        out.push_back(name.substr(0, name.find('(')) + ": " + row->_textLabel->text());
      }
    return out;
  }
  size_t Cached(WindowPlayer& p, const std::string& id) {
    auto it = Page(p).userMessages().find(id);
    return it == Page(p).userMessages().end() ? 0 : it->second.Cached.size();
  }
  int RowCount(WindowPlayer& p, int id) { return Page(p).chatMembers().at(id)->MessagesCount(); }
  void Say(WindowPlayer& from, const std::string& text) {
    from.client->world.world().MakeCurrent();
    from.window->_SendToChat(&text);
  }
  void Invite(WindowPlayer& from, const std::string& to, const std::string& code) {
    from.client->world.world().MakeCurrent();
    from.client->chat->SendSystemMessage(to, "inviteSq", code, std::to_string(from.me.id));
    from.window->OnSendSquadInvite(to, code);
  }
};

TEST_F(FriendsPage, KeepsConversationsApartCachedAndCounted) {
  a->window->OpenOrCloseChat();
  EXPECT_EQ(a->window->_chatLockedLabel->text(), "<ui_choosefriendtowrite>");
  Page(*a).OpenDialogWithFriend(B);
  Say(*a, "hi [ff0000]bravo[-]");
  EXPECT_EQ(Rows(*a, B), (std::vector<std::string>{"myMessage: hi bravo"}));  // shown at once
  ASSERT_TRUE(Pump([&] { return Page(*b).UnreadedMessagesCount() == 1; }));
  EXPECT_EQ(Cached(*b, A), 1u);
  EXPECT_EQ(RowCount(*b, idA), 1);
  EXPECT_EQ(b->window->UnreadedMessages(), 1);
  EXPECT_EQ(Page(*b).chatMembers().count(998), 0u);  // only friends of kind 1 get a row

  // Lines of a conversation that is not shown are kept for it.
  b->window->OpenOrCloseChat();
  Page(*b).OpenDialogWithFriend("999");
  Say(*a, "second");
  ASSERT_TRUE(Pump([&] { return Cached(*b, A) == 2; }));
  EXPECT_TRUE(Rows(*b, "999").empty());
  EXPECT_EQ(Page(*b).UnreadedMessagesCount(), 2);
  EXPECT_EQ(RowCount(*b, idA), 2);

  Page(*b).OpenDialogWithFriend(A);
  EXPECT_EQ(Rows(*b, A), (std::vector<std::string>{"otherMessage: hi bravo", "otherMessage: second"}));
  EXPECT_EQ(Page(*b).UnreadedMessagesCount(), 0);
  EXPECT_EQ(b->window->UnreadedMessages(), 0);
  EXPECT_EQ(RowCount(*b, idA), 0);
  EXPECT_TRUE(Page(*b).chatMembers().at(idA)->_highlightSprite->activeSelf());
  EXPECT_FALSE(Page(*b).chatMembers().at(999)->_highlightSprite->activeSelf());

  // Shown and open: at once. A line from somebody who is no friend goes nowhere.
  Say(*a, "third");
  ASSERT_TRUE(Pump([&] { return Rows(*b, A).size() == 3; }));
  Page(*b).OnPrivateMessageRecievedEvent("998", {"asked", "let me in"}, 1);
  Page(*b).OnPrivateMessageRecievedEvent(A, {"alpha", "hidden", "messageLog", A}, 1);
  EXPECT_EQ(Page(*b).userMessages().count("998"), 0u);
  EXPECT_EQ(Rows(*b, A).size(), 3u);

  // A friend without a private channel still gets the send button after 3 s.
  Page(*b).OpenDialogWithFriend("999");
  b->window->ActivateChat(false);
  PumpFor(2.5f);
  EXPECT_FALSE(b->window->_sendButton->gameObject().activeSelf());
  PumpFor(0.7f);
  EXPECT_TRUE(b->window->_sendButton->gameObject().activeSelf());
  EXPECT_FALSE(b->window->_loadingSprite->activeSelf());
}

TEST_F(FriendsPage, InvitesAreSentReceivedReplacedExpiredAndAccepted) {
  a->window->OpenOrCloseChat();
  Page(*a).OpenDialogWithFriend(B);
  Invite(*a, B, "QWERTYU");
  EXPECT_EQ(Rows(*a, B), (std::vector<std::string>{"youInvitedInSquad: you invited bravo"}));
  ASSERT_TRUE(Pump([&] { return Cached(*b, A) == 1; }));
  EXPECT_EQ(Page(*b).UnreadedMessagesCount(), 1);
  // A second invite while the first is cached replaces it and counts nothing.
  Invite(*a, B, "ASDFGHJ");
  EXPECT_EQ(Rows(*a, B), (std::vector<std::string>{"youInvitedInSquad: you invited bravo"}));
  const size_t heard = b->client->heard.privates.size();
  ASSERT_TRUE(Pump([&] { return b->client->heard.privates.size() > heard; }));
  EXPECT_EQ(Cached(*b, A), 1u);
  EXPECT_EQ(Page(*b).userMessages().at(A).Cached[0].text, "ASDFGHJ");
  EXPECT_EQ(Page(*b).UnreadedMessagesCount(), 1);
  // An invite in another player's name is never a row.
  a->client->chat->SendSystemMessage(B, "inviteSq", "ZXCVBNM", "4242");
  ASSERT_TRUE(Pump([&] { return b->client->heard.privates.size() > heard + 1; }));
  EXPECT_EQ(Cached(*b, A), 1u);

  b->window->OpenOrCloseChat();
  Page(*b).OpenDialogWithFriend(A);
  ASSERT_EQ(Rows(*b, A), (std::vector<std::string>{"acceptSquadInvite: nick" + A + " invites you"}));  // the name it sent
  Page(*b).userMessages().at(A).Log[0]->OnClick();
  EXPECT_EQ(b->me.joined, (std::vector<std::string>{"ASDFGHJ"}));
  EXPECT_TRUE(Rows(*b, A).empty());

  // Expiry: more than 300 s old is not shown; a shown one goes within a second of that.
  const int now = int(engine::Time::time());
  Page(*b).OnPrivateMessageRecievedEvent(A, {"alpha", "QWERTYU", "inviteSq", A}, now - 301);
  EXPECT_TRUE(Rows(*b, A).empty());
  Page(*b).OnPrivateMessageRecievedEvent(A, {"alpha", "QWERTYU", "inviteSq", A}, now - 299);
  EXPECT_EQ(Rows(*b, A).size(), 1u);
  PumpFor(2.2f);
  EXPECT_TRUE(Rows(*b, A).empty());

  // Accepting checks the code; joining any squad takes the first invite row of each conversation.
  Page(*b).OnPrivateMessageRecievedEvent(A, {"[ff0000]al[-]pha", "QWERTY1", "inviteSq", A}, now);
  ASSERT_EQ(Rows(*b, A), (std::vector<std::string>{"acceptSquadInvite: alpha invites you"}));  // no markup
  Page(*b).userMessages().at(A).Log[0]->OnClick();
  EXPECT_EQ(b->me.joined.size(), 1u);
  Page(*b).OnPrivateMessageRecievedEvent(A, {"alpha", "QWERTYU", "inviteSq", A}, now);
  a->client->world.world().MakeCurrent();  // A's rows are made in A's world
  Page(*a).OnSendingSquadInvite(B, "QWERTYU");
  a->window->gameObject().BroadcastMessage("PlayerJoinSquad");
  EXPECT_TRUE(Rows(*a, B).empty());
}

TEST_F(FriendsPage, SendsTheLogBackOnceWhenTheFriendComesOnline) {
  b->window->OpenOrCloseChat();
  Page(*b).OpenDialogWithFriend(A);
  Say(*b, "one");
  b->client->world.world().MakeCurrent();
  Page(*b).OnSendingSquadInvite(A, "QWERTYU");  // a command row is not sent back
  Page(*b).OnUserChangeStatus(A, 2);
  Page(*b).OnUserChangeStatus(A, 0);  // not online
  Page(*b).OnUserChangeStatus(A, 2);
  Say(*b, "two");
  Page(*b).OnUserChangeStatus(A, 2);
  EXPECT_EQ(b->recorder.system, (std::vector<std::string>{A + " messageLog one " + B, A + " messageLog two " + B}));
  // The receiver shows none of it.
  ASSERT_TRUE(Pump([&] { return a->client->heard.privates.size() >= 2; }));
  EXPECT_EQ(Cached(*a, B), 2u);  // the plain lines, not the log
}


// Two members of one clan on the clan page, each with the back end under its
// own login: live lines on slot 0, the stored history, "cc_top".
class ClanPage : public TwoWindows {
 protected:
  void SetUp() override {
    TwoWindows::SetUp();
    Ask(idA, "12", {{"newname", "alpha"}});
    Ask(idB, "12", {{"newname", "bravo"}});
    clanId = Found(idA, "ALF");
    ASSERT_GT(clanId, 0);
    ASSERT_EQ(Ask(idB, "835", {{"cid", std::to_string(clanId)}}), R"({"type":1})");
    for (WindowPlayer* p : {a.get(), b.get()}) p->me.clan = ClanRecord(clanId);
    key = "@clan" + std::to_string(clanId);
    ASSERT_TRUE(BothConnected());
    BuildPage(*a);  // the page joins the clan's channel (a slot joins once in 10 s)
    b->client->chat->JoinChannel(0, key);
    ASSERT_TRUE(Pump([&] { return a->client->chat->CanChatChannel(key) && b->client->chat->CanChatChannel(key); }));
  }
  int Found(int owner, const std::string& tag) {
    const auto j = nlohmann::json::parse(
        Ask(owner, "831", {{"home", ""}, {"minrank", "0"}, {"name", "Clan " + tag}, {"sname", tag}, {"type", "1"}}),
        nullptr, false);
    return j.is_object() ? j.value("cid", 0) : 0;
  }
  std::shared_ptr<data::ClanInfo> ClanRecord(int id) {
    auto clan = std::make_shared<data::ClanInfo>();
    clan->id = id;
    for (auto [member, name] : {std::pair{idA, "alpha"}, std::pair{idB, "bravo"}}) {
      clan->members.push_back(std::make_shared<data::ClanMember>());
      clan->members.back()->id = member;
      clan->members.back()->name = name;
    }
    return clan;
  }
  void BuildPage(WindowPlayer& p) {
    p.client->world.world().MakeCurrent();
    ChatWindowSpec spec;
    spec.pages.emplace_back("clanToggle", [this, &p](engine::SceneObject& table) -> MenuChatTab& {
      auto& page = table.AddComponent<ClanChatTab>();
      page.SendingDelay = 0;
      page.clanLinks = LinksOf(p.me.id);
      return page;
    });
    p.Build(spec);
  }
  ClanChatLinks LinksOf(int id) {
    ClanChatLinks l;
    l.recv = [this, id](int32_t cid, int32_t mid, std::function<void(std::optional<std::string>)> done) {
      ++histories[id];
      done(Ask(id, "838", {{"cid", std::to_string(cid)}, {"mid", std::to_string(mid)}}));
    };
    l.send = [this, id](int32_t cid, const std::string& text) { Ask(id, "839", {{"cid", std::to_string(cid)}, {"text", text}}); };
    l.refreshClan = [this, id](std::function<void(const std::string&)> loaded) { loaded(Ask(id, "832")); };
    l.profiles = [this, id](const std::string& ids, std::function<void(const std::string&)> answer) {
      answer(Ask(id, "906", {{"ids", ids}}));
    };
    l.setTop = [this, id](int32_t mid) { tops[id] = mid; };
    return l;
  }
  ClanChatTab& Page(WindowPlayer& p) { return *p.page<ClanChatTab>(0); }
  // The shown rows in order, as "template: name: text".
  std::vector<std::string> Rows(WindowPlayer& p) {
    std::vector<std::string> out;
    for (const ClanChatRow& row : Page(p).rows().rows()) {
      auto it = Page(p).messagesLog().find(row.key);
      if (it == Page(p).messagesLog().end() || !it->second) continue;
      const std::string name = it->second->gameObject().name();
      out.push_back(name.substr(0, name.find('(')) + ": " + it->second->message.username + ": " +
                    it->second->_textLabel->text());
    }
    return out;
  }
  std::vector<int> Ids(WindowPlayer& p) {
    std::vector<int> out;
    for (const ClanChatRow& row : Page(p).rows().rows()) out.push_back(row.id.value_or(0));
    return out;
  }
  nlohmann::json Stored(int id, int mid = 0) {
    return nlohmann::json::parse(Ask(id, "838", {{"cid", std::to_string(clanId)}, {"mid", std::to_string(mid)}}),
                                 nullptr, false)["data"];
  }
  void Say(WindowPlayer& from, const std::string& text) {
    from.client->world.world().MakeCurrent();
    from.window->_SendToChat(&text);
  }

  int clanId = 0;
  std::string key;
  std::map<int, int> histories, tops;
};

TEST_F(ClanPage, MembersChatLiveWhileTheBackEndKeepsTheLinesAndTheirIds) {
  a->client->world.world().MakeCurrent();
  a->window->OpenOrCloseChat();
  EXPECT_TRUE(a->window->_sendButton->gameObject().activeSelf());
  EXPECT_EQ(Page(*a).chatMembers().size(), 1u);  // the other member, from the back end's clan
  EXPECT_EQ(Page(*a).chatMembers().count(idB), 1u);
  BuildPage(*b);
  b->window->OpenOrCloseChat();
  EXPECT_EQ(histories[idA], 1);
  EXPECT_EQ(histories[idB], 1);

  // The own line is stored as typed and shown masked, at once.
  Say(*a, "[ff0000]hello[-]  fuck you");
  EXPECT_EQ(Rows(*a), (std::vector<std::string>{"myMessage: alpha: hello #### you"}));
  const auto stored = Stored(idA);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["text"], "[ff0000]hello[-] fuck you");
  const int first = stored[0]["id"];
  // The other member sees it live, stripped, masked and under the clan's name for the sender.
  ASSERT_TRUE(Pump([&] { return Rows(*b).size() == 1; }));
  EXPECT_EQ(Rows(*b), (std::vector<std::string>{"otherMessage: alpha: hello #### you"}));
  EXPECT_EQ(b->window->UnreadedMessages(), 0);
  // Live and own lines take no id: "cc_top" and the next request stay at the back end's ids.
  EXPECT_EQ(Ids(*a), (std::vector<int>{0}));
  EXPECT_EQ(Ids(*b), (std::vector<int>{0}));
  EXPECT_EQ(Page(*b).rows().mid(), 0);
  EXPECT_EQ(tops[idB], 0);

  // Lines stamped too early, from outside the clan, or with a command, are not shown.
  b->client->world.world().MakeCurrent();
  const int now = static_cast<int>(engine::Time::time());
  const ChatMessage line{"mallory", "late"}, command{"x", "1", "ns"};
  struct Case {
    std::string sender;
    const ChatMessage* message;
    int time;
    bool shown;
  } cases[] = {{A, &line, now - 6, false}, {"4242", &line, now, false}, {A, &command, now, false},
               {A, &line, now - 5, true}};
  for (const Case& c : cases) {
    const size_t before = Rows(*b).size();
    Page(*b).OnTextMessageLogReceivedEvent(0, c.sender, c.message, c.time, 0);
    EXPECT_EQ(Rows(*b).size(), before + (c.shown ? 1 : 0)) << c.sender << " " << c.time;
  }
  EXPECT_EQ(Rows(*b).back(), "otherMessage: alpha: late");  // the member's name, not the one sent

  // A new history pass (after a lost connection) asks above the last stored id and
  // replaces the live rows with the stored copies.
  Say(*b, "from bravo");
  ASSERT_TRUE(Pump([&] { return Rows(*a).size() == 2; }));
  a->client->world.world().MakeCurrent();
  Page(*a).OnDisconnected();
  EXPECT_EQ(histories[idA], 2);
  ASSERT_EQ(Ids(*a).size(), 2u);
  EXPECT_EQ(Ids(*a)[0], first);
  EXPECT_GT(Ids(*a)[1], first);
  EXPECT_EQ(tops[idA], Ids(*a)[1]);
  EXPECT_EQ(Rows(*a), (std::vector<std::string>{"myMessage: alpha: hello #### you",
                                                "otherMessage: bravo: from bravo"}));
}

TEST_F(ClanPage, ALineStoredWhileTheOtherWasAwayComesWithTheHistory) {
  Say(*a, "while you were out");
  Say(*a, "still out");
  PumpFor(0.5f);
  BuildPage(*b);
  b->window->OpenOrCloseChat();
  EXPECT_EQ(Rows(*b), (std::vector<std::string>{"otherMessage: alpha: while you were out",
                                                "otherMessage: alpha: still out"}));
  EXPECT_EQ(tops[idB], Ids(*b).back());
  EXPECT_GT(Ids(*b).back(), Ids(*b).front());
}

TEST_F(ClanPage, LeavingTheClanEmptiesThePageAndJoiningAnotherSwitchesChannels) {
  BuildPage(*b);
  b->window->OpenOrCloseChat();
  Say(*a, "hi");
  ASSERT_TRUE(Pump([&] { return Rows(*b).size() == 1; }));
  ASSERT_EQ(Ask(idB, "836", {{"cid", std::to_string(clanId)}}), "1");
  b->me.clan = nullptr;
  b->client->world.world().MakeCurrent();
  b->window->OpenOrCloseChat();
  b->window->OpenOrCloseChat();
  EXPECT_TRUE(Rows(*b).empty());
  EXPECT_EQ(b->window->_chatLockedLabel->text(), "<ui_ihavenoclan>");
  ASSERT_TRUE(Pump([&] { return !b->client->chat->CanChatChannel(key); }));  // slot 0 was left

  const int other = Found(idB, "BRV");
  ASSERT_GT(other, 0);
  b->me.clan = std::make_shared<data::ClanInfo>();
  b->me.clan->id = other;
  b->client->world.world().MakeCurrent();
  b->window->OpenOrCloseChat();
  b->window->OpenOrCloseChat();
  EXPECT_EQ(Page(*b).clanId(), other);
  EXPECT_EQ(b->recorder.joins.back(), (std::pair<int, std::string>{0, "@clan" + std::to_string(other)}));
  EXPECT_EQ(histories[idB], 1);  // the page's history ran already: no second one
  // The refresh took the clan from the back end.
  EXPECT_EQ(b->me.clan->members.size(), 1u);
  EXPECT_EQ(b->me.clan->members[0]->name, "bravo");
}

}  // namespace
}  // namespace vexel::chat::testing
