/*
 * Runs Lua scripts for the host under an instruction budget and a memory cap. The constructor
 * makes a Lua state whose allocator counts bytes in a StateCore, then installs the metatables and
 * opens the chosen libraries. Load, Call and Resume move ScriptValues onto a Lua stack, run under
 * an Entry, and turn the outcome into values or an error text. The outermost Entry starts the
 * budget afresh and switches the cap on; BudgetHook does the counting while Lua runs. HostMemory
 * accounts share the same StateCore, so host arrays and Lua objects draw on one total.
 */
#include "engine/script/Interpreter.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>

#include "engine/base/Log.h"
#include "engine/script/HostType.h"
#include "engine/script/LuaInternal.h"

namespace engine::script {

namespace {

// The budget is checked every this many instructions; once it is spent, at
// every instruction, so a script that catches the error with pcall is still
// stopped at its next instruction outside the pcall.
constexpr int kBudgetStep = 1000;

// Lua's allocator: allocates, resizes and frees. For a new block Lua passes a type tag in osize
// instead of a size, so the old size is taken as 0.
void* Allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
  auto* core = static_cast<StateCore*>(ud);
  size_t old = ptr != nullptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    core->used -= old;
    return nullptr;
  }
  // Only growth can be refused, since Lua expects shrinking to succeed. With 1000 bytes in use,
  // growing a block from 100 to 300 compares 1000 - 100 + 300 = 1200 with the limit. Outside an
  // Entry nothing is refused, because there an allocation error could reach Panic.
  if (core->limited && core->limit != 0 && nsize > old && core->used - old + nsize > core->limit) return nullptr;
  void* p = std::realloc(ptr, nsize);
  // A failed realloc leaves the old block valid, so the count must stay as it was.
  if (p == nullptr) return nullptr;
  core->used = core->used - old + nsize;
  return p;
}

int Panic(lua_State* L) {
  const char* message = lua_tostring(L, -1);
  Log::Error(std::string("script: unprotected error: ") + (message != nullptr ? message : "(no message)"));
  return 0;  // Lua aborts
}

}  // namespace

// Declared ahead because BudgetHook calls it and its definition installs BudgetHook again.
[[noreturn]] void RaiseOverBudget(lua_State* L, const char* what);

namespace {

// Adds the instructions since the last call and raises once the budget is passed. With steps of
// 1000, a budget of 2500 is found spent at 3000, so a script can overrun by less than one step.
void BudgetHook(lua_State* L, lua_Debug* /*ar*/) {
  StateCore& core = *CoreOf(L);
  int step = lua_gethookcount(L);
  core.spent += step;
  if (core.budget <= 0 || core.spent <= core.budget) {
    // A thread left checking at every instruction by an earlier overrun returns to the normal step
    // once a new entry has reset the count.
    if (step != kBudgetStep) lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kBudgetStep);
    return;
  }
  RaiseOverBudget(L, "it");
}

// Copies the error out of Lua with its full length, so embedded zero bytes survive. Other types
// are named only: running a __tostring metamethod here would happen after the protected call has
// ended.
std::string ErrorText(lua_State* L, int index) {
  int type = lua_type(L, index);
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    return std::string(s, n);
  }
  return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

// Lives inside a Lua userdata: Interpreter::Function constructs it in place, and CollectHostFn
// destroys it.
struct HostFn {
  HostFunction fn;
  std::string name;
};

// Runs the destructor only; Lua frees the memory itself.
int CollectHostFn(lua_State* L) {
  static_cast<HostFn*>(lua_touserdata(L, 1))->~HostFn();
  return 0;
}

// Finds its HostFn in the closure's first upvalue and turns a C++ exception into a script error.
// The text is copied because the exception ends with its handler, and the Lua error is raised
// after the try block. Lua's own errors are not std::exception, so they pass through.
int CallHostFn(lua_State* L) {
  auto* f = static_cast<HostFn*>(lua_touserdata(L, lua_upvalueindex(1)));
  CurrentThread current(L);
  CallContext ctx(L, 1, nullptr, f->name);
  std::string error;
  try {
    return f->fn(ctx);
  } catch (const std::exception& e) {
    error = e.what();
  }
  RaiseError(L, error.data(), error.size());
}

