// The main menu's chat window of the assembled client over the chat server
// that the start-up runs in-process, chosen by the back end's start answer: a
// second player, a bare chat client logged in to the same back end, writes to
// the client's player and gets the answer the player types in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/UITesting.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/social/chat/ChatClient.h"
#include "game/social/chat/ChatEnvironment.h"
#include "game/social/chat/ChatItem.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/chat/ChatMemberItem.h"
#include "game/social/chat/ChatNew.h"
#include "game/social/chat/FriendsChatTab.h"
#include "game/social/chat/IChatClientListener.h"
#include "game/social/chat/SFSChatManager.h"
#include "game/social/chat/SquadChatTab.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "servers/smartfox/SmartFoxServer.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

// The other player of the SmartFox chat: the game's own chat client under
// that player's id and session, keeping the private lines it gets.
struct SmartfoxPlayer : chat::IChatClientListener {
  chat::ChatEnvironment env = chat::ChatEnvironment::Default();
  std::unique_ptr<chat::ChatClient> client;
  std::vector<engine::StringArray> privates;

  SmartfoxPlayer(int id, std::string token, std::string uid) {
    env.ownId = [id] { return id; };
    env.nick = [] { return std::string("Friend"); };
    env.token = [token] { return std::optional<std::string>(token); };
    env.platformUid = [uid] { return uid; };
    env.friends = [] { return static_cast<std::vector<FriendRecord>*>(nullptr); };
    env.clan = [] { return static_cast<data::ClanInfo*>(nullptr); };
    client = std::make_unique<chat::ChatClient>(*this, env);
  }
  void DebugReturn(int, const std::string&) override {}
  void OnDisconnected() override {}
  void OnConnected() override {}
  void OnChatStateChange(chat::ChatState) override {}
  void OnGetMessages(const std::string&, const std::vector<std::string>&, const std::vector<engine::Value>&) override {}
  void OnPrivateMessage(const std::string&, const engine::Value& message, const std::string&) override {
    if (const auto* parts = message.TryGet<engine::StringArray>()) privates.push_back(*parts);
  }
  void OnSubscribed(const std::vector<std::string>&, const std::vector<bool>&) override {}
  void OnUnsubscribed(const std::vector<std::string>&) override {}
  void OnStatusUpdate(const std::string&, int, bool, const engine::Value&) override {}
  void OnUserSubscribed(const std::string&, const std::string&) override {}
  void OnUserUnsubscribed(const std::string&, const std::string&) override {}
  bool LoggedIn() { return client->CanChat() && client->connection() && client->connection()->MySelf() != nullptr; }
};

class MenuChat : public testing::MenuClient {
 protected:
  // The squad code is the process's: a squad a test left standing would follow the next test's player.
  void TearDown() override {
    if (MainMenu* menu = MainMenu::meinMenu(); menu && MainMenu::isSquad()) menu->LeaveSquad();
    MainMenu::SquadCode.reset();
  }
  engine::SceneObject* InWindow(std::string_view name) {
    return window ? engine::ui::testing::FindByName(window->gameObject(), name) : nullptr;
  }
  chat::ChatNew* window = nullptr;
};

TEST_F(MenuChat, AFriendsPrivateLinesTravelBothWaysThroughTheInProcessChatServer) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  // The start answer chose the realtime service's chat; the menu logs it in.
  EXPECT_EQ(chat::ChatManager::chatMode, 2);
  ASSERT_TRUE(RunUntil(ChatConnected, 30));

  // The other player logs in, asks to be a friend, and the client's player agrees.
  const int me = Vexel::GPS->playerId;
  const int friendId = BefriendOtherPlayer("mob@" + std::string(32, 'f'));
  ASSERT_GT(friendId, 0);

  // The friend's line arrives while the window is closed: cached and counted.
  engine::SceneObject* shell = Plex2UI::FindObject("ChatNew");
  window = shell ? shell->GetComponent<chat::ChatNew>() : nullptr;
  ASSERT_NE(window, nullptr);
  other->client.SendPrivateMessage(std::to_string(me), engine::Value(engine::StringArray{"friend", "hello there"}));
  ASSERT_TRUE(RunUntil([&] { return window->UnreadedMessages() == 1; }, 20));

  // The player opens the window, its friends page and the friend's conversation.
  DismissDialogs();
  ASSERT_TRUE(Tap(InWindow("open")));
  ASSERT_TRUE(Tap(InWindow("friendsToggle")));
  auto* page = dynamic_cast<chat::FriendsChatTab*>(window->currentTab());
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(RunUntil([&] { return page->chatMembers().count(friendId) == 1; }, 5));
  ASSERT_TRUE(Tap(&page->chatMembers().at(friendId)->gameObject()));
  const auto rows = [&] {
    std::vector<std::string> out;
    auto it = page->userMessages().find(std::to_string(friendId));
    if (it != page->userMessages().end())
      for (const auto& row : it->second.Log)
        if (row) out.push_back(row->_textLabel->text());
    return out;
  };
  EXPECT_EQ(rows(), std::vector<std::string>{"hello there"});
  EXPECT_EQ(window->UnreadedMessages(), 0);

  // The player types an answer; the friend's client gets it through the server.
  ASSERT_TRUE(RunUntil([&] { return InWindow("send") && InWindow("send")->activeInHierarchy(); }, 5));
  ASSERT_TRUE(Tap(InWindow("send")));
  ASSERT_TRUE(engine::Input::System().keyboard());
  engine::Input::System().TypeOnKeyboard("  hi, friend ");
  engine::Input::System().SubmitKeyboard();
  // (The service hands the sender its own private lines back too.)
  const auto answer = [&]() -> const engine::StringArray* {
    for (const auto& [sender, parts] : other->privates)
      if (sender == std::to_string(me)) return &parts;
    return nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return answer() != nullptr; }, 20));
  ASSERT_EQ(answer()->size(), 2u);
  EXPECT_EQ((*answer())[1], "hi, friend");
  EXPECT_EQ(rows(), (std::vector<std::string>{"hello there", "hi, friend"}));
}

