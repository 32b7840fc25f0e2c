#pragma once
// What the chat service's own commands reach in the screens, each through a
// narrow interface that the screen's library implements and installs (a hook
// of ChatManager::Links that gives the live object, or null while none
// exists): the main menu shell with its squad, message box, head panel and tab
// stack; the home tab's squad panel; the friends tab.
#include <string>

namespace vexel::chat {

class ChatMenuShell {
 public:
  virtual ~ChatMenuShell() = default;
  virtual bool isSquad() = 0;                  // MainMenu.isSquad
  virtual std::string squadMasterId() = 0;     // MainMenu.squadMasterId, decimal; empty when none
  virtual void LeaveSquad() = 0;               // MainMenu.LeaveSquad
  virtual void ShowMessage(const std::string& text) = 0;  // the message box
  virtual void ForgetAll() = 0;                // HeadPanel.ForgetAll
  virtual void CloseAndPopTab() = 0;           // Plex2Menu.CloseAndPopTab
};

class ChatSquadPanel {
 public:
  virtual ~ChatSquadPanel() = default;
  virtual void SetModeLocal(int gameType) = 0;  // SquadPanel.SetModeLocal of the home tab
};

class ChatFriendsTab {
 public:
  virtual ~ChatFriendsTab() = default;
  virtual void ExternalInvite(const std::string& id, const std::string& curchar, const std::string& nick) = 0;
  virtual void InternFriendRecord(const std::string& id, const std::string& name, int kind,
                                  const std::string& curchar) = 0;
  virtual void DeleteFriendRecord(const std::string& id) = 0;
};

}  // namespace vexel::chat