int Print(lua_State* L) {
  int n = lua_gettop(L);
  std::string line;
  for (int i = 1; i <= n; ++i) {
    size_t len = 0;
    // Honours __tostring and pushes the text, which must be copied before the pop. print(1, 'a')
    // gives the two texts with a tab between.
    const char* s = luaL_tolstring(L, i, &len);
    if (i > 1) line += '\t';
    line.append(s, len);
    lua_pop(L, 1);
  }
  Interpreter& in = Interpreter::From(L);
  CurrentThread current(L);
  try {
    if (in.options().print) {
      in.options().print(line);
    } else {
      Log::Info(line);
    }
  } catch (const std::exception& e) {
    // A failing print handler is logged and does not become an error in the script.
    Log::Error(std::string("script: print handler failed: ") + e.what());
  }
  return 0;
}

// `require` without the file-system searchers: loaded modules, then the
// interpreter's module hook.
int Require(lua_State* L) {
  size_t n = 0;
  const char* name = luaL_checklstring(L, 1, &n);
  // Drops extra arguments so that the table of loaded modules is sure to sit at index 2, which the
  // lookups and the final store use.
  lua_settop(L, 1);
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);  // 2
  lua_pushvalue(L, 1);
  lua_rawget(L, 2);
  if (lua_toboolean(L, -1)) return 1;
  lua_pop(L, 1);

  std::string module(name, n);
  std::optional<std::string> source;
  const auto& loader = Interpreter::From(L).options().modules;
  if (loader) {
    CurrentThread current(L);
    try {
      source = loader->Load(module);
    } catch (const std::exception& e) {
      // A loader that throws leaves source empty, so the script gets the ordinary "not found"
      // error and the details go to the log.
      Log::Error("script: module loader failed on '" + module + "': " + e.what());
    }
  }
  if (!source) luaL_error(L, "module '%s' not found", module.c_str());
  std::string chunk = "=" + module;
  if (luaL_loadbufferx(L, source->data(), source->size(), chunk.c_str(), "t") != LUA_OK)
    luaL_error(L, "error loading module '%s': %s", module.c_str(), lua_tostring(L, -1));
  // The module's chunk receives its own name as its argument.
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  // A module that returns nothing is recorded as true, so the next require finds it loaded and
  // does not run it again.
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_pushboolean(L, 1);
  }
  lua_pushvalue(L, 1);
  lua_pushvalue(L, -2);
  lua_rawset(L, 2);
  return 1;
}

// `load` that reads text only: the mode argument is always "t".
int LoadText(lua_State* L) {
  int n = lua_gettop(L);
  // Lua's load tells an absent environment from one given as nil, so the stack is padded to three
  // slots and never to four. load(s) becomes (s, nil, "t"), while a call with four arguments keeps
  // its fourth.
  int top = n < 3 ? 3 : n;  // keeps an explicit environment argument as given
  lua_settop(L, top);
  lua_pushliteral(L, "t");
  lua_replace(L, 3);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, top, LUA_MULTRET);
  return lua_gettop(L);
}

// `setmetatable` that refuses __gc: finalizers run with hooks off, where the
// instruction budget cannot stop them.
int SetMetatableNoGc(lua_State* L) {
  if (lua_type(L, 2) == LUA_TTABLE) {
    lua_pushliteral(L, "__gc");
    // Checking at this moment is enough, because Lua marks an object for finalization only if __gc
    // is present when the metatable is set. The raw read keeps an __index on the metatable from
    // hiding or faking the field; even false is refused.
    if (lua_rawget(L, 2) != LUA_TNIL) luaL_error(L, "__gc metamethods are not available to this script");
    lua_pop(L, 1);
  }
  lua_settop(L, 2);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, 2, 1);
  return 1;
}

void Open(lua_State* L, const char* name, lua_CFunction fn) {
  luaL_requiref(L, name, fn, 1);
  lua_pop(L, 1);
}

// Replaces a global function by a closure over the original.
void Wrap(lua_State* L, const char* name, lua_CFunction wrapper) {
  // The original becomes upvalue 1, where LoadText and SetMetatableNoGc look for it.
  lua_getglobal(L, name);
  lua_pushcclosure(L, wrapper, 1);
  lua_setglobal(L, name);
}

}  // namespace

[[noreturn]] void RaiseOverBudget(lua_State* L, const char* what) {
  // From now on every instruction checks, so a pcall that catches this stops
  // at its next instruction.
  lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1);
  // BudgetHook passes "it", so a budget of 5000 reads "script stopped: it ran past its budget of
  // 5000 instructions".
  luaL_error(L, "script stopped: %s ran past its budget of %I instructions", what,
             static_cast<lua_Integer>(CoreOf(L)->budget));
  std::abort();  // luaL_error does not return
}

