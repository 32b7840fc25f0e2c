#pragma once
// Shared internals of the script layer; not for use outside engine/script.
#include <lua.hpp>

#include <cstddef>
#include <memory>

namespace engine::script {

class Interpreter;
struct HostObject;

// What outlives an interpreter for the references into it.
struct StateCore : std::enable_shared_from_this<StateCore> {
  lua_State* L = nullptr;        // null once the interpreter is closing
  lua_State* current = nullptr;  // the thread running host code, if any
  Interpreter* owner = nullptr;
  size_t used = 0;      // bytes held
  size_t limit = 0;     // 0: none
  bool limited = false;  // the cap applies only while a script runs
  int64_t budget = 0;    // instructions per entry from the host; 0: none
  int64_t spent = 0;     // instructions of the outermost entry
  int depth = 0;         // nested entries from the host
};

// Every host entry into scripts (call, resume, load) holds one: the outermost
// starts a fresh instruction budget and switches the memory cap on.
class Entry {
 public:
  Entry(StateCore& core, lua_State* L);
  ~Entry();
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

 private:
  StateCore& core_;
};

// Replaces string.find, match, gmatch and gsub by versions whose matcher
// charges its steps to the instruction budget.
void InstallBoundedPatterns(lua_State* L);

// Host objects' shared metatable, installed in every new interpreter.
void InstallHostObjectMeta(lua_State* L);
// The host object at `index`, or null for any other value.
HostObject* ToHostObject(lua_State* L, int index);

inline StateCore* CoreOf(lua_State* L) { return *static_cast<StateCore**>(lua_getextraspace(L)); }

// The thread host code should push onto now.
inline lua_State* ActiveState(StateCore& core) { return core.current != nullptr ? core.current : core.L; }

// Sets `current` for the length of a host call, also when a script error
// unwinds through it.
class CurrentThread {
 public:
  explicit CurrentThread(lua_State* L) : core_(CoreOf(L)), saved_(core_->current) { core_->current = L; }
  ~CurrentThread() { core_->current = saved_; }
  CurrentThread(const CurrentThread&) = delete;
  CurrentThread& operator=(const CurrentThread&) = delete;

 private:
  StateCore* core_;
  lua_State* saved_;
};

// Stops the running script: its instruction budget is spent (by `what`).
[[noreturn]] void RaiseOverBudget(lua_State* L, const char* what);

// Raises a script error with the caller's position; never returns.
[[noreturn]] void RaiseError(lua_State* L, const char* message, size_t length);

// The registry key of the metatable host objects start with (an object
// whose methods were used has one of its own).
inline constexpr const char* kHostObjectMeta = "engine.script.HostObject";
inline constexpr const char* kHostFunctionMeta = "engine.script.HostFunction";

}  // namespace engine::script
