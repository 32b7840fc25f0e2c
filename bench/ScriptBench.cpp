// The script bridge's costs: a fresh interpreter per run, the instruction
// budget's hook, and calls from scripts into host code.
#include <benchmark/benchmark.h>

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

}  // namespace