// Puts the position of the calling script line before the message, as in "test:1: ". The text is
// copied into Lua before the error unwinds the frame that owns it, and it is not used as a format,
// so a percent sign stays as written.
[[noreturn]] void RaiseError(lua_State* L, const char* message, size_t length) {
  luaL_where(L, 1);
  lua_pushlstring(L, message, length);
  lua_concat(L, 2);
  lua_error(L);
  std::abort();  // lua_error does not return
}

// Only the outermost entry resets the count. When a script calls a host function that calls back
// into Lua, both share one budget: after 4 million of 10 million instructions, the inner call has
// 6 million left.
Entry::Entry(StateCore& core, lua_State* L) : core_(core) {
  if (core_.depth++ == 0) {
    core_.spent = 0;
    core_.limited = true;
  }
  // Hooks belong to a single Lua thread, so the one about to run needs its own.
  if (core_.budget > 0) lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kBudgetStep);
}

Entry::~Entry() {
  if (--core_.depth == 0) core_.limited = false;
}

Interpreter::Interpreter(Options options) : options_(std::move(options)), core_(std::make_shared<StateCore>()) {
  core_->owner = this;
  core_->limit = options_.memoryLimit;
  core_->budget = options_.instructionBudget;
  lua_State* L = lua_newstate(Allocate, core_.get());
  if (L == nullptr) {
    Log::Error("script: out of memory making an interpreter");
    std::abort();
  }
  // Lua copies the main thread's extra space, filled below, into new threads, so the core can be
  // found from a coroutine too.
  core_->L = L;
  *static_cast<StateCore**>(lua_getextraspace(L)) = core_.get();
  lua_atpanic(L, Panic);

  luaL_newmetatable(L, kHostFunctionMeta);
  lua_pushcfunction(L, CollectHostFn);
  lua_setfield(L, -2, "__gc");
  // getmetatable returns this text instead of the table, which keeps __gc out of a script's reach.
  lua_pushliteral(L, "host function");
  lua_setfield(L, -2, "__metatable");
  lua_pop(L, 1);
  InstallHostObjectMeta(L);

  OpenLibraries();
  // Set after the libraries are open, so their set-up is not counted. New coroutines inherit the
  // hook from the thread that makes them.
  if (core_->budget > 0) lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kBudgetStep);
}

// The order matters: the owner is cleared after lua_close, because finalizers run during the close
// and may still ask for the interpreter. The core itself lives on while a HostMemory holds it.
Interpreter::~Interpreter() {
  lua_State* L = core_->L;
  core_->L = nullptr;  // references let go without touching the closing state
  core_->limited = false;
  lua_close(L);
  core_->owner = nullptr;
}

void Interpreter::OpenLibraries() {
  lua_State* L = core_->L;
  Open(L, LUA_GNAME, luaopen_base);
  Open(L, LUA_COLIBNAME, luaopen_coroutine);
  Open(L, LUA_TABLIBNAME, luaopen_table);
  Open(L, LUA_STRLIBNAME, luaopen_string);
  Open(L, LUA_MATHLIBNAME, luaopen_math);
  Open(L, LUA_UTF8LIBNAME, luaopen_utf8);
  Open(L, LUA_OSLIBNAME, luaopen_os);
  if (options_.libraries == Libraries::Full) {
    Open(L, LUA_IOLIBNAME, luaopen_io);
    Open(L, LUA_DBLIBNAME, luaopen_debug);
  } else {
    // os keeps its clock functions only, in the global and for require.
    lua_getglobal(L, LUA_OSLIBNAME);
    lua_createtable(L, 0, 4);
    // After getfield pushes a function, index -2 is the new table, and setfield stores it there;
    // the full os table stays underneath.
    for (const char* name : {"time", "clock", "date", "difftime"}) {
      lua_getfield(L, -2, name);
      lua_setfield(L, -2, name);
    }
    // One reference goes to the global and the other into the loaded table, so require('os') gives
    // the reduced table as well.
    lua_pushvalue(L, -1);
    lua_setglobal(L, LUA_OSLIBNAME);
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_insert(L, -2);
    lua_setfield(L, -2, LUA_OSLIBNAME);
    lua_pop(L, 2);

    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    Wrap(L, "load", LoadText);
    Wrap(L, "setmetatable", SetMetatableNoGc);
    InstallBoundedPatterns(L);
    // xpcall's handler runs where the error was raised; for an error raised
    // by the budget hook that is with hooks off, where a looping handler
    // would never be stopped. This one calls the handler after unwinding.
    static constexpr char kXpcall[] =
        "local pcall, pack, unpack = pcall, table.pack, table.unpack\n"
        "xpcall = function(f, handler, ...)\n"
        "  local r = pack(pcall(f, ...))\n"
        "  if r[1] then return unpack(r, 1, r.n) end\n"
        "  local ok, v = pcall(handler, r[2])\n"
        "  if ok then return false, v end\n"
        "  return false, 'error in error handling'\n"
        "end\n";
    // The chunk keeps pcall, pack and unpack in locals, so a script that later replaces those
    // globals does not change xpcall. The size leaves out the literal's closing zero.
    if (luaL_loadbufferx(L, kXpcall, sizeof kXpcall - 1, "=xpcall", "t") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
      Log::Error(std::string("script: sandbox set-up failed: ") + lua_tostring(L, -1));
      lua_pop(L, 1);
    }
  }
  // Installed after the base library, whose own print would otherwise overwrite this one.
  lua_pushcfunction(L, Print);
  lua_setglobal(L, "print");
  lua_pushcfunction(L, Require);
  lua_setglobal(L, "require");
}

