/*
 * Runs short Lua chunks through real Interpreter objects and checks the values, error texts and
 * counters that come back. Each test builds its own interpreter from an Options value, so limits
 * and globals never carry over between tests. Failures are mostly read through ErrorOf, which runs
 * a chunk under the name "test" and hands back its error text. The tests cover which libraries are
 * open, the instruction and memory limits, print, require, errors that cross host functions, and
 * coroutines driven from the host.
 */
#include "engine/script/Interpreter.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/base/Log.h"
#include "engine/script/HostType.h"

namespace engine::script {
namespace {

Options Sandboxed() { return Options{}; }

Options Trusted() {
  Options o;
  o.libraries = Libraries::Full;
  return o;
}

// The text of the chunk's error, or "" when it ran.
std::string ErrorOf(Interpreter& in, std::string_view code) {
  // The chunk name shows up in error positions, so tests can look for "test:1:" or "test:2:". A
  // failure with an empty text would read as success here.
  CallResult r = in.Run(code, "test");
  return r.ok ? "" : r.error;
}

TEST(InterpreterSandbox, RefusesEveryWayOut) {
  struct Case {
    const char* code;
    const char* error;  // part of the error text
  };
  // Texts such as "global 'io'" come from Lua's message for using a nil value, so these rows show
  // that the name is absent, not that the call itself failed. The "field" rows show that the os
  // table exists without that function. The assert around load turns its nil-and-message result
  // into an error.
  const Case cases[] = {
      {"io.open('/etc/passwd')", "global 'io'"},
      {"os.execute('true')", "field 'execute'"},
      {"os.remove('x')", "field 'remove'"},
      {"os.getenv('HOME')", "field 'getenv'"},
      {"require('os').exit()", "field 'exit'"},
      {"dofile('x.lua')", "global 'dofile'"},
      {"loadfile('x.lua')", "global 'loadfile'"},
      {"debug.sethook()", "global 'debug'"},
      {"package.loadlib('libc.so.6', 'system')", "global 'package'"},
      {"require('io')", "module 'io' not found"},
      {"setmetatable({}, {__gc = function() end})", "__gc"},
      {"assert(load(string.dump(function() end)))()", "binary chunk"},
      {"assert(load(string.dump(function() end), 'x', 'b'))()", "binary chunk"},
  };
  // All rows share one interpreter, so a refused call must also leave it able to run the next
  // chunk.
  Interpreter in(Sandboxed());
  for (const Case& c : cases) {
    std::string error = ErrorOf(in, c.code);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.code << " -> " << error;
  }
}

TEST(InterpreterSandbox, KeepsTheHarmlessLibraries) {
  Interpreter in(Sandboxed());
  // Sorting gives {1, 2, 3}, so t[1] .. t[3] is "13". The accented letter takes two bytes but
  // counts as one character, so utf8.len gives 2. The loaded chunk adds 1 to its argument 2, and
  // the coroutine yields 21 * 2 = 42.
  CallResult r = in.Run(
      "local t = {3, 1, 2}; table.sort(t)\n"
      "local f = load('return 1 + ...')\n"
      "local co = coroutine.wrap(function(a) coroutine.yield(a * 2) end)\n"
      "return type(os.time()), type(os.clock()), t[1] .. t[3], string.format('%03d', 7), math.floor(2.5),"
      "  utf8.len('h\\u{e9}'), f(2), co(21), getmetatable(setmetatable({}, {__index = {}})) ~= nil",
      "test");
  ASSERT_TRUE(r.ok) << r.error;
  std::vector<std::string> got;
  for (auto& v : r.values) got.push_back(v.ToString());
  EXPECT_EQ(got, (std::vector<std::string>{"number", "number", "13", "007", "2", "2", "3", "42", "true"}));
}

// If load took the explicit nil for a missing argument, the inner chunk would return the real
// print, the last call would succeed and ErrorOf would give "".
TEST(InterpreterSandbox, LoadKeepsAnExplicitNilEnvironment) {
  Interpreter in(Sandboxed());
  // With an explicit nil environment the chunk has no globals at all.
  EXPECT_NE(ErrorOf(in, "load('return print', 'c', 't', nil)()()").find("nil"), std::string::npos);
  // Mode 'b' does not keep this text chunk from loading, and the fourth argument still becomes its
  // globals, so x reads 5.
  CallResult r = in.Run("return load('return x', 'c', 'b', {x = 5})()", "test");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.first(), ScriptValue(5));
}

TEST(InterpreterFull, OpensEveryLibraryButFileModules) {
  Interpreter in(Trusted());
  CallResult r = in.Run("return type(io.open), type(os.getenv), type(debug.getinfo), type(dofile), package", "test");
  ASSERT_TRUE(r.ok) << r.error;
  // The last value is nil and must still be counted, or reading values[4] below would run past the
  // end.
  ASSERT_EQ(r.values.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.values[i], ScriptValue("function"));
  EXPECT_TRUE(r.values[4].IsNil());
  // require itself stays available with the full libraries; with no module hook set, an unknown
  // name is simply not found.
  EXPECT_NE(ErrorOf(in, "require('socket')").find("module 'socket' not found"), std::string::npos);
}

TEST(InterpreterBudget, StopsLoopsHoweverTheyHide) {
  // The pcall and xpcall rows would go on forever if a script could catch the budget error and
  // carry on. The coroutine rows need the count to cover threads the script creates, since Lua
  // keeps its hooks per thread.
  const char* loops[] = {
      "while true do end",
      "while true do pcall(function() while true do end end) end",
      "local co = coroutine.wrap(function() while true do end end) co()",
      "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
      "local function f() return f() end f()",  // a proper tail call loops forever too
      "while true do xpcall(function() while true do end end, function() while true do end end) end",
  };
  for (const char* code : loops) {
    Options o = Sandboxed();
    o.instructionBudget = 200'000;
    // A fresh interpreter for each loop keeps one stopped script from influencing the next.
    Interpreter in(o);
    std::string error = ErrorOf(in, code);
    EXPECT_NE(error.find("budget"), std::string::npos) << code << " -> " << error;
  }
}

TEST(InterpreterBudget, EachEntryFromTheHostStartsAfresh) {
  Options o = Sandboxed();
  o.instructionBudget = 100'000;
  Interpreter in(o);
  // This entry uses up the whole budget, so whatever it left behind would make the following runs
  // fail.
  ASSERT_FALSE(ErrorOf(in, "while true do end").empty());
  // A loop that needs most of a budget fits in each later entry.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ErrorOf(in, "local n = 0 for i = 1, 20000 do n = n + i end"), "");
  EXPECT_GT(in.instructionsUsed(), 20000);
  // The first entry alone spent the full 100,000, so a figure below that shows the counter covers
  // the latest entry and is not a running total.
  EXPECT_LT(in.instructionsUsed(), 100'000);
}

TEST(InterpreterBudget, AStoppedEntryLeavesNoTraceOnLaterCoroutines) {
  Options o = Sandboxed();
  o.instructionBudget = 100'000;
  Interpreter in(o);
  ASSERT_FALSE(ErrorOf(in, "while true do end").empty());
  // Lua gives a new thread the hook settings of the thread that creates it, so settings left over
  // from the stopped entry would reach this coroutine. Its 30000 passes fit in the budget only if
  // counting starts from zero.
  ScriptValue co = in.NewThread(in.Run("return function() for i = 1, 30000 do end return 'done' end", "test").first());
  ResumeResult r = in.Resume(co);
  EXPECT_EQ(r.status, ResumeResult::Status::Finished) << r.error;
}

TEST(InterpreterMemory, CapsWhatAScriptMayHold) {
  Options o = Sandboxed();
  // 4 << 20 is 4,194,304 bytes, or 4 MiB. The 64 MiB string below fails as one large request,
  // while the table reaches the cap by growing.
  o.memoryLimit = size_t{4} << 20;
  Interpreter in(o);
  EXPECT_NE(ErrorOf(in, "local s = string.rep('x', 64 * 1024 * 1024)").find("not enough memory"), std::string::npos);
  EXPECT_NE(ErrorOf(in, "local t = {} for i = 1, 1e9 do t[i] = i end").find("not enough memory"), std::string::npos);
  // A 1 MiB string must fit after both failures, so the memory of the abandoned table has to be
  // reclaimable.
  EXPECT_EQ(ErrorOf(in, "local s = string.rep('x', 1024 * 1024)"), "");
  EXPECT_LT(in.memoryInUse(), size_t{4} << 20);
}

TEST(InterpreterPrint, GoesToTheHandlerOrTheLog) {
  std::vector<std::string> lines;
  Options o = Sandboxed();
  // The handler gets one call per print, with the values joined by tabs and no line end; print()
  // without values still delivers an empty line. The lambda refers to `lines`, which is declared
  // before the interpreter and so outlives it.
  o.print = [&](std::string_view line) { lines.emplace_back(line); };
  Interpreter in(o);
  ASSERT_TRUE(in.Run("print('a', 1, nil, true) print()", "test").ok);
  EXPECT_EQ(lines, (std::vector<std::string>{"a\t1\tnil\ttrue", ""}));

  LogCapture log;
  // No print handler is set here, so the text goes to the log at Info level.
  Interpreter plain;
  ASSERT_TRUE(plain.Run("print('to the log')", "test").ok);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "to the log"));
}

