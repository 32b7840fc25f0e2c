// The chat window as the assembled client places it: under the main menu's
// shell, with the squad, friends and clan pages, when the menu scene is built.
#include <gtest/gtest.h>

#include "game/social/chat/ChatInstall.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/chat/ChatNew.h"
#include "game/social/chat/ChatShell.h"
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

// The squad master's kick and the clan's accept reach the menu shell itself.
TEST(ChatInMainMenu, TheChatsCommandsReachTheMenuShell) {
  testing::MenuWorld w;
  InstallChatLinks();
  w.Load("MainMenu");
  ASSERT_TRUE(ChatManager::links().menuShell);
  ChatMenuShell* shell = ChatManager::links().menuShell();
  ASSERT_NE(shell, nullptr);
  MainMenu::SquadCode = "QWERTYU";
  MainMenu::squadMasterId = 42;
  EXPECT_TRUE(shell->isSquad());
  EXPECT_EQ(shell->squadMasterId(), "42");
  shell->LeaveSquad();
  EXPECT_FALSE(MainMenu::isSquad());
  shell->ShowMessage("accepted");
  EXPECT_TRUE(w.Shown("dialog_message"));
  MainMenu::squadMasterId = 0;
  EXPECT_EQ(shell->squadMasterId(), "") << "no master";
}

}  // namespace
}  // namespace vexel::chat