Interpreter& Interpreter::From(lua_State* L) { return *CoreOf(L)->owner; }

lua_State* Interpreter::state() const { return ActiveState(*core_); }

int64_t Interpreter::instructionsUsed() const { return core_->spent; }

size_t Interpreter::memoryInUse() const { return core_->used; }

std::shared_ptr<HostMemory> Interpreter::NewHostMemory() { return std::make_shared<HostMemory>(core_); }

// Gives back whatever the account still holds.
HostMemory::~HostMemory() { core_->used -= bytes_; }

bool HostMemory::Grow(size_t bytes) {
  StateCore& core = *core_;
  // Host memory counts whether or not a script runs: it is made for one.
  if (core.limit != 0 && (bytes > core.limit || core.used > core.limit - bytes)) return false;
  core.used += bytes;
  bytes_ += bytes;
  return true;
}

void HostMemory::Shrink(size_t bytes) {
  // Giving back more than was taken would push the shared total below the truth or wrap it, so a
  // request for 50 on an account of 20 returns 20.
  bytes = std::min(bytes, bytes_);
  core_->used -= bytes;
  bytes_ -= bytes;
}

CallResult Interpreter::Load(std::string_view code, std::string_view chunkName) {
  CallResult out;
  lua_State* L = state();
  std::string name = "=" + std::string(chunkName);
  int status;
  {
    // The entry ends before the result is read, so when it is the outermost one the cap no longer
    // applies to that work.
    Entry entry(*core_, L);
    status = luaL_loadbufferx(L, code.data(), code.size(), name.c_str(), "t");
  }
  if (status == LUA_OK) {
    out.ok = true;
    out.values.push_back(ReadValue(L, -1));
  } else {
    out.error = ErrorText(L, -1);
  }
  lua_pop(L, 1);
  return out;
}

// Compiling and calling are separate entries, so at the outermost level the call starts with a
// full budget. A compile error is returned as it is and nothing runs.
CallResult Interpreter::Run(std::string_view code, std::string_view chunkName, std::span<const ScriptValue> args) {
  CallResult chunk = Load(code, chunkName);
  if (!chunk.ok) return chunk;
  return Call(chunk.first(), args);
}

CallResult Interpreter::Call(const ScriptValue& function, std::span<const ScriptValue> args) {
  CallResult out;
  lua_State* L = state();
  if (args.size() > 200 || !lua_checkstack(L, static_cast<int>(args.size()) + 1)) {
    out.error = "too many arguments";
    return out;
  }
  // Everything above base belongs to this call. With base 3 and two results, they are read from
  // slots 4 and 5, and the stack is then cut back to 3.
  int base = lua_gettop(L);
  PushValue(L, function);
  for (const ScriptValue& a : args) PushValue(L, a);
  int status;
  {
    Entry entry(*core_, L);
    status = lua_pcall(L, static_cast<int>(args.size()), LUA_MULTRET, 0);
  }
  if (status == LUA_OK) {
    out.ok = true;
    for (int i = base + 1; i <= lua_gettop(L); ++i) out.values.push_back(ReadValue(L, i));
  } else {
    out.error = ErrorText(L, -1);
  }
  lua_settop(L, base);
  return out;
}

ScriptValue Interpreter::NewThread(const ScriptValue& function) {
  if (!function.IsFunction()) return {};
  lua_State* L = state();
  lua_State* co = lua_newthread(L);
  // The function waits on the coroutine's own stack, which is also how IsSuspended recognises one
  // that has not started. Until the pop, the thread's place on L keeps it from being collected.
  PushValue(co, function);
  ScriptValue out = ReadValue(L, -1);
  lua_pop(L, 1);
  return out;
}