// Serves module sources from memory and records every name it is asked for, so a test can tell a
// cached module from one loaded again.
class MapModules : public ModuleLoader {
 public:
  // std::less<> lets find take a string_view without building a std::string first.
  std::map<std::string, std::string, std::less<>> files;
  std::vector<std::string> asked;
  std::optional<std::string> Load(std::string_view name) override {
    asked.emplace_back(name);
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
};

TEST(InterpreterRequire, UsesTheModuleHookOnce) {
  auto modules = std::make_shared<MapModules>();
  modules->files["lib/counter"] = "local name = ... return {name = name, n = 41}";
  modules->files["bad"] = "return (";
  Options o = Sandboxed();
  o.modules = modules;
  Interpreter in(o);
  // The module's chunk receives its own name as `...`. Both calls must return the same table: n
  // starts at 41, is raised through a, and reads 42 through b.
  CallResult r = in.Run(
      "local a = require('lib/counter') a.n = a.n + 1 local b = require('lib/counter') return b.n, b.name, a == b",
      "test");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.values[0], ScriptValue(42));
  EXPECT_EQ(r.values[1], ScriptValue("lib/counter"));
  EXPECT_EQ(r.values[2], ScriptValue(true));
  // Two require calls but a single recorded name: the second was answered from the loaded modules.
  EXPECT_EQ(modules->asked, std::vector<std::string>{"lib/counter"});

