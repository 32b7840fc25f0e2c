#include "game/social/friends/FriendsInstall.h"

#include "game/social/chat/ChatManager.h"
#include "game/social/friends/FriendsMenu.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallFriendLinks() {
  UIRootBuilder::Register(std::string(FriendsMenu::kTab), [](engine::SceneObject& tab) { FriendsMenu::Fill(tab); });
  chat::ChatManager::links().friendsTab = [] { return static_cast<chat::ChatFriendsTab*>(FriendsMenu::Instance()); };
}

}  // namespace vexel
