/*
 * Connects a chat window to the client's own chat service and to the menu shell's squad calls.
 * Default() returns a fresh set of functions that look into the one shared menu() object at each
 * call, so hooks installed later still reach windows built earlier.
 */
#include "game/social/chat/ChatWindowLinks.h"

#include "engine/base/Log.h"
#include "game/social/chat/ChatManager.h"

namespace vexel::chat {

ChatWindowLinks& ChatWindowLinks::menu() {
  static ChatWindowLinks links;
  return links;
}

ChatWindowLinks ChatWindowLinks::Default() {
  ChatWindowLinks l;
  l.env = ChatEnvironment::Default();
  l.chatInstance = [] { return ChatManager::ChatInstance(); };
  // Each menu call goes through the shell's hook as it is when called.
  l.isSquad = [] {
    // Bound by reference, so no copy of the hook is made. An unset hook is logged and answered as
    // "not in a squad".
    if (auto& f = menu().isSquad) return f();
    engine::Log::MissingHook("ChatWindowLinks", "isSquad");
    return false;
  };
  l.squadCode = [] {
    if (auto& f = menu().squadCode) return f();
    engine::Log::MissingHook("ChatWindowLinks", "squadCode");
    return std::string();
  };
  l.joinSquad = [](const std::string& code, bool master) {
    if (auto& f = menu().joinSquad) return f(code, master);
    engine::Log::MissingHook("ChatWindowLinks", "joinSquad");
  };
  l.squadMembers = [] {
    if (auto& f = menu().squadMembers) return f();
    engine::Log::MissingHook("ChatWindowLinks", "squadMembers");
    return std::vector<SquadMemberInfo>{};
  };
  return l;
}

}  // namespace vexel::chat