  EXPECT_NE(ErrorOf(in, "require('missing')").find("module 'missing' not found"), std::string::npos);
  // The hook does find this source, but it does not compile, so the error differs from that of a
  // missing module.
  EXPECT_NE(ErrorOf(in, "require('bad')").find("error loading module 'bad'"), std::string::npos);
  // Standard modules come from what is loaded, without asking the hook.
  EXPECT_EQ(ErrorOf(in, "assert(require('string') == string)"), "");
}

TEST(InterpreterErrors, ComeBackAsTextWithThePosition) {
  Interpreter in;
  // Load reports the syntax error without the chunk ever being run.
  CallResult syntax = in.Load("return +", "chunk.lua");
  EXPECT_FALSE(syntax.ok);
  EXPECT_NE(syntax.error.find("chunk.lua:1:"), std::string::npos) << syntax.error;

  EXPECT_NE(ErrorOf(in, "\nerror('boom')").find("test:2: boom"), std::string::npos);
  // A table has no text of its own, so a fixed description stands in for it. Lua adds a position
  // only to string messages, so error(12) gives just "12".
  EXPECT_EQ(ErrorOf(in, "error({})"), "(error object is a table value)");
  EXPECT_EQ(ErrorOf(in, "error(12)"), "12");
  // The interpreter stays usable.
  EXPECT_EQ(in.Run("return 1, 'two'", "test").values, (std::vector<ScriptValue>{1, "two"}));
}

