/*
 * Forwards the play flow's chat calls to the chat backend that a supplied function returns, and
 * fills the menu and chat window hooks with the squad panel and main menu. The backend is looked
 * up again on each call, so nothing is forwarded while there is none. Events come back through a
 * wrapper per listener, which the adapter owns from AddClient to RemoveClient. InstallPlayChat
 * keeps its objects as function statics, so the hooks can point at them without owning them.
 */
#include "game/social/chat/PlayChatAdapter.h"

#include <map>

#include "game/social/chat/ChatManager.h"
#include "game/social/chat/ChatShell.h"
#include "game/social/chat/ChatWindowLinks.h"
#include "game/ui/frame/HeadPanel.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/play/SquadPanel.h"

namespace vexel::chat {
namespace {

// Holds a reference and not a copy, so the target must outlive the wrapper. RemoveClient is what
// ends the wrapper's life.
class Listener : public IChatManagerClient {
 public:
  explicit Listener(PlayChatListener& target) : target_(target) {}
  void OnTextMessageLogReceivedEvent(int slot, const std::string& sender, const ChatMessage* message, int time,
                                     int id) override {
    target_.OnTextMessageLogReceivedEvent(slot, sender, message, time, id);
  }
  void OnChatJoint(int slot, const std::string& user) override { target_.OnChatJoint(slot, user); }
  void OnChatLeave(int slot, const std::string& user) override { target_.OnChatLeave(slot, user); }
  void OnDisconnected() override { target_.OnDisconnected(); }
  std::string ToString() const override { return "PlayChatListener"; }

 private:
  PlayChatListener& target_;
};

class Adapter : public PlayChat {
 public:
  explicit Adapter(std::function<IChatManager*()> chat) : chat_(std::move(chat)) {}
  std::optional<std::vector<std::string>> GetMembers(int slot) override {
    IChatManager* chat = chat_();
    // Without a backend the answer is nullopt, not an empty list.
    return chat ? chat->GetMembers(slot, std::nullopt) : std::nullopt;
  }
  void JoinChannel(int slot, const std::string& name) override {
    if (IChatManager* chat = chat_()) chat->JoinChannel(slot, name);
  }
  void DisconnectChannel(int slot) override {
    if (IChatManager* chat = chat_()) chat->DisconnectChannel(slot);
  }
  bool CanChatChannel(const std::string& name) override {
    IChatManager* chat = chat_();
    return chat != nullptr && chat->CanChatChannel(name);
  }
  void ClearChannelMessages(int slot) override {
    if (IChatManager* chat = chat_()) chat->ClearChannelMessages(slot);
  }
  void SendTextMessage(int slot, const std::string& text, const std::string& command,
                       const std::string& argument) override {
    // An empty command becomes nullopt, while "ready" passes as "ready". The argument goes through
    // as it is, even when empty.
    if (IChatManager* chat = chat_())
      chat->SendTextMessage(slot, text, command.empty() ? std::nullopt : std::optional<std::string>(command), argument);
  }
  void SendSystemMessage(const std::string& playerId, const std::string& command, const std::string& text,
                         const std::string& argument) override {
    if (IChatManager* chat = chat_()) chat->SendSystemMessage(playerId, command, text, argument);
  }
  void AddClient(PlayChatListener* listener) override {
    IChatManager* chat = chat_();
    // Checked before the map is touched, so a call without a backend leaves no wrapper and is not
    // remembered. The caller has to add the listener again later.
    if (chat == nullptr || listener == nullptr) return;
    // A listener added twice gets its first wrapper again, so the backend sees the same pointer
    // and can recognise the repeat.
    auto& wrapped = listeners_[listener];
    if (!wrapped) wrapped = std::make_unique<Listener>(*listener);
    chat->AddClient(wrapped.get());
  }
  void RemoveClient(PlayChatListener* listener) override {
    auto at = listeners_.find(listener);
    if (at == listeners_.end()) return;
    // The backend was given a plain pointer to the wrapper, so it has to let go before the erase
    // below destroys it.
    if (IChatManager* chat = chat_()) chat->RemoveClient(at->second.get());
    listeners_.erase(at);
  }

 private:
  std::function<IChatManager*()> chat_;
  std::map<PlayChatListener*, std::unique_ptr<Listener>> listeners_;
};

class HomeSquad : public ChatSquadPanel {
 public:
  void SetModeLocal(int gameType) override {
    if (SquadPanel* panel = SquadPanel::Home()) panel->SetModeLocal(std::to_string(gameType));
  }
};

// The main menu shell as the chat's squad and clan commands reach it.
class MenuShell : public ChatMenuShell {
 public:
  bool isSquad() override { return MainMenu::isSquad(); }
  std::string squadMasterId() override {
    // An id of 0 or below gives an empty string, and 42 gives "42".
    return MainMenu::squadMasterId > 0 ? std::to_string(MainMenu::squadMasterId) : std::string();
  }
  void LeaveSquad() override {
    if (MainMenu* menu = MainMenu::meinMenu()) menu->LeaveSquad();
  }
  void ShowMessage(const std::string& text) override { Plex2UI::MessageBox(text, nullptr); }
  void ForgetAll() override {
    if (MainMenu* menu = MainMenu::meinMenu(); menu && menu->head) menu->head->ForgetAll();
  }
  void CloseAndPopTab() override {
    if (MainMenu* menu = MainMenu::meinMenu()) menu->CloseAndPopTab();
  }
};

}  // namespace

std::unique_ptr<PlayChat> MakePlayChat(std::function<IChatManager*()> chat) {
  return std::make_unique<Adapter>(std::move(chat));
}

void InstallPlayChat() {
  // The lambda asks for the instance on each use, so a replaced chat manager is picked up without
  // installing again.
  static Adapter adapter([] { return ChatManager::ChatInstance(); });
  static HomeSquad home;
  static MenuShell shell;
  PlayChat::Install([] { return static_cast<PlayChat*>(&adapter); });
  // Null while no home panel exists, so the chat commands can tell that there is no squad panel to
  // act on.
  ChatManager::links().homeSquadPanel = []() -> ChatSquadPanel* { return SquadPanel::Home() ? &home : nullptr; };
  ChatManager::links().menuShell = []() -> ChatMenuShell* { return MainMenu::meinMenu() ? &shell : nullptr; };
  ChatWindowLinks::menu().squadMembers = [] {
    std::vector<SquadMemberInfo> out;
    for (const auto& m : SquadPanel::SquadMembers()) out.push_back({m.playerId, m.playerName, m.profileCustoms});
    return out;
  };
  MenuHooks& menu = MenuHooks::hooks();
  // Adding and removing must go through the same adapter, because the wrapper is found by the
  // panel's address in its map.
  menu.chatAddSquadClient = [] {
    if (SquadPanel* panel = SquadPanel::Home()) adapter.AddClient(panel);
  };
  menu.chatRemoveSquadClient = [] {
    if (SquadPanel* panel = SquadPanel::Home()) adapter.RemoveClient(panel);
  };
}

}  // namespace vexel::chat
