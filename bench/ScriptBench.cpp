// The script bridge's costs: a fresh interpreter per run, the instruction
// budget's hook, and calls from scripts into host code.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>

#include "engine/script/HostType.h"
#include "game/app/ZEval.h"

namespace {

using engine::script::CallContext;
using engine::script::Interpreter;
using engine::script::Options;

void BM_FreshInterpreterWithBridge(benchmark::State& state) {
  for (auto _ : state) {
    Interpreter in;
    vexel::ZEval::RegisterRuntime(in, vexel::ZEval::Files::Refused);
    benchmark::DoNotOptimize(in.Run("return 1", "bench").ok);
  }
}
BENCHMARK(BM_FreshInterpreterWithBridge);

// A loop of arithmetic with the budget hook on (arg 1) or off (arg 0).
void BM_LoopWithBudget(benchmark::State& state) {
  Options o;
  o.instructionBudget = state.range(0) != 0 ? 100'000'000 : 0;
  Interpreter in(o);
  auto chunk = in.Load("local n = 0 for i = 1, 100000 do n = n + i % 7 end return n", "bench").first();
  for (auto _ : state) benchmark::DoNotOptimize(in.Call(chunk).ok);
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_LoopWithBudget)->Arg(0)->Arg(1);

void BM_HostFunctionCalls(benchmark::State& state) {
  Interpreter in;
  in.SetGlobal("twice", in.Function("twice", [](CallContext& ctx) { return ctx.Return(ctx.Integer(1) * 2); }));
  auto chunk = in.Load("local n = 0 for i = 1, 10000 do n = n + twice(i) end return n", "bench").first();
  for (auto _ : state) benchmark::DoNotOptimize(in.Call(chunk).ok);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_HostFunctionCalls);

// A script calling a method of a host object, beside its yardstick in the same
// run: the same call on a plain Lua userdata whose metatable's __index table
// holds a C function. The ratio is the bridge's cost per call.
int PlainTwice(lua_State* L) {
  lua_touserdata(L, 1);
  lua_pushinteger(L, luaL_checkinteger(L, 2) * 2);
  return 1;
}

void BM_HostMethodCalls(benchmark::State& state) {
  struct Counter {};
  static engine::script::HostType type("Bench.Counter");
  static const bool filled =
      (type.Method("Twice", [](CallContext& ctx) { return ctx.Return(ctx.Integer(1) * 2); }), true);
  (void)filled;
  Options o;
  o.instructionBudget = 0;  // the same for both loops
  Interpreter in(o);
  in.SetGlobal("host", engine::script::HostObject::Owned(type, std::make_shared<Counter>()));
  lua_State* L = in.state();
  lua_newuserdatauv(L, 8, 0);
  lua_createtable(L, 0, 1);
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, PlainTwice);
  lua_setfield(L, -2, "Twice");
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  lua_setglobal(L, "plain");
  const char* loop = "local o = ... local n = 0 for i = 1, 10000 do n = n + o:Twice(i) end return n";
  auto chunk = in.Load(loop, "bench").first();
  const std::vector<engine::script::ScriptValue> hostArg{in.GetGlobal("host")}, plainArg{in.GetGlobal("plain")};

  using Clock = std::chrono::steady_clock;
  Clock::duration host{}, plain{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(in.Call(chunk, hostArg).ok);
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(in.Call(chunk, plainArg).ok);
    host += t1 - t0;
    plain += Clock::now() - t1;
  }
  const double calls = static_cast<double>(state.iterations()) * 10000;
  state.counters["host_ns"] = std::chrono::duration<double, std::nano>(host).count() / calls;
  state.counters["yardstick_ns"] = std::chrono::duration<double, std::nano>(plain).count() / calls;
  state.counters["ratio"] = std::chrono::duration<double>(host) / std::chrono::duration<double>(plain);
}
BENCHMARK(BM_HostMethodCalls);

}  // namespace