// Counts live instances, to see C++ frames unwound by a script error.
struct Guard {
  static inline int live = 0;
  Guard() { ++live; }
  ~Guard() { --live; }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

// Each host function below holds a Guard when it fails, so the final zero proves that every way of
// failing ran the destructors.
TEST(InterpreterErrors, AScriptErrorUnwindsTheHostFrames) {
  Interpreter in;
  in.SetGlobal("raise", in.Function("raise", [](CallContext& ctx) {
    Guard guard;
    std::string text(200, 'x');  // heap memory that would leak without unwinding
    ctx.Error("raised from the host");
    return 0;
  }));
  in.SetGlobal("badarg", in.Function("badarg", [](CallContext& ctx) {
    Guard guard;
    return ctx.Return(ctx.Integer(1));
  }));
  // The return type is spelled out because a lambda that only throws would otherwise be deduced as
  // returning void.
  in.SetGlobal("throws", in.Function("throws", [](CallContext&) -> int {
    Guard guard;
    throw std::runtime_error("a C++ failure");
  }));
  EXPECT_NE(ErrorOf(in, "raise()").find("test:1: raised from the host"), std::string::npos);
  EXPECT_NE(ErrorOf(in, "badarg('x')").find("bad argument #1 to 'badarg' (integer expected, got string)"),
            std::string::npos);
  EXPECT_NE(ErrorOf(in, "throws()").find("a C++ failure"), std::string::npos);
  // A script error thrown inside a script called back from the host.
  in.SetGlobal("callback", in.Function("callback", [](CallContext& ctx) {
    Guard guard;
    // The nested call hands the script's error back as a result, and the host then raises it again
    // with a prefix. Level 0 in error('deep', 0) leaves out the position, so the text is exactly
    // "inner: deep".
    CallResult inner = ctx.interpreter().Call(ctx.Arg(1));
    if (!inner.ok) ctx.Error("inner: " + inner.error);
    return 0;
  }));
  EXPECT_NE(ErrorOf(in, "callback(function() error('deep', 0) end)").find("inner: deep"), std::string::npos);
  EXPECT_EQ(Guard::live, 0);
}

TEST(InterpreterCoroutines, YieldFinishAndFail) {
  Interpreter in;
  CallResult f = in.Run("return function(a) local b = coroutine.yield(a + 1) return b * 2, 'end' end", "test");
  ScriptValue co = in.NewThread(f.first());
  EXPECT_TRUE(in.IsSuspended(co));
  // The first Resume passes its values as the function's parameters, so a = 1 yields 2. The second
  // passes them as the result of yield, so b = 5 returns 10 and 'end'.
  std::vector<ScriptValue> args{ScriptValue(1)};
  ResumeResult r = in.Resume(co, args);
  EXPECT_EQ(r.status, ResumeResult::Status::Yielded);
  EXPECT_EQ(r.values, std::vector<ScriptValue>{2});
  args = {ScriptValue(5)};
  r = in.Resume(co, args);
  EXPECT_EQ(r.status, ResumeResult::Status::Finished);
  EXPECT_EQ(r.values, (std::vector<ScriptValue>{10, "end"}));
  EXPECT_FALSE(in.IsSuspended(co));
  // Resuming a finished coroutine is reported as a failure in the result.
  EXPECT_EQ(in.Resume(co).status, ResumeResult::Status::Failed);

  ScriptValue bad = in.NewThread(in.Run("return function() error('inside', 0) end", "test").first());
  r = in.Resume(bad);
  EXPECT_EQ(r.status, ResumeResult::Status::Failed);
  EXPECT_EQ(r.error, "inside");
  EXPECT_EQ(in.Resume(ScriptValue(3)).error, "not a coroutine");
  EXPECT_TRUE(in.NewThread(ScriptValue("no function")).IsNil());
}

TEST(InterpreterCoroutines, AnEndlessLoopInsideOneStepIsStopped) {
  Options o;
  o.instructionBudget = 100'000;
  Interpreter in(o);
  ScriptValue co = in.NewThread(in.Run("return function() coroutine.yield() while true do end end", "test").first());
  // The first step ends at the yield, well inside the budget; the loop begins only in the second
  // step, which must be stopped by itself.
  EXPECT_EQ(in.Resume(co).status, ResumeResult::Status::Yielded);
  ResumeResult r = in.Resume(co);
  EXPECT_EQ(r.status, ResumeResult::Status::Failed);
  EXPECT_NE(r.error.find("budget"), std::string::npos);
}

}  // namespace
}  // namespace engine::script
