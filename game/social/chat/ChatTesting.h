/*
 * Runs a chat backend in a test without the real game around it. BasicChatClient spawns the
 * backend in its own world and gives it a ChatEnvironment whose hooks read and write the client's
 * fields, so a test sets up a situation by changing fields, advances it with Frame, and then
 * checks the recorded lists. ShellRecorder stands in for the screens through the links of
 * ChatManager, which belong to the class and not to one client.
 */
#pragma once
// Test support for the chat: recorders of the listeners and of the screens the
// chat commands reach, and a client (its own world, PhotonChatManager and
// environment).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "game/app/FriendRecord.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/data/Clans.h"
#include "game/data/GameParamsScript.h"
#include "game/net/NetTesting.h"
#include "game/social/chat/ChatSettings.h"
#include "game/social/chat/PhotonChatManager.h"
#include "game/social/chat/SFSChatManager.h"

namespace vexel::chat::testing {

struct Line {
  int slot;
  std::string sender;
  std::vector<std::string> message;  // empty for a null message
  int time, id;
};

// One object serves all three listener interfaces and appends to plain lists, so tests can check
// both the content and the order of events.
struct ListenerRecorder : IChatManagerClient, IPrivateMessagesListener, IChatUsersStatusListener {
  std::vector<Line> lines;
  std::vector<std::pair<int, std::string>> joins, leaves;
  int disconnects = 0;  // both lists hold the recorder: two per lost connection
  std::vector<std::pair<std::string, ChatMessage>> privates;
  std::vector<std::pair<std::string, int>> statuses;

  void OnTextMessageLogReceivedEvent(int slot, const std::string& sender, const ChatMessage* message, int time,
                                     int id) override {
    // A null message and an empty one look the same in lines.
    lines.push_back({slot, sender, message ? *message : ChatMessage{}, time, id});
  }
  void OnChatJoint(int slot, const std::string& user) override { joins.emplace_back(slot, user); }
  void OnChatLeave(int slot, const std::string& user) override { leaves.emplace_back(slot, user); }
  void OnDisconnected() override { ++disconnects; }
  void OnPrivateMessageRecievedEvent(const std::string& sender, const ChatMessage& message, int) override {
    privates.emplace_back(sender, message);
  }
  void OnUserChangeStatus(const std::string& user, int status) override { statuses.emplace_back(user, status); }
};

// The screens the commands reach, as one recorder.
struct ShellRecorder : ChatMenuShell, ChatSquadPanel, ChatFriendsTab {
  bool squad = true;
  std::string master;
  // Calls from all three interfaces share this list, in order, with arguments joined by spaces:
  // ExternalInvite("5", "1;2", "Bob") is kept as "ExternalInvite 5 1;2 Bob". The queries isSquad
  // and squadMasterId are not recorded.
  std::vector<std::string> calls;
  bool isSquad() override { return squad; }
  std::string squadMasterId() override { return master; }
  void LeaveSquad() override { calls.push_back("LeaveSquad"); }
  void ShowMessage(const std::string& text) override { calls.push_back("ShowMessage " + text); }
  void ForgetAll() override { calls.push_back("ForgetAll"); }
  void CloseAndPopTab() override { calls.push_back("CloseAndPopTab"); }
  void SetModeLocal(int gameType) override { calls.push_back("SetModeLocal " + std::to_string(gameType)); }
  void ExternalInvite(const std::string& id, const std::string& curchar, const std::string& nick) override {
    calls.push_back("ExternalInvite " + id + " " + curchar + " " + nick);
  }
  void InternFriendRecord(const std::string& id, const std::string& name, int kind, const std::string& curchar) override {
    calls.push_back("InternFriendRecord " + id + " " + name + " " + std::to_string(kind) + " " + curchar);
  }
  void DeleteFriendRecord(const std::string& id) override { calls.push_back("DeleteFriendRecord " + id); }
  // Installs this recorder as every screen.
  void Install() {
    // The hooks hold a bare pointer to this recorder, so it must outlive their use. Installing
    // another recorder replaces all three.
    ChatManager::links().menuShell = [this] { return static_cast<ChatMenuShell*>(this); };
    ChatManager::links().homeSquadPanel = [this] { return static_cast<ChatSquadPanel*>(this); };
    ChatManager::links().friendsTab = [this] { return static_cast<ChatFriendsTab*>(this); };
  }
};

// One client type has State as a method and the other as a field; these overloads let state()
// below treat both alike.
inline sdk::chat::ChatState StateOf(const sdk::chat::ChatClient& c) { return c.State(); }
inline ChatState StateOf(const vexel::chat::ChatClient& c) { return c.State; }

// One player's chat: a world, the backend component and what it reads.
template <class Backend>
struct BasicChatClient {
  engine::testing::World world;
  // Owned by the object spawned in world, not by this pointer.
  Backend* chat = nullptr;
  ListenerRecorder heard;
  int id = 0;
  std::string token;
  std::vector<FriendRecord> friends;
  std::shared_ptr<data::ClanInfo> clan;
  ClanRequestStatus requested;
  std::vector<std::pair<int, std::string>> requests;  // back-end requests sent
  std::vector<std::string> squadInvites, nicks;
  int onlineClanId = 0;
  bool online = true;
  SFSChatConnectionParams connection;
  bool offline = false, inRoom = false;

