#pragma once
// The library's users, rooms and buddies as the client knows them, and their
// array forms on the wire (the server keeps its own records).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/smartfox/Protocol.h"

namespace sdk::smartfox {

struct User {
  int id = -1;
  std::string name;
  bool isItMe = false;
  std::map<int, int> playerIds;  // room id to player id
  VariableList variables;

  int GetPlayerId(int roomId) const;
  const Variable* GetVariable(std::string_view n) const { return FindVariable(variables, n); }

  // id, name, player id in `roomId`, variables.
  engine::ValueArray ToArray(int roomId) const;
  static std::shared_ptr<User> FromArray(const engine::Value& v, int roomId);
};
using UserPtr = std::shared_ptr<User>;

struct Room {
  int id = -1;
  std::string name;
  std::string groupId;
  bool isGame = false;
  bool isHidden = false;
  bool isPasswordProtected = false;
  bool isJoined = false;
  int maxUsers = 0;
  int maxSpectators = 0;
  int userCount = 0;
  VariableList variables;
  std::vector<UserPtr> users;  // filled for joined rooms

  const Variable* GetVariable(std::string_view n) const { return FindVariable(variables, n); }
  UserPtr GetUserById(int userId) const;
  void AddUser(const UserPtr& u);
  void RemoveUser(int userId);

  // The library's array form of a room: id, name, group, is game, is hidden,
  // is password protected, max users, max spectators, user count, variables.
  engine::ValueArray ToArray() const;
  static std::shared_ptr<Room> FromArray(const engine::Value& v);
};
using RoomPtr = std::shared_ptr<Room>;

struct Buddy {
  std::string name;
  bool isOnline = false;
};

}  // namespace sdk::smartfox
