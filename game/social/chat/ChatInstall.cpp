/*
 * Connects the online manager, main menu, battle controller and battle UI to the chat by filling
 * their hook tables with small lambdas. The lambdas that talk to the service ask
 * ChatManager::ChatInstance() on each call instead of holding a backend, so they follow a later
 * change of backend and can be installed before one exists. InstallChatLinks also supplies
 * addSmartfoxBackend, which ChatManager::Init needs in mode 3, so it has to run before InitChat or
 * that mode ends up with the null backend.
 */
#include "game/social/chat/ChatInstall.h"

#include <set>

#include "game/battle/BattleControllerScript.h"
#include "game/net/online/OnlineManager.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/chat/ChatNew.h"
#include "game/social/chat/EndBattleChat.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/social/chat/ChatWindowBuilder.h"
#include "game/social/chat/ChatWindowLinks.h"
#include "game/social/chat/PlayChatAdapter.h"
#include "game/social/chat/SFSChatManager.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuHooks.h"

namespace vexel::chat {

void InstallChatLinks() {
  InstallPlayChat();
  ChatManager::links().addSmartfoxBackend = [](engine::SceneObject&) { SFSChatManager::AddToChatObject(); };
  BattleUiHooks::links().placeEndBattleChat = [](HUDChat& box) { EndBattleChat::PlaceOn(box); };
  auto& links = online::OnlineManager::links();
  links.chatFindFriends = [](const std::vector<std::string>& ids) {
    // The set drops repeated ids and the order in which they were given.
    if (IChatManager* chat = ChatManager::ChatInstance()) chat->FindFriends(std::set<std::string>(ids.begin(), ids.end()));
  };
  links.sendChatText = [](int32_t slot, const std::string& text, const std::string& ns, const std::string& body) {
    // The hook's string cannot say "no command word", so an empty ns stands for that and becomes
    // nullopt, as for a plain line.
    if (IChatManager* chat = ChatManager::ChatInstance())
      chat->SendTextMessage(slot, text, ns.empty() ? std::nullopt : std::optional<std::string>(ns), body);
  };

  // The main menu's calls on the chat service; without a service they do nothing.
  MenuHooks& menu = MenuHooks::hooks();
  menu.chatCanChatChannel = [](const std::string& channel) {
    IChatManager* chat = ChatManager::ChatInstance();
    // Without a service the answer is false, so the menu sees the channel as closed to chatting.
    return chat != nullptr && chat->CanChatChannel(channel);
  };
  menu.chatJoinChannel = [](int slot, const std::string& channel) {
    if (IChatManager* chat = ChatManager::ChatInstance()) chat->JoinChannel(slot, channel);
  };
  menu.chatDisconnectChannel = [](int slot) {
    if (IChatManager* chat = ChatManager::ChatInstance()) chat->DisconnectChannel(slot);
  };
  menu.chatSendTextMessage = [](int slot, const std::string& text) {
    if (IChatManager* chat = ChatManager::ChatInstance()) chat->SendTextMessage(slot, text, std::nullopt, "");
  };
  menu.chatSendSystemMessage = [](const std::string& userId, const std::string& command, const std::string& text,
                                  const std::string& data) {
    if (IChatManager* chat = ChatManager::ChatInstance()) chat->SendSystemMessage(userId, command, text, data);
  };
  menu.chatLoginToService = [] {
    if (IChatManager* chat = ChatManager::ChatInstance()) chat->LoginToService();
  };
  menu.chatDisconnect = [] {
    if (IChatManager* chat = ChatManager::ChatInstance()) chat->Disconnect();
  };

  menu.buildChatWindow = [](engine::SceneObject& shell) {
    ChatWindowSpec spec;
    // The order matters: ChatNew pairs toggles, tables and pages by index, giving squad 0, friends
    // 1 and clan 2. Page 0 is the one left visible when the window wakes, and its sending delay
    // goes to the chat filter.
    spec.pages = {{"squadToggle", AddSquadPage}, {"friendsToggle", AddFriendsPage}, {"clanToggle", AddClanPage}};
    BuildChatWindow(shell, ChatWindowLinks::Default(), spec);
  };
  // Shell and window are looked up on each call, so no pointer outlives the menu scene; with
  // either one absent the invite is not passed on.
  menu.chatOnSendSquadInvite = [](const std::string& userId, const std::string& squadId) {
    if (MainMenu* shell = MainMenu::meinMenu())
      if (ChatNew* window = shell->gameObject().GetComponentInChildren<ChatNew>(true))
        window->OnSendSquadInvite(userId, squadId);
  };

  // The chat window's squad is the main menu's.
  ChatWindowLinks& window = ChatWindowLinks::menu();
  window.isSquad = [] { return MainMenu::isSquad(); };
  window.squadCode = [] { return MainMenu::SquadCode.value_or(""); };
  window.joinSquad = [](const std::string& code, bool master) {
    if (MainMenu* shell = MainMenu::meinMenu()) shell->JoinSquad(code, master);
  };

  // The battle's voice and text channel, in slot 1.
  BattleControllerScript::links().joinChannel = [](int slot, const std::string& name) {
    if (IChatManager* chat = ChatManager::ChatInstance()) chat->JoinChannel(slot, name);
  };
  BattleControllerScript::links().disconnectChannel = [](int slot) {
    if (IChatManager* chat = ChatManager::ChatInstance()) chat->DisconnectChannel(slot);
  };
  BattleControllerScript::links().safeEncodeRoomName = [](std::string_view name) {
    return ChatManager::SafeEncodeRoomName(name);
  };
}

void InitChat(std::optional<int32_t> chatMode) {
  // An absent mode keeps the current one. A number outside ChatMode is stored as well: 5 reaches
  // the default case of Init and gives the null backend.
  if (chatMode) ChatManager::chatMode = *chatMode;
  // Runs even when the mode is unchanged, since the first call may still have to create the chat
  // object; a backend of the right photon or null kind is kept.
  ChatManager::Init();
}

}  // namespace vexel::chat
