/*
 * Finds users and player ids by id and converts users and rooms to and from the positional arrays
 * of the wire. Both FromArray methods check the element count and the kind of each element before
 * they build anything, so a caller gets a complete object or null. The position of an element is
 * its only label, so ToArray and FromArray have to change together.
 */
#include "sdk/smartfox/Entities.h"

#include <algorithm>

namespace sdk::smartfox {

using engine::Value;

// -1 means no player id in that room; ToArray sends it as it is and FromArray keeps it out of the
// map.
int User::GetPlayerId(int roomId) const {
  auto it = playerIds.find(roomId);
  return it != playerIds.end() ? it->second : -1;
}

engine::ValueArray User::ToArray(int roomId) const {
  return {Value(id), Value(name), Value(GetPlayerId(roomId)), Value(VariablesToArray(variables))};
}

UserPtr User::FromArray(const Value& v, int roomId) {
  const auto* a = v.TryGet<engine::ValueArray>();
  if (a == nullptr || a->size() != 4) return nullptr;
  const int32_t* id = (*a)[0].TryGet<int32_t>();
  const std::string* name = (*a)[1].AsString();
  const int32_t* playerId = (*a)[2].TryGet<int32_t>();
  auto vars = VariablesFromArray((*a)[3]);
  if (id == nullptr || name == nullptr || playerId == nullptr || !vars) return nullptr;
  auto user = std::make_shared<User>();
  user->id = *id;
  user->name = *name;
  // The array holds one player id but not its room, so the caller names the room. With roomId -1,
  // as at login, the player id is dropped.
  if (roomId >= 0 && *playerId >= 0) user->playerIds[roomId] = *playerId;
  user->variables = std::move(*vars);
  return user;
}

UserPtr Room::GetUserById(int userId) const {
  for (const UserPtr& u : users) {
    if (u->id == userId) return u;
  }
  return nullptr;
}

void Room::AddUser(const UserPtr& u) {
  // Keeps ids unique in the list: null and a second user with the same id are ignored, and the
  // first entry stays.
  if (u != nullptr && GetUserById(u->id) == nullptr) users.push_back(u);
}

void Room::RemoveUser(int userId) {
  std::erase_if(users, [&](const UserPtr& u) { return u->id == userId; });
}

engine::ValueArray Room::ToArray() const {
  return {Value(id),       Value(name),     Value(groupId),       Value(isGame),
          Value(isHidden), Value(isPasswordProtected), Value(maxUsers), Value(maxSpectators),
          Value(userCount), Value(VariablesToArray(variables))};
}

// The array carries neither isJoined nor the user list, so a parsed room starts as not joined and
// without users.
RoomPtr Room::FromArray(const Value& v) {
  const auto* a = v.TryGet<engine::ValueArray>();
  if (a == nullptr || a->size() != 10) return nullptr;
  const auto& f = *a;
  const int32_t* id = f[0].TryGet<int32_t>();
  const std::string* name = f[1].AsString();
  const std::string* group = f[2].AsString();
  const bool* isGame = f[3].TryGet<bool>();
  const bool* isHidden = f[4].TryGet<bool>();
  const bool* isLocked = f[5].TryGet<bool>();
  const int32_t* maxUsers = f[6].TryGet<int32_t>();
  const int32_t* maxSpectators = f[7].TryGet<int32_t>();
  const int32_t* userCount = f[8].TryGet<int32_t>();
  auto vars = VariablesFromArray(f[9]);
  if (!id || !name || !group || !isGame || !isHidden || !isLocked || !maxUsers || !maxSpectators ||
      !userCount || !vars)
    return nullptr;
  auto room = std::make_shared<Room>();
  room->id = *id;
  room->name = *name;
  room->groupId = *group;
  room->isGame = *isGame;
  room->isHidden = *isHidden;
  room->isPasswordProtected = *isLocked;
  room->maxUsers = *maxUsers;
  room->maxSpectators = *maxSpectators;
  room->userCount = *userCount;
  room->variables = std::move(*vars);
  return room;
}

}  // namespace sdk::smartfox
