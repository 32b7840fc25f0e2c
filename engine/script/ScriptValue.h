#pragma once
// Values crossing between Lua and C++: nil, booleans, integers, numbers, texts,
// host objects (by value), and references to Lua tables, functions and threads.
// A reference never keeps its interpreter alive: once the interpreter is gone it
// reads as nil. Table access from C++ is raw (no metamethods), so reading a
// script's table never runs script code.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/value/ObjectHandle.h"
#include "engine/value/Value.h"

struct lua_State;

namespace engine::script {

class HostType;
class Interpreter;
struct StateCore;

// A C++ object as scripts see it: its type's members, over a payload that the
// object shares (owned data) or watches (engine objects, through their handle).
struct HostObject {
  const HostType* type = nullptr;
  std::shared_ptr<void> data;
  ObjectHandle handle;    // set for engine objects: data is valid while the handle's cell lives
  bool isStatic = false;  // the type's static object (what a type lookup returns)

  static HostObject Static(const HostType& type);
  template <class T>
  static HostObject Owned(const HostType& type, std::shared_ptr<T> payload) {
    return HostObject{&type, std::static_pointer_cast<void>(std::move(payload)), nullptr, false};
  }
  // `object` is an engine::Object (or derived); the payload reads null once it is destroyed.
  template <class T>
  static HostObject Engine(const HostType& type, T& object) {
    return HostObject{&type, std::shared_ptr<void>(std::shared_ptr<void>(), &object), object.handle(), false};
  }

  bool alive() const {  // inline: every host call checks it
    if (type == nullptr) return false;
    if (isStatic) return true;
    if (handle) return handle->object != nullptr;
    return data != nullptr;
  }
  template <class T>
  T* Get() const {
    return alive() ? static_cast<T*>(data.get()) : nullptr;
  }
  // Same type and same payload (static objects: same type).
  friend bool operator==(const HostObject& a, const HostObject& b) {
    return a.type == b.type && a.isStatic == b.isStatic && a.data.get() == b.data.get();
  }
};

// A strong reference from C++ to a Lua value.
class LuaRef {
 public:
  LuaRef() = default;
  // References the value at `index` of L's stack (nil references nothing).
  static LuaRef Make(lua_State* L, int index);

  bool valid() const;
  // Pushes the value onto L (a thread of the same interpreter); nil when invalid.
  void Push(lua_State* L) const;
  // The thread host code should use now: the running one while a script runs.
  lua_State* state() const;
  friend bool operator==(const LuaRef& a, const LuaRef& b) { return a.cell_ == b.cell_; }

 private:
  struct Cell;
  std::shared_ptr<Cell> cell_;
};

class ScriptValue {
 public:
  enum class Kind : uint8_t { Nil, Bool, Integer, Number, String, Table, Function, Object, Other };

  ScriptValue() = default;
  ScriptValue(std::nullptr_t) {}
  ScriptValue(bool v) : kind_(Kind::Bool), v_(v) {}
  ScriptValue(int32_t v) : kind_(Kind::Integer), v_(static_cast<int64_t>(v)) {}
  ScriptValue(int64_t v) : kind_(Kind::Integer), v_(v) {}
  template <class T>
    requires(std::is_same_v<T, long long> && !std::is_same_v<long long, int64_t>)
  ScriptValue(T v) : ScriptValue(static_cast<int64_t>(v)) {}
  ScriptValue(double v) : kind_(Kind::Number), v_(v) {}
  ScriptValue(std::string v) : kind_(Kind::String), v_(std::move(v)) {}
  ScriptValue(std::string_view v) : kind_(Kind::String), v_(std::string(v)) {}
  ScriptValue(const char* v) : kind_(Kind::String), v_(std::string(v)) {}
  ScriptValue(HostObject v);
  // A table, function or other Lua value held by reference.
  static ScriptValue Ref(Kind kind, LuaRef ref);

  Kind kind() const { return kind_; }
  bool IsNil() const { return kind_ == Kind::Nil; }
  bool IsTable() const { return kind_ == Kind::Table; }
  bool IsFunction() const { return kind_ == Kind::Function; }
  // Lua's truth: everything but nil and false.
  bool Truthy() const;

  const bool* AsBool() const { return std::get_if<bool>(&v_); }
  // Integers only; see AsNumber for any number.
  const int64_t* AsInteger() const { return std::get_if<int64_t>(&v_); }
  std::optional<double> AsNumber() const;
  const std::string* AsString() const { return std::get_if<std::string>(&v_); }
  const HostObject* AsObject() const { return std::get_if<HostObject>(&v_); }
  const LuaRef* ref() const { return std::get_if<LuaRef>(&v_); }

  // A pinned host object (CallContext::Pinned) read back as the object; any
  // other value as it is.
  ScriptValue Unpinned() const;

  // Raw table access; nil / false when this is not a table (or its interpreter is gone).
  ScriptValue Get(const ScriptValue& key) const;
  // Refuses nil and NaN keys (logged), as Lua would.
  bool Set(const ScriptValue& key, const ScriptValue& value) const;
  int64_t Length() const;
  std::vector<std::pair<ScriptValue, ScriptValue>> Pairs() const;

  // Tables become Hashtables (keys and values converted, depth-limited),
  // integers Int when they fit 32 bits else Long, numbers Double, engine
  // objects their handle; functions and other host objects Null.
  // A script's value is outside input: a table that holds itself, one of more
  // than kMaxNodes values, or one whose copy would not fit in what its
  // interpreter's memory cap leaves is refused (nullopt and `error` set).
  static constexpr size_t kMaxNodes = size_t{1} << 16;
  std::optional<Value> TryToValue(std::string* error = nullptr) const;
  // As TryToValue; a refused value is logged and becomes Null.
  Value ToValue() const;
  // Arrays and tables become Lua tables (arrays from 1), vectors tables with
  // x, y, z (and w), engine objects host objects; custom values nil.
  static ScriptValue FromValue(Interpreter& interpreter, const Value& value);

  // "nil", "true", "5", "1.5", the text itself, "table", "Type" …; for logs.
  std::string ToString() const;
  const char* TypeName() const;

  // By value for plain values, by payload for host objects, and by the
  // reference itself for tables and functions (two reads of one table differ).
  friend bool operator==(const ScriptValue& a, const ScriptValue& b) { return a.kind_ == b.kind_ && a.v_ == b.v_; }

 private:
  Kind kind_ = Kind::Nil;
  std::variant<std::monostate, bool, int64_t, double, std::string, HostObject, LuaRef> v_;
};

// Stack access for the script layer (and host code that needs the raw API).
void PushValue(lua_State* L, const ScriptValue& value);
ScriptValue ReadValue(lua_State* L, int index);

}  // namespace engine::script
