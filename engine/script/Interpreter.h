#pragma once
// One Lua 5.4 interpreter with what every host of scripts here needs: a print
// hook into the log, a chosen set of libraries, an instruction budget for each
// entry from the host (so a loop cannot hang the game), a memory cap while
// scripts run, and a module hook in place of the file-system loader (a module
// name never becomes a free path). Main thread only; never shared.
//
// Nothing here throws: script errors come back as error texts. Inside a host
// function a script error unwinds the C++ frames (Lua's C++ build), so host
// code may hold strings and guards while it raises one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/ScriptValue.h"

struct lua_State;

namespace engine::script {

struct StateCore;

class CallContext;
// A C++ function called from scripts; returns how many results it pushed.
using HostFunction = std::function<int(CallContext&)>;

enum class Libraries {
  // For code from outside: base (without dofile and loadfile; load reads text
  // only; no __gc metamethods), coroutine, string, table, math, utf8, and os
  // with time, clock, date and difftime only. No io, debug or package.
  Sandbox,
  // Every standard library except package; for code the client itself holds.
  Full,
};

// Finds a module's source for `require`; nullopt when it has none.
class ModuleLoader {
 public:
  virtual ~ModuleLoader() = default;
  virtual std::optional<std::string> Load(std::string_view name) = 0;
};

struct Options {
  Libraries libraries = Libraries::Sandbox;
  // Lua instructions for each call or resume from the host; 0 for no limit.
  int64_t instructionBudget = 10'000'000;
  // Bytes the interpreter may hold while a script runs; 0 for no limit.
  size_t memoryLimit = size_t{64} << 20;
  // Receives each printed line; the log's info level when empty.
  std::function<void(std::string_view)> print;
  // Where `require` finds modules that are not loaded yet; none when null.
  std::shared_ptr<ModuleLoader> modules;
};

struct CallResult {
  bool ok = false;
  std::vector<ScriptValue> values;  // the results when ok
  std::string error;                // the script's error text otherwise
  // The first result, nil when there is none.
  ScriptValue first() const { return values.empty() ? ScriptValue() : values.front(); }
};

struct ResumeResult {
  enum class Status { Yielded, Finished, Failed };
  Status status = Status::Failed;
  std::vector<ScriptValue> values;  // what it yielded or returned
  std::string error;
};

// Host memory made for scripts (arrays, their texts), counted under the
// interpreter's memory cap for as long as it is held; it may outlive the
// interpreter.
class HostMemory {
 public:
  explicit HostMemory(std::shared_ptr<StateCore> core) : core_(std::move(core)) {}
  ~HostMemory();
  HostMemory(const HostMemory&) = delete;
  HostMemory& operator=(const HostMemory&) = delete;

  // False, counting nothing, when `bytes` more would pass the cap.
  bool Grow(size_t bytes);
  void Shrink(size_t bytes);
  size_t bytes() const { return bytes_; }

 private:
  std::shared_ptr<StateCore> core_;
  size_t bytes_ = 0;
};

class Interpreter {
 public:
  explicit Interpreter(Options options = {});
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // The interpreter that owns L (any of its threads).
  static Interpreter& From(lua_State* L);
  lua_State* state() const;
  const Options& options() const { return options_; }

  // Compiles text as a function (bytecode is refused). `chunkName` shows in errors.
  CallResult Load(std::string_view code, std::string_view chunkName);
  // Loads and calls a chunk.
  CallResult Run(std::string_view code, std::string_view chunkName, std::span<const ScriptValue> args = {});
  CallResult Call(const ScriptValue& function, std::span<const ScriptValue> args = {});

  // A coroutine that will run `function`; nil when it is not a function.
  ScriptValue NewThread(const ScriptValue& function);
  // Runs a coroutine to its next yield or its end; the first resume passes
  // the function's arguments.
  ResumeResult Resume(const ScriptValue& thread, std::span<const ScriptValue> args = {});
  // True while the coroutine can be resumed.
  bool IsSuspended(const ScriptValue& thread) const;

  ScriptValue GetGlobal(std::string_view name);
  void SetGlobal(std::string_view name, const ScriptValue& value);
  ScriptValue NewTable();
  // A Lua function that calls `fn`; `name` shows in argument errors.
  ScriptValue Function(std::string name, HostFunction fn);
  // A list of texts as a Lua table from 1.
  ScriptValue List(const std::vector<std::string>& items);

  // A new account of host memory under this interpreter's cap.
  std::shared_ptr<HostMemory> NewHostMemory();

  // Instructions the last (or running) entry from the host has used.
  int64_t instructionsUsed() const;
  size_t memoryInUse() const;

 private:
  void OpenLibraries();

  Options options_;
  std::shared_ptr<StateCore> core_;
};

}  // namespace engine::script
