#pragma once
// One friend of the player (and the base of a clan member): its online state
// comes from two services, the realtime one and the chat.
#include <memory>
#include <string>

namespace engine {
class Texture;
}

namespace vexel {

struct FriendRecord {
  int id = 0;
  std::string uid;
  std::string name;
  std::string curchar;
  int level = 0;
  enum FriendType { requester = 0, friend_ = 1, rejected = 2 };
  int friendType = 0;       // a FriendType
  bool _online = false;     // as the realtime service last said
  bool chatOnline = false;  // as the chat service last said
  bool play = false;        // in a room
  std::string avatarUrl{};
  std::shared_ptr<engine::Texture> tx{};  // the loaded avatar
  bool online() const { return _online || chatOnline; }
  // Writes the realtime state only: the chat's stays as it is.
  void set_online(bool value) { _online = value; }
};

}  // namespace vexel
