#pragma once
// Message codes of the frames between the client and servers/smartfox, and
// the shared array forms of variables, users and rooms.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/value/Hashtable.h"
#include "engine/value/Value.h"

namespace sdk::smartfox {

enum class Msg : uint16_t {
  // client to server
  Login = 1, Logout = 2, JoinRoom = 3, CreateRoom = 4, LeaveRoom = 5, SetRoomVariables = 6,
  SetUserVariables = 7, Extension = 8, PublicMessage = 9, PrivateMessage = 10, InitBuddyList = 11,
  AddBuddy = 12, ChangeRoomPassword = 13, Ping = 14, RemoveBuddy = 15,
  // server to client
  LoginOk = 101, LoginError = 102, RoomJoin = 103, RoomJoinError = 104, RoomAdd = 105,
  RoomRemove = 106, UserCountChange = 107, UserEnterRoom = 108, UserExitRoom = 109,
  RoomVariablesUpdate = 110, UserVariablesUpdate = 111, PasswordStateChange = 112,
  ExtensionResponse = 113, PublicMessageEvent = 114, PrivateMessageEvent = 115, BuddyListInit = 116,
  BuddyAdd = 117, Pong = 118, RoomCreationError = 119, BuddyOnlineState = 120, BuddyRemove = 121,
  BuddyError = 122, BuddyMessage = 123,
};

// The variable types of the library.
enum class VariableType : uint8_t { Null = 0, Bool = 1, Int = 2, Double = 3, String = 4, Object = 5, Array = 6 };

// The type a value travels as; nullopt for kinds a variable cannot hold.
std::optional<VariableType> VariableTypeOf(const engine::Value& v);

struct Variable {
  std::string name;
  engine::Value value;
  bool persistent = false;

  VariableType type() const { return VariableTypeOf(value).value_or(VariableType::Null); }
  // The array form: name, type, value.
  engine::ValueArray ToArray() const;
  static std::optional<Variable> FromArray(const engine::Value& v);
};
using VariableList = std::vector<Variable>;

engine::ValueArray VariablesToArray(const VariableList& vars);
// Nullopt when any entry is malformed.
std::optional<VariableList> VariablesFromArray(const engine::Value& v);
// Sets or replaces by name; a null value removes the variable. Answers the
// names that changed.
std::vector<std::string> MergeVariables(VariableList& into, const VariableList& changes);
const Variable* FindVariable(const VariableList& vars, std::string_view name);

// Small readers for message bodies: nullopt for a missing key or another kind.
std::optional<int32_t> GetInt(const engine::Hashtable& t, std::string_view key);
std::optional<std::string> GetText(const engine::Hashtable& t, std::string_view key);
bool GetBool(const engine::Hashtable& t, std::string_view key, bool fallback = false);
const engine::Hashtable* GetObject(const engine::Hashtable& t, std::string_view key);
const engine::ValueArray* GetArray(const engine::Hashtable& t, std::string_view key);

}  // namespace sdk::smartfox
