#include "game/social/chat/ChatInstall.h"

#include <set>

#include "game/net/online/OnlineManager.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/chat/SFSChatManager.h"

namespace vexel::chat {

void InstallChatLinks() {
  ChatManager::links().addSmartfoxBackend = [](engine::SceneObject&) { SFSChatManager::AddToChatObject(); };
  auto& links = online::OnlineManager::links();
  links.chatFindFriends = [](const std::vector<std::string>& ids) {
    if (IChatManager* chat = ChatManager::ChatInstance()) chat->FindFriends(std::set<std::string>(ids.begin(), ids.end()));
  };
  links.sendChatText = [](int32_t slot, const std::string& text, const std::string& ns, const std::string& body) {
    if (IChatManager* chat = ChatManager::ChatInstance())
      chat->SendTextMessage(slot, text, ns.empty() ? std::nullopt : std::optional<std::string>(ns), body);
  };
}

void InitChat(std::optional<int32_t> chatMode) {
  if (chatMode) ChatManager::chatMode = *chatMode;
  ChatManager::Init();
}

}  // namespace vexel::chat