  // The hooks capture this and the listener lists get the address of heard, so the client must
  // stay at one address once constructed.
  BasicChatClient(int playerId, std::string sessionToken) : id(playerId), token(std::move(sessionToken)) {
    chat = &world.Spawn("chat " + std::to_string(playerId)).AddComponent<Backend>();
    ChatEnvironment e;
    e.ownId = [this] { return id; };
    e.nick = [this] { return "nick" + std::to_string(id); };
    e.curChar = [] { return std::string("1;2"); };
    e.token = [this] { return std::optional<std::string>(token); };
    e.phpServer = [] { return std::string("http://127.0.0.1/"); };
    e.platformUid = [this] { return "mob@" + std::to_string(id); };
    e.gameVersion = [] { return std::string("2.7.0"); };
    // Hands out the live list, so friends added after construction are seen as well.
    e.friends = [this] { return &friends; };
    // Null until BefriendInClan or the setClan hook supplies a clan.
    e.clan = [this] { return clan.get(); };
    e.requestedClan = [this] { return &requested; };
    e.setClan = [this](std::shared_ptr<data::ClanInfo> c) { clan = std::move(c); };
    e.onlineManager = [this] { return online; };
    e.setOnlineClanId = [this](int c) { onlineClanId = c; };
    e.setNetworkNick = [this](const std::string& n) { nicks.push_back(n); };
    e.squadInvite = [this](const std::string& nick, const std::string& key, const std::string& sender) {
      squadInvites.push_back(nick + " " + key + " " + sender);
    };
    // Only the code is noted. The callback is dropped, so a request never gets an answer here, and
    // the string of the pair stays empty.
    e.request = [this](int code, std::function<void(const std::string&)>) { requests.emplace_back(code, ""); };
    // Returns the key in angle brackets, "abc" as "<abc>", so a test can tell which key was asked
    // for without any language data.
    e.localize = [](const std::string& key) { return "<" + key + ">"; };
    e.chatConnection = [this] { return &connection; };
    e.offlineMode = [this] { return offline; };
    e.inRealtimeRoom = [this] { return inRoom; };
    chat->SetEnvironment(std::move(e));
    chat->AddClient(&heard);
    chat->AddPrivateListener(&heard);
    chat->AddUserStatusListener(&heard);
  }
  // `other` as a friend (kind 1) and as a member of this player's clan 7.
  void BefriendInClan(int other) {
    // Each call adds a friend but replaces the clan: after 5 and then 6, friends holds both while
    // the clan lists only 6. It changes this client alone, so a mutual friendship needs a call on
    // the other client too.
    friends.push_back(FriendRecord{});
    friends.back().id = other;
    friends.back().friendType = 1;
    clan = std::make_shared<data::ClanInfo>();
    clan->id = 7;
    clan->members.push_back(std::make_shared<data::ClanMember>());
    clan->members.back()->id = other;
  }
  void Frame() {
    // Each client has its own world, so with several in one test this one must be made current
    // before it is stepped.
    world.world().MakeCurrent();
    // Fifty frames advance the world by one second.
    world.Step(0.02f);
  }
  // The state enum depends on the backend, so its type is taken from StateOf. Before the backend
  // has a client the result is Uninitialized.
  auto state() const {
    using State = decltype(StateOf(*chat->client()));
    return chat->client() ? StateOf(*chat->client()) : State::Uninitialized;
  }
  bool connected() const { return state() == decltype(state())::ConnectedToFrontEnd; }
};
using ChatClient = BasicChatClient<PhotonChatManager>;

using vexel::testing::FrameUntil;


}  // namespace vexel::chat::testing
