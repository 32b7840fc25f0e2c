#pragma once
// What the chat window and its pages read of the rest of the client: the
// chat backend's environment (identity, friends, clan, texts), the active chat
// service, and the menu shell's squad (built above or beside the chat). Each
// window holds its own, so a test can run two players in one process.
#include <functional>
#include <string>
#include <vector>

#include "game/social/chat/ChatEnvironment.h"
#include "game/social/chat/IChatManager.h"

namespace vexel::chat {

// A member of the player's squad as the squad panel lists it (SquadPanel.SquadMembers).
struct SquadMemberInfo {
  int playerId = 0;
  std::string playerName;
  std::string profileCustoms;
};

struct ChatWindowLinks {
  ChatEnvironment env;
  std::function<IChatManager*()> chatInstance;              // ChatManager.ChatInstance
  std::function<bool()> isSquad;                            // MainMenu.isSquad
  std::function<std::string()> squadCode;                   // MainMenu.SquadCode
  std::function<void(const std::string&, bool)> joinSquad;  // MainMenu.JoinSquad(code, false)
  std::function<std::vector<SquadMemberInfo>()> squadMembers;  // SquadPanel.SquadMembers

  // The client's own objects; the squad calls log a missing hook until the menu shell installs them.
  static ChatWindowLinks Default();
  // What Default() gives for the menu shell's calls; the shell fills them.
  static ChatWindowLinks& menu();
};

}  // namespace vexel::chat
