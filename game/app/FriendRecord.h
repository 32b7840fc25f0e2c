#pragma once
// One friend of the player (and the base of a clan member): its online state
// comes from two services, the realtime one and the chat.
#include <string>

namespace vexel {

struct FriendRecord {
  int id = 0;
  std::string uid;
  std::string name;
  std::string curchar;
  int level = 0;
  int friendType = 0;       // 0 a pending request, 1 a friend, 2 removed
  bool _online = false;     // as the realtime service last said
  bool chatOnline = false;  // as the chat service last said
  bool play = false;        // in a room
  bool online() const { return _online || chatOnline; }
};

}  // namespace vexel