// A squad of the player and the friend: a line the player types on the squad
// page reaches the friend's client through the squad's channel, and the
// friend's line shows on that page.
TEST_F(MenuChat, ASquadLineTypedInTheWindowReachesTheSquadmateAndTheSquadmatesLineShows) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(RunUntil(ChatConnected, 30));
  const int me = Vexel::GPS->playerId;
  const int friendId = BefriendOtherPlayer("mob@" + std::string(32, 'd'));
  ASSERT_GT(friendId, 0);
  ASSERT_TRUE(AtHome());

  // The player makes a squad by inviting the friend from the home screen; the friend joins its channel.
  ASSERT_TRUE(InviteToSquadFromHome());
  ASSERT_TRUE(MainMenu::SquadCode.has_value());
  const std::string channel = "sq" + *MainMenu::SquadCode;
  ASSERT_TRUE(RunUntil([&] { return other->From(std::to_string(me), "inviteSq") != nullptr; }, 20));
  ASSERT_EQ(servers::backend::testing::JoinSquad(*this, friendId, other->token, *MainMenu::SquadCode, false),
            std::to_string(me));
  sdk::chat::ChannelCreationOptions squadChannel;
  squadChannel.MaxSubscribers = 5;
  squadChannel.PublishSubscribers = true;
  ASSERT_TRUE(other->client.Subscribe({channel}, 0, 25, squadChannel));
  ASSERT_TRUE(RunUntil(MainMenu::isSquadMaster, 20));

  // The player opens the window on its squad page and types a line.
  engine::SceneObject* shell = Plex2UI::FindObject("ChatNew");
  window = shell ? shell->GetComponent<chat::ChatNew>() : nullptr;
  ASSERT_NE(window, nullptr);
  DismissDialogs();
  ASSERT_TRUE(Tap(InWindow("open")));
  auto* page = dynamic_cast<chat::SquadChatTab*>(window->currentTab());  // the first page
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(RunUntil([&] { return InWindow("send") && InWindow("send")->activeInHierarchy(); }, 10));
  ASSERT_TRUE(Tap(InWindow("send")));
  ASSERT_TRUE(engine::Input::System().keyboard());
  engine::Input::System().TypeOnKeyboard(" hello,  squad ");
  engine::Input::System().SubmitKeyboard();
  const auto heard = [&](const std::string& text) {
    return std::any_of(other->lines.begin(), other->lines.end(), [&](const testing::OtherPlayer::ChannelLine& l) {
      return l.channel == channel && l.sender == std::to_string(me) && l.message.size() > 1 && l.message[1] == text;
    });
  };
  ASSERT_TRUE(RunUntil([&] { return heard("hello, squad"); }, 20));

  // The squadmate answers on the channel; the open squad page shows the line.
  ASSERT_TRUE(other->client.PublishMessage(channel, engine::Value(engine::StringArray{"Friend", "on my way"})));
  const auto shownRows = [&] {
    std::vector<std::string> out;
    for (chat::ChatItem* item : page->gameObject().GetComponentsInChildren<chat::ChatItem>())
      if (item->_textLabel) out.push_back(item->_textLabel->text());
    return out;
  };
  ASSERT_TRUE(RunUntil(
      [&] {
        const auto texts = shownRows();
        return std::find(texts.begin(), texts.end(), "on my way") != texts.end();
      },
      20))
      << "the squadmate's line on the squad page";
  const auto texts = shownRows();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "hello, squad"), texts.end()) << "the own line came back too";

  // The player leaves the squad (the squad code outlives this test otherwise).
  ASSERT_TRUE(Tap(InWindow("open")));
  DismissDialogs();
  ASSERT_TRUE(Tap(InUi("exit_squad")));
  EXPECT_FALSE(MainMenu::SquadCode.has_value());
}

