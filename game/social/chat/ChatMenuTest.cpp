// The chat window as the assembled client places it: under the main menu's
// shell, with the squad, friends and clan pages, when the menu scene is built.
#include <gtest/gtest.h>

#include "game/social/chat/ChatInstall.h"
#include "game/social/chat/ChatNew.h"
#include "game/social/chat/ClanChatTab.h"
#include "game/social/chat/FriendsChatTab.h"
#include "game/social/chat/SquadChatTab.h"
#include "game/ui/frame/MenuTesting.h"

namespace vexel::chat {
namespace {

TEST(ChatInMainMenu, TheMenuSceneHoldsTheWindowWithItsPages) {
  testing::MenuWorld w;
  InstallChatLinks();  // over the fixture's recording entries
  w.Load("MainMenu");
  MainMenu* shell = MainMenu::meinMenu();
  ASSERT_NE(shell, nullptr);
  ChatNew* window = shell->gameObject().GetComponentInChildren<ChatNew>(true);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->chats().size(), 3u);
  EXPECT_NE(dynamic_cast<SquadChatTab*>(window->chats()[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<FriendsChatTab*>(window->chats()[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<ClanChatTab*>(window->chats()[2].get()), nullptr);
}

}  // namespace
}  // namespace vexel::chat
