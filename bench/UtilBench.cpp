// Hot paths of the shared utilities: cached text lookups, item lists and number
// reading from back-end answers, MD5 of a signed request.
#include <benchmark/benchmark.h>

#include <string>

#include "game/app/AuxFunc.h"
#include "game/app/Localize.h"
#include "game/app/TryConvert.h"
#include "game/data/FastInventar.h"

namespace {

// Reset runs once, outside the timed loop, so whatever the first T call does for the key is
// averaged in with the repeats.
void LocalizeSlotLookup(benchmark::State& state) {
  vexel::Localize::Reset();
  for (auto _ : state) benchmark::DoNotOptimize(vexel::Localize::T("BCS_red_win"));
}
BENCHMARK(LocalizeSlotLookup);

// The table mixes 3000 quoted rows with 300 unquoted, bracketed keys. It is built before timing,
// so the loop measures load alone.
void LocalizeTableLoad(benchmark::State& state) {
  std::string table = "key;en_US\n";
  for (int i = 0; i < 3000; ++i) table += "ui_key" + std::to_string(i) + ";\"Text number " + std::to_string(i) + "\"\n";
  for (int i = 0; i < 300; ++i) table += "weaponNames[" + std::to_string(i) + "];Weapon " + std::to_string(i) + "\n";
  for (auto _ : state) vexel::LocalizeUtils::load(table);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(table.size()));
}
BENCHMARK(LocalizeTableLoad);

void ParseItemList(benchmark::State& state) {
  std::string list;
  // Only the first entry lacks a leading separator: i = 0 gives "w0;0" and i = 1 adds ";w1;3", so
  // the list never ends in a semicolon.
  for (int i = 0; i < 100; ++i) list += (i ? ";w" : "w") + std::to_string(i) + ";" + std::to_string(i * 3);
  for (auto _ : state) benchmark::DoNotOptimize(vexel::FastInventar::ParseMultiple(list, true));
}
BENCHMARK(ParseItemList);

void TolerantFloat(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vexel::data::TryConvert::ToFloat("1,234.5625", 0.0f));
}
BENCHMARK(TolerantFloat);

// The 512-byte body is built once, so its allocation stays out of the figure.
void Md5OfRequest(benchmark::State& state) {
  std::string body(512, 'a');
  for (auto _ : state) benchmark::DoNotOptimize(vexel::AuxFunc::GetMD5(std::string_view(body)));
}
BENCHMARK(Md5OfRequest);

}  // namespace