// The open window's page toggles lie where the home header shows the money
// display: every toggle must take the tap, the squad one after another page too.
TEST_F(MenuChat, EveryPageToggleOfTheOpenWindowTakesItsTapOverTheHeader) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  engine::SceneObject* shell = Plex2UI::FindObject("ChatNew");
  window = shell ? shell->GetComponent<chat::ChatNew>() : nullptr;
  ASSERT_NE(window, nullptr);
  DismissDialogs();
  ASSERT_TRUE(Tap(InWindow("open")));
  Wait(0.3);  // the slide
  EXPECT_EQ(window->currentTabIndex(), 0);
  const struct {
    const char* toggle;
    int page;
  } taps[] = {{"friendsToggle", 1}, {"squadToggle", 0}, {"clanToggle", 2},
              {"squadToggle", 0},   {"clanToggle", 2},  {"friendsToggle", 1}};
  for (const auto& tap : taps) {
    ASSERT_TRUE(Tap(InWindow(tap.toggle))) << tap.toggle;
    EXPECT_EQ(window->currentTabIndex(), tap.page) << tap.toggle;
  }
  ASSERT_TRUE(Tap(InWindow("squadToggle")));
  EXPECT_NE(dynamic_cast<chat::SquadChatTab*>(window->currentTab()), nullptr);
  EXPECT_TRUE(InWindow("table0") && InWindow("table0")->activeInHierarchy());
  EXPECT_FALSE(InWindow("table1") && InWindow("table1")->activeInHierarchy());
}

TEST_F(MenuChat, OnTheSmartfoxChatAFriendsPrivateLinesTravelBothWaysThroughTheInProcessServer) {
  ASSERT_TRUE(StartUp(false, true));
  ASSERT_TRUE(EnterMenu());
  // The start answer chose the SmartFox chat; its backend logs in by itself.
  EXPECT_EQ(chat::ChatManager::chatMode, 3);
  const auto sfs = [] { return dynamic_cast<chat::SFSChatManager*>(chat::ChatManager::ChatInstance()); };
  ASSERT_TRUE(RunUntil(
      [&] { return sfs() && sfs()->client() && sfs()->client()->CanChat() && sfs()->client()->connection()->MySelf(); },
      30));

  const int me = Vexel::GPS->playerId;
  const std::string uid = "mob@" + std::string(32, 'e');
  const auto [friendId, friendToken] = BefriendThroughBackEnd(uid, "Friend");
  ASSERT_GT(friendId, 0);
  SmartfoxPlayer friendChat(friendId, friendToken, uid);
  const SFSChatConnectionParams server{"127.0.0.1", started.localSmartfox->Port(), "ShardChat", false};
  friendChat.client->Connect(server);
  const auto serviced = [&](const std::function<bool()>& done) {
    return [&friendChat, done] {
      friendChat.client->Service();
      return done();
    };
  };
  ASSERT_TRUE(RunUntil(serviced([&] { return friendChat.LoggedIn(); }), 20));

  // The friend's line arrives while the window is closed: cached and counted.
  engine::SceneObject* shell = Plex2UI::FindObject("ChatNew");
  window = shell ? shell->GetComponent<chat::ChatNew>() : nullptr;
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(friendChat.client->SendPrivateMessage(std::to_string(me),
                                                    engine::Value(engine::StringArray{"Friend", "over smartfox"})));
  ASSERT_TRUE(RunUntil(serviced([&] { return window->UnreadedMessages() == 1; }), 20));

  // The player answers in the friend's conversation; the friend's client gets it.
  DismissDialogs();
  ASSERT_TRUE(Tap(InWindow("open")));
  ASSERT_TRUE(Tap(InWindow("friendsToggle")));
  auto* page = dynamic_cast<chat::FriendsChatTab*>(window->currentTab());
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(RunUntil(serviced([&] { return page->chatMembers().count(friendId) == 1; }), 5));
  ASSERT_TRUE(Tap(&page->chatMembers().at(friendId)->gameObject()));
  ASSERT_TRUE(RunUntil(serviced([&] { return InWindow("send") && InWindow("send")->activeInHierarchy(); }), 5));
  ASSERT_TRUE(Tap(InWindow("send")));
  ASSERT_TRUE(engine::Input::System().keyboard());
  engine::Input::System().TypeOnKeyboard("back over smartfox");
  engine::Input::System().SubmitKeyboard();
  ASSERT_TRUE(RunUntil(serviced([&] { return !friendChat.privates.empty(); }), 20));
  ASSERT_EQ(friendChat.privates.front().size(), 2u);
  EXPECT_EQ(friendChat.privates.front()[1], "back over smartfox");
}

}  // namespace
}  // namespace vexel
