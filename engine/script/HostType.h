#pragma once
// Host types: how a C++ type looks to scripts. A type has members for its
// static object (functions, fields, a constructor reached as `T.__new(…)`) and
// for its objects (methods, properties), plus optional handlers for names it
// does not list (index, new index), for calls, text form and length. Methods
// work with `obj:M(…)` and `obj.M(…)` alike.
//
// Scripts reach a type only when code has put it in the TypeRegistry, so the
// registry is the allow-list of what scripts may open by name.
//
// A HostType must outlive every interpreter that has seen its objects
// (they are static in the game).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/script/Interpreter.h"
#include "engine/script/ScriptValue.h"

struct lua_State;

namespace engine::script {

// The arguments and results of one host call. Reads raise a script error
// (naming the argument) when an argument has the wrong kind.
class CallContext {
 public:
  CallContext(lua_State* L, int first, const HostObject* self, std::string_view name);

  // Arguments, not counting the object a method was called on.
  int count() const { return count_; }
  ScriptValue Arg(int i) const;  // from 1; nil past the end
  // The argument as a reference to the Lua value itself (for a host object:
  // its box, not a copy), so that C++ keeping it leaves cycles for Lua to own.
  // Read it back with ScriptValue::Unpinned.
  ScriptValue Pinned(int i) const;
  bool IsNil(int i) const;
  int64_t Integer(int i) const;  // integers, or numbers with an integral value
  double Number(int i) const;
  bool Bool(int i) const;
  std::string String(int i) const;
  // A live object of `type` (not its static object).
  const HostObject& Object(int i, const HostType& type) const;

  // The object a method or property belongs to; null for plain functions.
  const HostObject* self() const { return self_; }
  // The payload of self; raises when it was destroyed.
  template <class T>
  T& Self() const {
    return *static_cast<T*>(SelfData());
  }

  int Return() { return 0; }
  int Return(const ScriptValue& value);
  // Plain results go straight onto the stack (exact types only, so that a
  // text never turns into a boolean).
  template <class T>
    requires(std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
             std::is_same_v<T, double>)
  int Return(T value) {
    if constexpr (std::is_same_v<T, bool>) return ReturnBool(value);
    else if constexpr (std::is_same_v<T, double>) return ReturnNumber(value);
    else return ReturnInteger(value);
  }
  int Return(std::span<const ScriptValue> values);

  // Raises `message` (with the script's position) in the calling script.
  [[noreturn]] void Error(std::string_view message) const;

  Interpreter& interpreter() const;
  lua_State* state() const { return L_; }
  std::string_view name() const { return name_; }

 private:
  void* SelfData() const;
  void Reserve(size_t n) const;  // room for n results
  int ReturnBool(bool value);
  int ReturnInteger(int64_t value);
  int ReturnNumber(double value);
  [[noreturn]] void ArgError(int i, std::string_view expected) const;

  lua_State* L_;
  int first_;
  int count_;
  const HostObject* self_;
  std::string_view name_;
};

class HostType {
 public:
  explicit HostType(std::string name);
  ~HostType();
  HostType(const HostType&) = delete;
  HostType& operator=(const HostType&) = delete;

  const std::string& name() const { return name_; }

  // The static object's members.
  HostType& StaticFunction(std::string name, HostFunction fn);
  // `get` gets the member name as argument 1, `set` also the value as argument 2.
  HostType& StaticField(std::string name, HostFunction get, HostFunction set = {});
  HostType& Constructor(HostFunction fn);

  // Members of the type's objects (the object is ctx.self()).
  HostType& Method(std::string name, HostFunction fn);
  HostType& Property(std::string name, HostFunction get, HostFunction set = {});

  // For names without a member: argument 1 is the key (and 2 the value).
  HostType& OnIndex(HostFunction fn);
  HostType& OnNewIndex(HostFunction fn);
  // Calling an object or the static object; arguments as given.
  HostType& OnCall(HostFunction fn);
  // Returns one text; the type's name when absent.
  HostType& OnToString(HostFunction fn);

  // What a new array of this type holds in each slot (nil unless set).
  HostType& Default(ScriptValue value);
  const ScriptValue& defaultValue() const { return default_; }
  // Turns a value stored into an array of this type into the element it
  // becomes; nullopt refuses it. Every value is taken as it is when absent.
  HostType& Coerce(std::function<std::optional<ScriptValue>(const ScriptValue&)> fn);
  std::optional<ScriptValue> CoerceElement(const ScriptValue& value) const;

  // Arrays: objects indexed from 0, with `Length`. Made on first use.
  const HostType& ArrayType() const;
  const HostType* element() const { return element_; }

  struct Member {
    HostFunction call;  // functions and methods
    HostFunction get;   // fields and properties
    HostFunction set;
  };
  using NamedMember = std::pair<const std::string, Member>;
  const Member* FindMember(std::string_view name, bool isStatic) const;
  const NamedMember* FindEntry(std::string_view name, bool isStatic) const;
  const HostFunction& indexHandler() const { return onIndex_; }
  const HostFunction& newIndexHandler() const { return onNewIndex_; }
  const HostFunction& callHandler() const { return onCall_; }
  const HostFunction& toStringHandler() const { return onToString_; }

 private:
  std::string name_;
  std::map<std::string, Member, std::less<>> statics_;
  std::map<std::string, Member, std::less<>> members_;
  HostFunction onIndex_, onNewIndex_, onCall_, onToString_;
  ScriptValue default_;
  std::function<std::optional<ScriptValue>(const ScriptValue&)> coerce_;
  const HostType* element_ = nullptr;
  mutable std::unique_ptr<HostType> array_;
};

// The payload of an array object.
struct HostArray {
  std::vector<ScriptValue> items;
  // Where a script's array counts its slots and texts; none for the host's own.
  std::shared_ptr<HostMemory> memory;
  // An array of `count` default elements (count is checked by the caller).
  static HostObject Make(const HostType& element, std::vector<ScriptValue> items,
                         std::shared_ptr<HostMemory> memory = nullptr);
};

// Pushes a host object onto L (a new userdata with the type's metatable).
void PushObject(lua_State* L, const HostObject& object);

// The types scripts may open by name. Main thread only.
class TypeRegistry {
 public:
  static void Register(const HostType& type);  // under its name; replaces
  static void Register(std::string name, const HostType& type);
  static void Unregister(std::string_view name);
  static const HostType* Find(std::string_view name);
};

}  // namespace engine::script