ResumeResult Interpreter::Resume(const ScriptValue& thread, std::span<const ScriptValue> args) {
  ResumeResult out;
  lua_State* L = state();
  lua_State* co = nullptr;
  if (thread.kind() == ScriptValue::Kind::Other) {
    thread.ref()->Push(L);
    co = lua_tothread(L, -1);
    // The reference held by thread keeps the coroutine alive after this pop.
    lua_pop(L, 1);
  }
  if (co == nullptr || co == L) {
    out.error = co == nullptr ? "not a coroutine" : "cannot resume a running coroutine";
    return out;
  }
  if (args.size() > 200 || !lua_checkstack(co, static_cast<int>(args.size()) + 1)) {
    out.error = "too many arguments";
    return out;
  }
  for (const ScriptValue& a : args) PushValue(co, a);
  int results = 0;
  int status;
  {
    Entry entry(*core_, co);
    status = lua_resume(co, L, static_cast<int>(args.size()), &results);
  }
  if (status == LUA_OK || status == LUA_YIELD) {
    out.status = status == LUA_OK ? ResumeResult::Status::Finished : ResumeResult::Status::Yielded;
    int top = lua_gettop(co);
    // The results are the topmost values of the coroutine's stack: with a top of 5 and two
    // results, slots 4 and 5.
    for (int i = top - results + 1; i <= top; ++i) out.values.push_back(ReadValue(co, i));
    // Leaves a finished coroutine with an empty stack, so IsSuspended does not take it for one yet
    // to start.
    lua_pop(co, results);
  } else {
    // The message must be copied first, because the reset clears the coroutine's stack.
    out.error = ErrorText(co, -1);
    lua_resetthread(co);  // closes its pending to-be-closed variables
  }
  return out;
}

// LUA_OK alone is ambiguous: it covers a coroutine that is running, finished or not started. An
// active call frame means running, an empty stack means finished, and a waiting function means it
// can be resumed.
bool Interpreter::IsSuspended(const ScriptValue& thread) const {
  if (thread.kind() != ScriptValue::Kind::Other) return false;
  lua_State* L = state();
  thread.ref()->Push(L);
  lua_State* co = lua_tothread(L, -1);
  lua_pop(L, 1);
  if (co == nullptr || co == L) return false;
  int status = lua_status(co);
  if (status == LUA_YIELD) return true;
  if (status != LUA_OK) return false;
  lua_Debug ar;
  if (lua_getstack(co, 0, &ar) != 0) return false;  // running, or resuming another
  return lua_gettop(co) > 0;                         // not started yet
}

ScriptValue Interpreter::GetGlobal(std::string_view name) {
  lua_State* L = state();
  // The table comes from the registry and is read raw, so neither a script that reassigns _G nor a
  // metatable on the globals affects the lookup.
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, -2);
  ScriptValue out = ReadValue(L, -1);
  lua_pop(L, 2);
  return out;
}

void Interpreter::SetGlobal(std::string_view name, const ScriptValue& value) {
  lua_State* L = state();
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushlstring(L, name.data(), name.size());
  PushValue(L, value);
  // A raw store runs no __newindex, which could otherwise raise an error outside a protected call.
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

ScriptValue Interpreter::NewTable() {
  lua_State* L = state();
  lua_newtable(L);
  ScriptValue out = ReadValue(L, -1);
  lua_pop(L, 1);
  return out;
}

ScriptValue Interpreter::Function(std::string name, HostFunction fn) {
  lua_State* L = state();
  void* mem = lua_newuserdatauv(L, sizeof(HostFn), 0);
  new (mem) HostFn{std::move(fn), std::move(name)};
  // The metatable is attached after construction, so the collector cannot run the destructor on
  // memory that holds no HostFn yet.
  luaL_setmetatable(L, kHostFunctionMeta);
  lua_pushcclosure(L, CallHostFn, 1);
  ScriptValue out = ReadValue(L, -1);
  lua_pop(L, 1);
  return out;
}

ScriptValue Interpreter::List(const std::vector<std::string>& items) {
  ScriptValue t = NewTable();
  // Lua lists count from 1, so the first item gets key 1 and an empty vector gives an empty table.
  int64_t i = 1;
  for (const std::string& item : items) t.Set(i++, ScriptValue(item));
  return t;
}

}  // namespace engine::script
