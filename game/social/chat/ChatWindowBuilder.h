#pragma once
// The chat window's editor data, made in code: the window with its toggles,
// one message table per page, the send button, lock label, badges, loading
// indicator and member list; and the row templates the pages instantiate.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "game/social/chat/ChatWindowLinks.h"

namespace engine {
class SceneObject;
}

namespace vexel::chat {

class ChatNew;
class ChatsTab;
class MenuChatTab;

// A message row: "text" and "name" labels and a collider that clicks the row.
std::shared_ptr<engine::Template> MakeChatItemTemplate(std::string name);
// A member row: name, online label, unread badge ("count" under "badge"),
// avatar, "highlight", clickable.
std::shared_ptr<engine::Template> MakeChatMemberTemplate(std::string name);
// A row of the list of conversations (carries ChatsItem).
std::shared_ptr<engine::Template> MakeChatsItemTemplate(std::string name);
// The window's list of conversations: one row per page, named and captioned as the page's toggle.
ChatsTab& BuildChatsList(engine::SceneObject& window, const std::vector<std::string>& pageNames);

// Puts the page component on a page's table object.
using ChatPageMaker = std::function<MenuChatTab&(engine::SceneObject& table)>;

struct ChatWindowSpec {
  std::vector<std::pair<std::string, ChatPageMaker>> pages;  // toggle name and page, in page order
  int characterLimit = 256;
};

// The pages of the menu's window, for ChatWindowSpec.
MenuChatTab& AddSquadPage(engine::SceneObject& table);
MenuChatTab& AddFriendsPage(engine::SceneObject& table);
MenuChatTab& AddClanPage(engine::SceneObject& table);

// The window "ChatNew" under `parent`, woken with `links` after every
// reference is set (pages initialise then).
ChatNew& BuildChatWindow(engine::SceneObject& parent, ChatWindowLinks links, const ChatWindowSpec& spec);
// Row templates and badge of a page made by BuildChatWindow's page makers.
void SetUpChatPage(MenuChatTab& page, engine::SceneObject& table, engine::SceneObject& membersParent);

}  // namespace vexel::chat
