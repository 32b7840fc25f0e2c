// The main menu's chat window of the assembled client over the chat server
// that the start-up runs in-process, chosen by the back end's start answer: a
// second player, a bare chat client logged in to the same back end, writes to
// the client's player and gets the answer the player types in the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/UITesting.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/social/chat/ChatItem.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/chat/ChatMemberItem.h"
#include "game/social/chat/ChatNew.h"
#include "game/social/chat/FriendsChatTab.h"
#include "game/ui/frame/Plex2UI.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

class MenuChat : public testing::MenuClient {
 protected:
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

}  // namespace
}  // namespace vexel
