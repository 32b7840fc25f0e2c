// The squad and friends pages in one window against backends that come and
// go, as a change of chat mode replaces them, and what the pages show of
// other players.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>

#include "engine/ui/Label.h"
#include "game/social/chat/ChatMemberItem.h"
#include "game/social/chat/ChatWindowTesting.h"
#include "game/social/chat/FriendsChatTab.h"
#include "game/social/chat/MenuChatTab.h"
#include "game/social/chat/NullChatManager.h"
#include "game/social/chat/SquadChatTab.h"

namespace vexel::chat {
namespace {

// A backend that records who listens to it and what is sent through it.
struct RecordingChat : NullChatManager {
  std::vector<IChatManagerClient*> clients;
  std::vector<IPrivateMessagesListener*> privates;
  std::vector<std::string> sent;
  std::vector<IChatUsersStatusListener*> statuses;
  void AddClient(IChatManagerClient* c) override { clients.push_back(c); }
  void AddUserStatusListener(IChatUsersStatusListener* l) override { statuses.push_back(l); }
  void RemoveUserStatusListener(IChatUsersStatusListener* l) override { std::erase(statuses, l); }
  void AddPrivateListener(IPrivateMessagesListener* l) override { privates.push_back(l); }
  void SendTextMessage(int slot, const std::string& text, const std::optional<std::string>&,
                       const std::string&) override {
    sent.push_back(std::to_string(slot) + " " + text);
  }
};

class Pages : public ::testing::Test {
 protected:
  void SetUp() override {
    me.id = 5;
    me.squad = true;
    me.squadCode = "QWERTYU";
    me.squadMembers = {{5, "me", ""}, {7, "[ff0000]Red[-]", ""}};
    me.AddFriend(8, "[b]Bold[/b]");
    me.chat = [this]() -> IChatManager* { return live.get(); };
    live = Backend("chat A");
    ChatWindowSpec spec;
    spec.pages.emplace_back("squadToggle", [](engine::SceneObject& t) -> MenuChatTab& {
      auto& page = AddSquadPage(t);
      page.SendingDelay = 0;
      return page;
    });
    spec.pages.emplace_back("friendsToggle", &AddFriendsPage);
    window = &BuildChatWindow(ui.rootObject(), me.Links(), spec);
    ui.world.Step();
  }
  void TearDown() override { ChatManager::Reset(); }
  engine::Ref<RecordingChat> Backend(const std::string& name) {
    return engine::Ref<RecordingChat>(&ui.world.Spawn(name).AddComponent<RecordingChat>());
  }
  SquadChatTab& Squad() { return *dynamic_cast<SquadChatTab*>(window->chats()[0].get()); }
  FriendsChatTab& Friends() { return *dynamic_cast<FriendsChatTab*>(window->chats()[1].get()); }
  static bool Has(const auto& list, const auto* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }

  // The records outlive the world, whose pages read them until destroyed.
  testing::PlayerRecords me;
  engine::Ref<RecordingChat> live;
  engine::ui::testing::UIWorld ui;
  ChatNew* window = nullptr;
};

TEST_F(Pages, FollowTheLiveBackendWhenTheChatModeReplacesIt) {
  EXPECT_TRUE(Has(live->clients, static_cast<IChatManagerClient*>(&Squad())));
  EXPECT_TRUE(Has(live->privates, static_cast<IPrivateMessagesListener*>(&Friends())));

  // The old backend is destroyed at the frame's end; the pages run on.
  engine::Object::Destroy(&live->gameObject());
  live = Backend("chat B");
  ui.world.StepFrames(3);
  EXPECT_TRUE(Has(live->clients, static_cast<IChatManagerClient*>(&Squad())));
  EXPECT_TRUE(Has(live->privates, static_cast<IPrivateMessagesListener*>(&Friends())));

  window->OpenOrCloseChat();
  const std::string typed = "hello";
  window->_SendToChat(&typed);
  EXPECT_EQ(live->sent, std::vector<std::string>{"2 hello"});

  // No backend at all: nothing is called, nothing breaks.
  engine::Object::Destroy(&live->gameObject());
  ui.world.StepFrames(2);
  window->_SendToChat(&typed);
  Squad().TryReconnect();
  Squad().OnDisconnected();
}

// A new backend made where a freed one lay has heard of no listener: the pages
// must tell it from the old one by more than its address.
TEST_F(Pages, ListenToABackendMadeAtTheAddressOfTheOneItReplaced) {
  alignas(RecordingChat) unsigned char place[sizeof(RecordingChat)];
  auto* first = new (place) RecordingChat;
  IChatManager* shown = first;
  me.chat = [&shown] { return shown; };
  ui.world.StepFrames(2);
  ASSERT_TRUE(Has(first->clients, static_cast<IChatManagerClient*>(&Squad())));
  ASSERT_TRUE(Has(first->privates, static_cast<IPrivateMessagesListener*>(&Friends())));

  const uint64_t firstGeneration = first->generation();
  first->~RecordingChat();
  auto* second = new (place) RecordingChat;
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  ASSERT_TRUE(second->clients.empty());
  ui.world.StepFrames(2);
  EXPECT_TRUE(Has(second->clients, static_cast<IChatManagerClient*>(&Squad())));
  EXPECT_TRUE(Has(second->privates, static_cast<IPrivateMessagesListener*>(&Friends())));
  EXPECT_NE(second->generation(), firstGeneration);

  me.chat = [this]() -> IChatManager* { return live.get(); };
  ui.world.StepFrames(1);
  second->~RecordingChat();
}

// A member row that goes leaves the status list of the service it joined, even
// when another service (or none) is live by then: the one it joined would
// otherwise call a freed row with the next status it hears.
TEST_F(Pages, AMemberRowThatGoesLeavesTheStatusListOfTheServiceItJoined) {
  for (const bool another : {true, false}) {
    SCOPED_TRACE(another ? "another service live" : "no service live");
    IChatManager* shown = live.get();
    auto& row = ui.world.Spawn("friend8").AddComponent<ChatMemberItem>();
    row.chatManager = [&shown] { return shown; };
    row.Bind("8", "Bold", "", true);
    const auto* listener = static_cast<IChatUsersStatusListener*>(&row);
    ASSERT_TRUE(Has(live->statuses, listener));

    const engine::Ref<RecordingChat> other = Backend("chat B");
    shown = another ? other.get() : nullptr;
    engine::Object::Destroy(&row.gameObject());
    ui.world.StepFrames(1);
    EXPECT_FALSE(Has(live->statuses, listener));
    EXPECT_FALSE(Has(other->statuses, listener));
    engine::Object::Destroy(&other->gameObject());
    ui.world.StepFrames(1);
  }
}

TEST_F(Pages, MemberRowsShowOtherPlayersNamesWithoutMarkup) {
  Squad().InvalidateMembers();
  Friends().InvalidateMembers();
  ASSERT_EQ(Squad().chatMembers().count(7), 1u);
  ASSERT_EQ(Friends().chatMembers().count(8), 1u);
  EXPECT_EQ(Squad().chatMembers().at(7)->_nameLabel->text(), "Red");
  EXPECT_EQ(Friends().chatMembers().at(8)->_nameLabel->text(), "Bold");
}

TEST_F(Pages, ADisconnectionClearsTheFriendsBadgesWithTheCachedLines) {
  Friends().InvalidateMembers();
  Friends().OnPrivateMessageRecievedEvent("8", ChatMessage{"Bold", "are you there"}, 1);
  Friends().OnPrivateMessageRecievedEvent("8", ChatMessage{"Bold", "hello?"}, 2);
  ASSERT_EQ(Friends().UnreadedMessagesCount(), 2);
  ASSERT_EQ(Friends().chatMembers().at(8)->MessagesCount(), 2);
  ASSERT_EQ(window->UnreadedMessages(), 2);

  Friends().OnDisconnected();
  EXPECT_EQ(Friends().UnreadedMessagesCount(), 0);
  EXPECT_EQ(Friends().chatMembers().at(8)->MessagesCount(), 0);
  EXPECT_EQ(window->UnreadedMessages(), 0);
}

}  // namespace
}  // namespace vexel::chat
